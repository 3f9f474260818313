#include "voice/WaveguideString.h"

#include <algorithm>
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

    juce::ignoreUnused (maximumBlockSize);
    rails.prepare (railStorage, (int) (sampleRate / 20.0) + 100);
    railFilters.setDesign (blockerLane, juce::dsp::IIR::ArrayCoefficients<float>::makeFirstOrderHighPass (sampleRate, dcBlockerHz));
    exciter.prepare (sampleRate);

    // -60 dB in 50 ms while the pedal damps.
    pedalRate = (float) std::pow (0.001, 1.0 / (0.05 * sampleRate));

    updateFilterCutoffs();
    updateDelayLength();
    reset();
}

void WaveguideString::reset()
{
    finishGlide();
    clearLoopStates();
    exciter.reset();
    outputEnvelope = 0.0f;
}

void WaveguideString::restart()
{
    poleDecayPerSample = 0.0;
    poleFrequency = 0.0;
    pedalLevel = 1.0f;
    updateFilterCutoffs();
    updateLoopGain();
    updateStiffnessFilter();
    updateDelayLength();
    reset();
}

void WaveguideString::clearLoopStates()
{
    rails.clear();
    railFilters.reset();
    dampingLowpass.reset();
    stiffnessFilter.reset();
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
    float out = 0.0f;
    process (&out, 1);
    return out;
}

void WaveguideString::applyPendingChanges()
{
    if (filtersDirty)
        applyFilterDesigns();

    if (tuningDirty)
        updateDelayLength();
}

int WaveguideString::process (float* output, int numSamples, float stopLevel) noexcept
{
    applyPendingChanges();

    auto done = 0;

    while (done < numSamples)
    {
        const auto gliding = glide.remaining > 0;
        const auto chunk = gliding ? juce::jmin (numSamples - done, glide.remaining) : numSamples - done;

        // Above a delay of 3 no read reaches the newest slot, so rail B's input can follow a
        // sample late.
        const auto skewed = juce::jmin (rails.getDelay(), gliding ? glide.endRailDelay : rails.getDelay()) >= 3.0f;
        const auto excited = exciter.isSounding();
        const auto rendered = excited ? runChunk<true> (output + done, chunk, stopLevel, gliding, skewed)
                                      : runChunk<false> (output + done, chunk, stopLevel, gliding, skewed);

        if (excited)
            exciter.stopIfRungOut();

        done += rendered;

        if (rendered < chunk)
            break;
    }

    return done;
}

template <bool excited>
int WaveguideString::runChunk (float* output, int numSamples, float stopLevel, bool gliding, bool skewed) noexcept
{
    if (gliding)
        return skewed ? runLoop<excited, true, true> (output, numSamples, stopLevel)
                      : runLoop<excited, true, false> (output, numSamples, stopLevel);

    return skewed ? runLoop<excited, false, true> (output, numSamples, stopLevel)
                  : runLoop<excited, false, false> (output, numSamples, stopLevel);
}

