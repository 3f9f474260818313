#include "voice/FilterDesign.h"

#include <gtest/gtest.h>

TEST (FilterDesign, ChainProductTakesTheSectionsPhaseFromOneAngle)
{
    // Seven sections whose phases add to several turns near the top of the band, where a single
    // angle wraps: an expectation a radian off still resolves the same phase as the sections'
    // own angles added up.
    const std::array<FilterDesign::FirstOrder, 7> chain {
        FilterDesign::firstOrderLowPass (48000.0, 1000.0f), FilterDesign::firstOrderLowPass (48000.0, 2500.0f),
        FilterDesign::firstOrderLowPass (48000.0, 800.0f),  FilterDesign::FirstOrder { 0.9f, 1.0f, 1.0f, 0.9f },
        FilterDesign::FirstOrder { 0.8f, 1.0f, 1.0f, 0.8f }, FilterDesign::FirstOrder { 0.7f, 1.0f, 1.0f, 0.7f },
        FilterDesign::FirstOrder { -0.6f, 1.0f, 1.0f, -0.6f }
    };

    for (const auto omega : { 0.01, 0.5, 2.0, 3.0 })
    {
        const auto zInverse = std::exp (1.0e-3) * std::polar (1.0, -omega);
        FilterDesign::Response sum;
        FilterDesign::ChainProduct product;

        for (const auto& section : chain)
        {
            sum *= FilterDesign::response (section, zInverse);
            product.multiply (section, { (float) zInverse.real(), (float) zInverse.imag() });
        }

        for (const auto offset : { -1.0, 0.0, 1.0 })
        {
            const auto resolved = product.resolve (sum.phase + offset);
            EXPECT_NEAR (resolved.phase, sum.phase, 1.0e-5) << omega;
            EXPECT_NEAR (resolved.logMagnitude(), sum.logMagnitude(), 1.0e-5) << omega;
        }
    }
}
