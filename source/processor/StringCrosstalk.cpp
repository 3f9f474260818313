#include "processor/StringCrosstalk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

float StringCrosstalk::smoothingCoefficient (double sampleRate) noexcept
{
    return 1.0f - std::exp (-12566.371f / (float) sampleRate);
}

float StringCrosstalk::pairWeight (int noteDistance) noexcept
{
    switch (noteDistance)
    {
        case 1:  return 1.0f;
        case 2:  return 0.5f;
        default: return 0.0f;
    }
}

float StringCrosstalk::neighbourWeight (const Source* sources, int numSources, int index) noexcept
{
    auto weight = 0.0f;

    for (int j = 0; j < numSources; ++j)
        if (j != index)
            weight += pairWeight (std::abs (sources[index].note - sources[j].note));

    return weight;
}

// Four strings are smoothed side by side, so that their recursions overlap instead of each
// waiting on its own previous sample. A sample's shares are added in the same order however the
// block is split, so blocks of any size render the same crosstalk.
void StringCrosstalk::apply (float* output, int numSamples, const Source* sources, int numSources,
                             float amount, float coefficient) noexcept
{
    if (amount <= minimumAmount)
        return;

    constexpr int group = 4;
    const auto retention = 1.0f - coefficient;

    for (int first = 0; first < numSources; first += group)
    {
        const auto count = std::min (group, numSources - first);
        // Lanes past the last string read the first one's samples with no gain and keep nothing.
        std::array<const float*, group> x;
        std::array<float, group> state {}, gain {};

        for (int k = 0; k < group; ++k)
        {
            x[(size_t) k] = sources[first + std::min (k, count - 1)].samples;

            if (k < count)
            {
                state[(size_t) k] = *sources[first + k].smoothed;
                gain[(size_t) k] = neighbourWeight (sources, numSources, first + k) * amount * gainPerPair;
            }
        }

        for (int n = 0; n < numSamples; ++n)
        {
            for (size_t k = 0; k < (size_t) group; ++k)
                state[k] = coefficient * x[k][n] + retention * state[k];

            output[n] += (state[0] * gain[0] + state[1] * gain[1]) + (state[2] * gain[2] + state[3] * gain[3]);
        }

        for (int k = 0; k < count; ++k)
            *sources[first + k].smoothed = state[(size_t) k];
    }
}
