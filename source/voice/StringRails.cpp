#include "voice/StringRails.h"

#include <algorithm>

void StringRails::prepare (std::vector<float>& storage, int newMaximumDelay)
{
    maximumDelay = std::max (2, newMaximumDelay);

    // The oldest tap lies three samples beyond the longest delay.
    auto size = 1u;
    while (size < (unsigned) maximumDelay + 4u)
        size <<= 1;

    mask = size - 1u;

    // One register's worth more than the slots, so that they can start on an aligned address.
    storage.assign (Lanes::size() * ((size_t) size + 1), 0.0f);
    ring = Lanes::getNextSIMDAlignedPtr (storage.data());
    writeIndex = 0u;
    setDelay (delay);
}

void StringRails::clear()
{
    if (ring == nullptr)
        return;

    std::fill (ring, ring + Lanes::size() * ((size_t) mask + 1), 0.0f);
    writeIndex = 0u;
}
