#pragma once

#include <functional>

/** Position of the maximum of a function that rises and then falls on [low, high], narrowed
    by golden sections until the bracket is at most tolerance wide. */
double goldenSectionMaximum (const std::function<double (double)>& function, double low, double high, double tolerance);