template <bool excited, bool gliding, bool skewed>
int WaveguideString::runLoop (float* output, int numSamples, float stopLevel) noexcept
{
    // Locals the compiler can keep in registers; written back at the end.
    auto loop = rails;
    auto onRails = railFilters;
    auto damping = dampingLowpass;
    auto dispersion = stiffnessFilter;
    auto gain = loopGain;
    auto pedal = pedalLevel;
    auto envelope = outputEnvelope;
    auto railDelay = glide.railDelay;
    const auto pedalOn = pedalDamping;
    const auto position = pluckPosition;
    auto i = 0;

    // Rail B's input: the bridge's end of the loop (damping, dispersion, loop gain) on rail A's
    // output, reflected inverted, and the pluck's share.
    const auto railBInput = [&] (float bridge, float excitation)
    {
        const auto dispersed = dispersion.processSample (damping.process (bridge));
        auto sampleGain = gain;

        if (pedalOn)
        {
            pedal *= pedalRate;
            sampleGain *= pedal;
        }

        if constexpr (excited)
            return excitation - dispersed * sampleGain;
        else
            return -(dispersed * sampleGain);
    };

    // Skewed, a sample's rail B input is made in the next sample's turn. The work is the same,
    // but each turn's chain of dependent steps is half as long, so the processor overlaps more
    // of them.
    auto lastBridge = 0.0f, lastExcitation = 0.0f;

    while (i < numSamples)
    {
        if constexpr (gliding)
        {
            railDelay += glide.railDelayStep;
            loop.moveTo (railDelay);
        }

        const auto filtered = onRails.process (gliding ? loop.readMoving() : loop.read());

        if constexpr (skewed)
            if (i > 0)
                loop.writeLastB (railBInput (lastBridge, lastExcitation));

        if constexpr (gliding)
            gain += glide.loopGainStep;

        // Both fixed ends reflect the wave inverted.
        const auto returned = filtered.get (returnLane);
        const auto excitation = excited ? exciter.processSample() : 0.0f;
        const auto railAInput = excited ? excitation * position - returned : -returned;

        if constexpr (skewed)
        {
            loop.writeA (railAInput);
            lastBridge = filtered.get (bridgeLane);
            lastExcitation = excitation * (1.0f - position);
        }
        else
            loop.write (railAInput, railBInput (filtered.get (bridgeLane), excitation * (1.0f - position)));

        auto out = filtered.get (blockerLane);

        if (std::abs (out) < 1.0e-15f)
            out = 0.0f;

        envelope = envelopeCoefficient * envelope + (1.0f - envelopeCoefficient) * std::abs (out);
        output[i++] = out;

        if (envelope <= stopLevel)
            break;
    }

    if constexpr (skewed)
        if (i > 0)
            loop.writeLastB (railBInput (lastBridge, lastExcitation));

    rails = loop;
    railFilters = onRails;
    dampingLowpass = damping;
    stiffnessFilter = dispersion;
    loopGain = gain;
    pedalLevel = pedal;
    outputEnvelope = envelope;

    if constexpr (gliding)
    {
        glide.railDelay = railDelay;
        glide.remaining -= i;

        // The last step lands exactly where the glide's end was tuned.
        if (glide.remaining == 0)
            landGlide();
    }

    return i;
}

void WaveguideString::glideTo (double f, int numSamples)
{
    if (! (f > 20.0 && f < 20000.0) || numSamples <= 0)
        return;

    applyPendingChanges();
    finishGlide();

    const auto startGain = loopGain;
    const auto startStiffness = stiffnessFilter.getCoefficients();
    const auto startDelay = rails.getDelay();

    frequency = f;
    updateLoopGain();
    updateStiffnessFilter();

    glide.remaining = numSamples;
    glide.endRailDelay = railDelayFor (glideFilterDelay());
    glide.endLoopGain = loopGain;
    glide.endStiffness = stiffnessFilter.getCoefficients();

    const auto stepOf = [numSamples] (float from, float to) { return (to - from) / (float) numSamples; };
    glide.railDelay = startDelay;
    glide.railDelayStep = stepOf (startDelay, glide.endRailDelay);
    glide.loopGainStep = stepOf (startGain, glide.endLoopGain);

    // The dispersion holds still through the stretch at the middle of where it moves: its delay
    // is then as often ahead of the rails' steps as behind them, and the loop keeps its pitch.
    StiffnessFilter::Coefficients middle;

    for (size_t k = 0; k < middle.size(); ++k)
        middle[k] = 0.5f * (startStiffness[k] + glide.endStiffness[k]);

    loopGain = startGain;
    stiffnessFilter.setSectionCoefficients (middle);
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
    if (! (f > 20.0 && f < 20000.0) || ! changeTo (frequency, f))
        return;

    updateLoopGain();
    updateStiffnessFilter();
    tuningDirty = true;
}

void WaveguideString::setBrightness (float b)
{
    if (changeTo (brightness, juce::jlimit (0.0f, 1.0f, b)))
        retuneForCutoffs();
}

void WaveguideString::setBridgeBrightness (float b)
{
    if (changeTo (bridgeBrightness, juce::jlimit (0.0f, 1.0f, b)))
        retuneForCutoffs();
}

void WaveguideString::setStiffness (float s)
{
    if (! changeTo (stiffness, juce::jlimit (0.0f, 1.0f, s)))
        return;

    effectiveStiffness = (stiffness + 0.5f) * materialStiffness;
    updateStiffnessFilter();
    tuningDirty = true;
}

void WaveguideString::setDamping (float d)
{
    if (! changeTo (dampingAmount, juce::jlimit (0.0f, 1.0f, d)))
        return;

    effectiveDamping = (dampingAmount + 0.5f) * materialDamping;
    retuneForCutoffs();
}

void WaveguideString::setDecayTime (float seconds)
{
    if (changeTo (decayTime, juce::jlimit (0.1f, 20.0f, seconds)))
        retuneForLoopGain();
}

