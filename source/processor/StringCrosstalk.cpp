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

void StringCrosstalk::apply (float* output, int numSamples, const Source* sources, int numSources,
                             float amount, float coefficient) noexcept
{
    if (amount <= minimumAmount)
        return;

    for (int i = 0; i < numSources; ++i)
    {
        for (int j = i + 1; j < numSources; ++j)
        {
            const auto weight = pairWeight (std::abs (sources[i].note - sources[j].note));

            if (weight <= 0.0f)
                continue;

            const auto gain = weight * amount * gainPerPair;
            const auto* x = sources[i].samples;
            const auto* y = sources[j].samples;
            auto smoothedX = 0.0f;
            auto smoothedY = 0.0f;

            for (int n = 0; n < numSamples; ++n)
            {
                smoothedX = coefficient * x[n] + (1.0f - coefficient) * smoothedX;
                smoothedY = coefficient * y[n] + (1.0f - coefficient) * smoothedY;
                output[n] += (smoothedX + smoothedY) * gain;
            }
        }
    }
}
