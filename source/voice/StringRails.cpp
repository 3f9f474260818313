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
    storage.assign (2 * (size_t) size, 0.0f);
    ring = storage.data();
    writeIndex = 0u;
    setDelay (delay);
}

void StringRails::clear()
{
    if (ring == nullptr)
        return;

    std::fill (ring, ring + 2 * ((size_t) mask + 1), 0.0f);
    writeIndex = 0u;
}
