#include "processor/StringCrosstalk.h"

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

void StringCrosstalk::apply (float* output, int numSamples, const Source* sources, int numSources,
                             float amount, float coefficient) noexcept
{
    if (amount <= minimumAmount)
        return;

    for (int i = 0; i < numSources; ++i)
    {
        const auto gain = neighbourWeight (sources, numSources, i) * amount * gainPerPair;
        const auto* x = sources[i].samples;
        auto smoothed = *sources[i].smoothed;

        for (int n = 0; n < numSamples; ++n)
        {
            smoothed = coefficient * x[n] + (1.0f - coefficient) * smoothed;
            output[n] += smoothed * gain;
        }

        *sources[i].smoothed = smoothed;
    }
}
