#include "voice/WaveguideString.h"

#include <cmath>
#include <utility>

WaveguideString::WaveguideString()
{
    designFilters();
    applyFilterDesigns();
}

void WaveguideString::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (1, maximumBlockSize), 1 };
    const auto capacity = (int) (sampleRate / 20.0) + 100;

    for (auto* rail : { &railA, &railB })
    {
        rail->prepare (spec);
        rail->setMaximumDelayInSamples (capacity);
    }

    *dcBlocker.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeFirstOrderHighPass (sampleRate, dcBlockerHz);
    exciter.prepare (sampleRate);

    // -60 dB in 50 ms while the pedal damps.
    pedalRate = (float) std::pow (0.001, 1.0 / (0.05 * sampleRate));

    updateFilterCutoffs();
    updateDelayLength();
    reset();
}

void WaveguideString::reset()
{
    clearLoopStates();
    exciter.reset();
    outputEnvelope = 0.0f;
}

void WaveguideString::clearLoopStates()
{
    railA.reset();
    railB.reset();
    bridgeLowpass.reset();
    returnLowpass.reset();
    dampingLowpass.reset();
    stiffnessFilter.reset();
    dcBlocker.reset();
}

void WaveguideString::pluck (double newFrequency, float velocity, float newPluckPosition, float hardness)
{
    if (std::isfinite (newFrequency) && newFrequency > 0.0)
        frequency = newFrequency;

    pluckPosition = juce::jlimit (0.05f, 0.95f, newPluckPosition);

    updateFilterCutoffs();
    updateLoopGain();
    updateStiffnessFilter();
    updateDelayLength();
    clearLoopStates();
    exciter.trigger (velocity, frequency, newPluckPosition, hardness);

    pedalDamping = false;
    pedalLevel = 1.0f;
    outputEnvelope = velocity;
}

float WaveguideString::processSample()
{
    if (filtersDirty)
        applyFilterDesigns();

    if (tuningDirty)
        updateDelayLength();

    const auto excitation = exciter.processSample();

    const auto atBridge = railA.popSample (0);
    const auto atNut = railB.popSample (0);

    const auto returned = returnLowpass.processSample (atNut);
    const auto dispersed = stiffnessFilter.processSample (dampingLowpass.processSample (bridgeLowpass.processSample (atBridge)));

    auto gain = loopGain;

    if (pedalDamping)
    {
        pedalLevel *= pedalRate;
        gain *= pedalLevel;
    }

    // Both fixed ends reflect the wave inverted.
    railA.pushSample (0, excitation * pluckPosition - returned);
    railB.pushSample (0, excitation * (1.0f - pluckPosition) - dispersed * gain);

    auto out = dcBlocker.processSample (atBridge);

    if (std::abs (out) < 1.0e-15f)
        out = 0.0f;

    outputEnvelope = envelopeCoefficient * outputEnvelope + (1.0f - envelopeCoefficient) * std::abs (out);
    return out;
}

void WaveguideString::setMaterial (const StringMaterial& newMaterial)
{
    material = newMaterial;
    materialDamping = material.damping;
    effectiveDamping = (dampingAmount + 0.5f) * materialDamping;
    materialStiffness = material.stiffness;
    effectiveStiffness = (stiffness + 0.5f) * materialStiffness;
    exciter.setAttackNoise (material.attackNoise);
    updateFilterCutoffs();
    updateStiffnessFilter();
    tuningDirty = true;
}

void WaveguideString::setFrequency (double f)
{
    if (! (f > 20.0 && f < 20000.0))
        return;

    frequency = f;
    updateLoopGain();
    updateStiffnessFilter();
    tuningDirty = true;
}

void WaveguideString::setBrightness (float b)
{
    brightness = juce::jlimit (0.0f, 1.0f, b);
    updateFilterCutoffs();
    tuningDirty = true;
}

void WaveguideString::setBridgeBrightness (float b)
{
    bridgeBrightness = juce::jlimit (0.0f, 1.0f, b);
    updateFilterCutoffs();
    tuningDirty = true;
}

void WaveguideString::setStiffness (float s)
{
    stiffness = juce::jlimit (0.0f, 1.0f, s);
    effectiveStiffness = (stiffness + 0.5f) * materialStiffness;
    updateStiffnessFilter();
    tuningDirty = true;
}

void WaveguideString::setDamping (float d)
{
    dampingAmount = juce::jlimit (0.0f, 1.0f, d);
    effectiveDamping = (dampingAmount + 0.5f) * materialDamping;
    updateFilterCutoffs();
    tuningDirty = true;
}

void WaveguideString::setDecayTime (float seconds)
{
    decayTime = juce::jlimit (0.1f, 20.0f, seconds);
    updateLoopGain();
    tuningDirty = true;
}

void WaveguideString::setTension (float t)
{
    tension = juce::jlimit (0.0f, 1.0f, t);
    updateFilterCutoffs();
    tuningDirty = true;
}

void WaveguideString::setGauge (float g)
{
    gauge = juce::jlimit (0.0f, 1.0f, g);
    updateFilterCutoffs();
    tuningDirty = true;
}

void WaveguideString::setLength (float l)
{
    length = juce::jlimit (0.0f, 1.0f, l);
    updateLoopGain();
    tuningDirty = true;
}

void WaveguideString::setPluckPosition (float p)
{
    pluckPosition = juce::jlimit (0.05f, 0.95f, p);
}

void WaveguideString::setPedalDamping (bool on)
{
    pedalDamping = on;

    if (on)
        pedalLevel = 1.0f;
}

