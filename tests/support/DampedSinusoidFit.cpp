#include "support/DampedSinusoidFit.h"

#include "support/GoldenSection.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr double ln1000 = 6.907755278982137;

/** Energy of the samples that the best combination of e^(-sigma n) cos (omega n),
    e^(-sigma n) sin (omega n) and 1 explains, from the 3 x 3 normal equations. */
double explainedEnergy (const float* samples, int numSamples, double omega, double sigma)
{
    std::array<std::array<double, 3>, 3> gram {};
    std::array<double, 3> projection {};

    // e^((-sigma + i omega) n) by recursion, rebuilt exactly every block so it cannot drift.
    constexpr int block = 256;
    const auto step = std::exp (std::complex<double> (-sigma, omega));
    std::complex<double> oscillation;

    for (int n = 0; n < numSamples; ++n)
    {
        oscillation = n % block == 0 ? std::exp (std::complex<double> (-sigma * n, omega * n)) : oscillation * step;
        const std::array<double, 3> basis { oscillation.real(), oscillation.imag(), 1.0 };

        for (size_t i = 0; i < 3; ++i)
        {
            projection[i] += basis[i] * samples[n];

            for (size_t j = 0; j < 3; ++j)
                gram[i][j] += basis[i] * basis[j];
        }
    }

    // Gaussian elimination on the symmetric positive definite system gram c = projection.
    auto rhs = projection;
    for (size_t pivot = 0; pivot < 3; ++pivot)
    {
        if (std::abs (gram[pivot][pivot]) < 1.0e-300)
            return 0.0;

        for (auto row = pivot + 1; row < 3; ++row)
        {
            const auto factor = gram[row][pivot] / gram[pivot][pivot];
            for (auto column = pivot; column < 3; ++column)
                gram[row][column] -= factor * gram[pivot][column];
            rhs[row] -= factor * rhs[pivot];
        }
    }

    std::array<double, 3> coefficients {};
    for (auto row = 3; row-- > 0;)
    {
        auto sum = rhs[(size_t) row];
        for (auto column = (size_t) row + 1; column < 3; ++column)
            sum -= gram[(size_t) row][column] * coefficients[column];
        coefficients[(size_t) row] = sum / gram[(size_t) row][(size_t) row];
    }

    return coefficients[0] * projection[0] + coefficients[1] * projection[1] + coefficients[2] * projection[2];
}

/** The segment through a band-pass at omega, two periods long (its zeros fall on the other
    harmonics and on DC); only the outputs for which
    the filter was full. */
std::vector<float> bandPass (const float* samples, int numSamples, double omega)
{
    const auto length = juce::jmax (3, (int) std::lround (2.0 * juce::MathConstants<double>::twoPi / omega));
    std::vector<double> taps ((size_t) length);

    for (int k = 0; k < length; ++k)
        taps[(size_t) k] = (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (k + 0.5) / length)) * std::cos (omega * k);

    std::vector<float> filtered;

    for (auto n = length - 1; n < numSamples; ++n)
    {
        auto sum = 0.0;
        for (int k = 0; k < length; ++k)
            sum += taps[(size_t) k] * samples[n - k];
        filtered.push_back ((float) sum);
    }

    return filtered;
}

} // namespace

DampedSinusoidFit DampedSinusoidFit::fit (const float* samples, int numSamples, double sampleRate,
                                          double guessHz, double guessDecayTime60)
{
    const auto guessOmega = juce::MathConstants<double>::twoPi * guessHz / sampleRate;
    const auto guessSigma = ln1000 / (guessDecayTime60 * sampleRate);
    const auto filtered = bandPass (samples, numSamples, guessOmega);
    auto omega = guessOmega;
    auto sigma = guessSigma;

    // Frequency and decay barely interact near the optimum, so alternating searches converge.
    for (auto round = 0; round < 4; ++round)
    {
        omega = goldenSectionMaximum ([&] (double w) { return explainedEnergy (filtered.data(), (int) filtered.size(), w, sigma); },
                                      0.95 * guessOmega, 1.05 * guessOmega, 1.0e-10 * guessOmega);
        const auto logSigma = goldenSectionMaximum ([&] (double s) { return explainedEnergy (filtered.data(), (int) filtered.size(), omega, std::exp (s)); },
                                                    std::log (guessSigma / 5.0), std::log (guessSigma * 5.0), 1.0e-8);
        sigma = std::exp (logSigma);
    }

    return { omega * sampleRate / juce::MathConstants<double>::twoPi, ln1000 / (sigma * sampleRate) };
}
