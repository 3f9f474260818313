#pragma once

#include "presets/KestrunePresetManager.h"

#include <vector>

/** The 48 built-in presets, six per string material in material order: the order in which their
    files are written. Built fresh on each call, only when the factory folder is rebuilt. */
std::vector<KestrunePresetManager::FactoryPresetDef> createFactoryPresetTable();