double WaveguideString::omegaOf (double f) const
{
    // Kept inside (0, pi) so that phase delays stay defined for any frequency a caller passes.
    return juce::jlimit (1.0e-9, juce::MathConstants<double>::pi - 1.0e-9,
                         juce::MathConstants<double>::twoPi * f / sampleRate);
}

FilterDesign::Response WaveguideString::loopFilterResponse (double omega, double decayPerSample) const
{
    const auto zInverse = std::polar (std::exp (decayPerSample), -omega);
    auto total = FilterDesign::response (bridgeDesign, zInverse);
    total *= FilterDesign::response (returnDesign, zInverse);
    total *= FilterDesign::response (dampingDesign, zInverse);
    total *= stiffnessFilter.response (zInverse);
    return total;
}

float WaveguideString::calculateFilterGroupDelay() const
{
    return (float) findPole (poleDecayPerSample).filterDelay;
}

WaveguideString::Pole WaveguideString::findPole (double startDecayPerSample) const
{
    // A lossy loop rings at the angle of its pole, which lies inside the unit circle by the
    // loop's loss per sample, sigma. The filters' phase on the unit circle would leave a
    // strongly damped high note tens of cents flat, so the delay is taken at the pole: sigma
    // is where the loop gain at radius e^-sigma, with the rails taking the rest of the period,
    // is exactly 1. A secant search finds it in two or three steps, in one when it starts
    // from the previous solution and little has changed.
    const auto omega = omegaOf (frequency);
    const auto period = juce::MathConstants<double>::twoPi / omega;
    const auto logLoopGain = std::log ((double) loopGain);
    FilterDesign::Response response;

    const auto magnitudeMismatch = [&] (double sigma)
    {
        response = loopFilterResponse (omega, sigma);
        const auto railLoop = juce::jmax (2.0 * minimumRailDelay, period + response.phase / omega);
        return response.logMagnitude() + logLoopGain + sigma * railLoop;
    };

    auto sigma = startDecayPerSample;
    auto evaluatedSigma = sigma;
    auto previousSigma = 0.0;
    auto previousMismatch = 0.0;

    for (auto step = 0; step < 10; ++step)
    {
        const auto mismatch = magnitudeMismatch (sigma);
        evaluatedSigma = sigma;

        // 1e-5 of a neper per trip leaves the pitch within a thousandth of a cent.
        if (std::abs (mismatch) < 1.0e-5)
            break;

        // The mismatch grows by about one period per unit of sigma; after the first step the
        // secant knows better.
        const auto slope = step == 0 ? period : (mismatch - previousMismatch) / (sigma - previousSigma);

        if (! (slope > 0.0))
            break;

        previousSigma = sigma;
        previousMismatch = mismatch;
        sigma = juce::jlimit (0.0, 2.0, sigma - mismatch / slope);
    }

    return { -response.phase / omega, evaluatedSigma };
}

double WaveguideString::getLowpassMagnitude (double f) const
{
    const auto zInverse = std::polar (1.0, -omegaOf (f));
    auto total = FilterDesign::response (bridgeDesign, zInverse);
    total *= FilterDesign::response (returnDesign, zInverse);
    total *= FilterDesign::response (dampingDesign, zInverse);
    return std::sqrt (total.magnitudeSquared);
}

void WaveguideString::updateFilterCutoffs()
{
    const auto top = FilterDesign::limitCutoff (20000.0f, sampleRate);
    const auto cutoff = material.cutoffHz;
    const auto tensionScale = tension * 1.5f + 0.5f;

    bridgeCutoff = juce::jlimit (300.0f, top, (bridgeBrightness * 1.7f + 0.3f) * tensionScale * (brightness * 0.8f + 0.5f) * cutoff);
    returnCutoff = juce::jlimit (1000.0f, top, tensionScale * (brightness * 0.5f + 0.7f) * 1.2f * cutoff);

    const auto damping = juce::jlimit (0.0f, 1.0f, (gauge * 1.5f + 0.5f) * effectiveDamping);
    dampingCutoff = juce::jlimit (200.0f, juce::jmin (14000.0f, top), 200.0f + 14000.0f * (1.0f - damping));

    designFilters();
    filtersDirty = true;
}

void WaveguideString::designFilters()
{
    bridgeDesign = FilterDesign::firstOrderLowPass (sampleRate, bridgeCutoff);
    returnDesign = FilterDesign::firstOrderLowPass (sampleRate, returnCutoff);
    dampingDesign = FilterDesign::firstOrderLowPass (sampleRate, dampingCutoff);
}

void WaveguideString::applyFilterDesigns()
{
    *bridgeLowpass.coefficients = bridgeDesign;
    *returnLowpass.coefficients = returnDesign;
    *dampingLowpass.coefficients = dampingDesign;
    filtersDirty = false;
}

void WaveguideString::updateLoopGain()
{
    const auto exponent = -3.0 / (frequency * (0.7 + 0.9 * length) * decayTime);
    loopGain = (float) juce::jlimit (0.9, 0.99999, std::exp (exponent * std::log (10.0)));
}

void WaveguideString::updateStiffnessFilter()
{
    stiffnessFilter.setCoefficients (frequency, juce::jlimit (0.0f, 1.0f, effectiveStiffness));
}

void WaveguideString::updateDelayLength()
{
    const auto pole = findPole (poleDecayPerSample);
    poleDecayPerSample = pole.decayPerSample;
    tuningDirty = false;

    const auto railDelay = (sampleRate / frequency - pole.filterDelay) * 0.5;
    const auto bounded = (float) juce::jlimit ((double) minimumRailDelay, (double) railA.getMaximumDelayInSamples(), railDelay);
    railA.setDelay (bounded);
    railB.setDelay (bounded);
}