void WaveguideString::setTension (float t)
{
    if (changeTo (tension, juce::jlimit (0.0f, 1.0f, t)))
        retuneForCutoffs();
}

void WaveguideString::setGauge (float g)
{
    if (changeTo (gauge, juce::jlimit (0.0f, 1.0f, g)))
        retuneForCutoffs();
}

void WaveguideString::setLength (float l)
{
    if (changeTo (length, juce::jlimit (0.0f, 1.0f, l)))
        retuneForLoopGain();
}

void WaveguideString::retuneForCutoffs()
{
    updateFilterCutoffs();
    tuningDirty = true;
}

void WaveguideString::retuneForLoopGain()
{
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

FilterDesign::Response WaveguideString::loopFilterResponse (std::complex<double> rotation, double decayPerSample) const
{
    const auto zInverse = std::exp (decayPerSample) * rotation;
    auto total = FilterDesign::response (bridgeDesign, zInverse);
    total *= FilterDesign::response (returnDesign, zInverse);
    total *= FilterDesign::response (dampingDesign, zInverse);
    total *= stiffnessFilter.response (zInverse);
    return total;
}

FilterDesign::ChainProduct WaveguideString::loopFilterProduct (std::complex<double> rotation, double decayPerSample) const
{
    const auto zInverse = std::exp (decayPerSample) * rotation;
    const auto z = std::complex<float> ((float) zInverse.real(), (float) zInverse.imag());
    FilterDesign::ChainProduct product;
    product.multiply (bridgeDesign, z);
    product.multiply (returnDesign, z);
    product.multiply (dampingDesign, z);
    stiffnessFilter.multiplyInto (product, z);
    return product;
}

float WaveguideString::calculateFilterGroupDelay() const
{
    return (float) findPole (poleSearchStart()).filterDelay;
}

double WaveguideString::poleSearchStart() const
{
    // The last solution is a good start only near the frequency it was found for. From far off,
    // a high note's strong damping, say, the search can settle on a root beyond the filters'
    // own poles that tunes nothing; from 0 it climbs to the loop's own.
    return std::abs (frequency - poleFrequency) <= FilterDelayTrend::span * poleFrequency ? poleDecayPerSample : 0.0;
}

double WaveguideString::poleOmega() const
{
    // Above a quarter of the rate a period is shorter than the shortest loop the rails make, so
    // they stand at their minimum whatever the filters' phase. The search stays at that angle
    // there, clear of the low-passes' zero at the Nyquist limit, where the loop gain is 0.
    return juce::jmin (omegaOf (frequency), juce::MathConstants<double>::halfPi);
}

WaveguideString::Pole WaveguideString::findPole (double startDecayPerSample, std::optional<double> expectedFilterDelay) const
{
    // A lossy loop rings at the angle of its pole, which lies inside the unit circle by the
    // loop's loss per sample, sigma. The filters' phase on the unit circle would leave a
    // strongly damped high note tens of cents flat, so the delay is taken at the pole: sigma
    // is where the loop gain at radius e^-sigma, with the rails taking the rest of the period,
    // is exactly 1. A secant search finds it in two or three steps, in one when it starts
    // from the previous solution and little has changed. Where the filters' delay is already
    // known nearly, as along a glide, their phase takes one angle instead of one per section.
    const auto omega = poleOmega();
    const auto period = juce::MathConstants<double>::twoPi / omega;
    const auto logLoopGain = std::log ((double) loopGain);
    const auto rotation = std::polar (1.0, -omega);
    FilterDesign::Response response;

    const auto magnitudeMismatch = [&] (double sigma)
    {
        response = expectedFilterDelay.has_value() ? loopFilterProduct (rotation, sigma).resolve (-omega * *expectedFilterDelay)
                                                   : loopFilterResponse (rotation, sigma);
        const auto railLoop = juce::jmax (2.0 * minimumRailDelay, period + response.phase / omega);
        return response.logMagnitude() + logLoopGain + sigma * railLoop;
    };

    // Written so that a start that is not a number lands on 0.
    const auto bounded = [] (double sigma) { return sigma > 0.0 ? juce::jmin (sigma, maximumDecayPerSample) : 0.0; };

    auto sigma = bounded (startDecayPerSample);
    std::optional<Pole> found;
    auto previousSigma = 0.0;
    auto previousMismatch = 0.0;

    for (auto step = 0; step < 10; ++step)
    {
        const auto mismatch = magnitudeMismatch (sigma);

        // At a filter's own pole or zero the loop gain leaves the finite range; the last finite
        // step stands.
        if (! std::isfinite (mismatch))
            break;

        found = Pole { -response.phase / omega, sigma };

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
        sigma = bounded (sigma - mismatch / slope);
    }

    if (found.has_value())
        return *found;

    // On the unit circle, below the Nyquist limit, every section of the loop is finite.
    return { -loopFilterResponse (rotation, 0.0).phase / omega, 0.0 };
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
    finishGlide();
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
    railFilters.setDesign (bridgeLane, bridgeDesign);
    railFilters.setDesign (returnLane, returnDesign);
    dampingLowpass.setDesign (dampingDesign);
    filtersDirty = false;
}

void WaveguideString::updateLoopGain()
{
    finishGlide();
    // The exponent in double, the exp in float: the gain is a float, and a glide asks for it
    // every few samples.
    const auto exponent = -3.0 * std::log (10.0) / (frequency * (0.7 + 0.9 * length) * decayTime);
    loopGain = (float) juce::jlimit (minimumLoopGain, maximumLoopGain, (double) std::exp ((float) exponent));
}

void WaveguideString::updateStiffnessFilter()
{
    finishGlide();
    stiffnessFilter.setCoefficients (frequency, juce::jlimit (0.0f, 1.0f, effectiveStiffness));
}

void WaveguideString::updateDelayLength()
{
    // Whatever moved may have changed the filters, so a glide from here starts a new trend.
    delayTrend.clear();
    tuningDirty = false;
    finishGlide();
    rails.setDelay (railDelayFor (solvedFilterDelay()));
}

double WaveguideString::solvedFilterDelay()
{
    // Along a glide the pole follows the trend: a search that starts on it mostly ends at its
    // first step.
    const auto limits = limitsNow();
    std::optional<Pole> pole;

    if (delayTrend.continues (limits))
    {
        const auto expected = delayTrend.at (frequency);

        if (followsTrend (expected))
            pole = findPole (expected.decayPerSample, expected.filterDelay);
        else
            delayTrend.clear();
    }

    if (! pole.has_value())
        pole = findPole (poleSearchStart());

    poleDecayPerSample = pole->decayPerSample;
    poleFrequency = frequency;
    delayTrend.add (frequency, *pole, limits);
    return pole->filterDelay;
}

bool WaveguideString::followsTrend (Pole expected) const
{
    // Between two re-tunes of a glide the filters' delay moves by a small part of a period and
    // the pole's radius by a small part of itself. A prediction that moves either further has
    // lost the curve (a strongly damped loop's solutions can jump between roots, and the
    // parabola through them runs away); its phase would pick the wrong turn, and the solution
    // found with it would lead the next prediction further astray.
    const auto last = delayTrend.newest();
    return std::abs (expected.filterDelay - last.filterDelay) < 0.25 * sampleRate / frequency
        && expected.decayPerSample >= 0.5 * last.decayPerSample && expected.decayPerSample <= 2.0 * last.decayPerSample;
}

int WaveguideString::limitsNow() const
{
    const auto gainLimited = juce::exactlyEqual (loopGain, (float) minimumLoopGain) || juce::exactlyEqual (loopGain, (float) maximumLoopGain);
    const auto angleLimited = frequency > 0.25 * sampleRate; // where poleOmega holds the angle
    return stiffnessFilter.getLimits() | (gainLimited ? 1 << 16 : 0) | (angleLimited ? 1 << 17 : 0);
}

double WaveguideString::glideFilterDelay()
{
    return delayTrend.holds (frequency, limitsNow()) ? delayTrend.at (frequency).filterDelay : solvedFilterDelay();
}

void WaveguideString::finishGlide()
{
    // A setting that moves during a glide starts from the glide's end, which its tuning matches.
    if (glide.remaining == 0)
        return;

    glide.remaining = 0;
    landGlide();
}

void WaveguideString::landGlide()
{
    rails.setDelay (glide.endRailDelay);
    loopGain = glide.endLoopGain;
    stiffnessFilter.setSectionCoefficients (glide.endStiffness);
}

float WaveguideString::railDelayFor (double filterDelay) const
{
    // Written so that a delay that is not a number lands on the minimum.
    const auto railDelay = (sampleRate / frequency - filterDelay) * 0.5;
    return (float) (railDelay > minimumRailDelay ? juce::jmin (railDelay, (double) rails.getMaximumDelay()) : minimumRailDelay);
}
