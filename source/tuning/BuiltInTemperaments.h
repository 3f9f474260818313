#pragma once

#include <array>
#include <cstddef>

/** The ten historical and theoretical temperaments built into the tuning engine: twelve degrees
    each in cents above degree 0; the period is appended when one is installed. */
struct BuiltInTemperament
{
    const char* name;
    double period;
    const std::array<double, 12>& degrees;
};

namespace BuiltInTemperaments
{
constexpr int count = 10;

/** The temperament at index 0..9, or nullptr for any other index. */
const BuiltInTemperament* find (int index) noexcept;
}
