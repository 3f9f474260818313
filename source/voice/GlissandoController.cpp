#include "voice/GlissandoController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr float minNotesPerSecond = 0.1f;
constexpr float maxNotesPerSecond = 100.0f;
} // namespace

void GlissandoController::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    if (notesPerSecond > 0.0f)
        samplesPerStep = std::max (1, (int) (sampleRate / notesPerSecond));
}

void GlissandoController::setVelocityRange (float start, float end) noexcept
{
    velocityStart = start;
    velocityEnd = end;
}

void GlissandoController::setNotesPerSecond (float rate) noexcept
{
    notesPerSecond = rate;
    syncedRunTime = 0.0;

    if (rate > 0.0f)
        samplesPerStep = std::max (1, (int) (sampleRate / rate));
}

void GlissandoController::stop() noexcept
{
    active = false;
    progress = 0.0;
    sampleCounter = 0;
}

void GlissandoController::setScale (const double* frequencies, int count) noexcept
{
    numScaleNotes = std::clamp (count, 0, maxScaleNotes);
    std::copy (frequencies, frequencies + numScaleNotes, scaleFrequencies.begin());
}

void GlissandoController::startGlissando (double startFrequency, double target) noexcept
{
    glidingDown = (target > startFrequency) ? 0 : 1;

    if (mode == freeGlissando)
    {
        currentFrequency = startFrequency;
        targetFrequency = target;
        logStartFrequency = std::log2 (startFrequency);
        logTargetFrequency = std::log2 (target);
        progress = 0.0;
        progressIncrement = 1.0 / ((double) glideTime * sampleRate);
        active = true;
    }
    else if (mode == noGlissando || (mode == scaleLockedGlissando && numScaleNotes == 0))
    {
        currentFrequency = target;
        active = false;
    }
    else if (mode == scaleLockedGlissando)
    {
        startRun (startFrequency, target);
    }
}

void GlissandoController::startRun (double startFrequency, double target) noexcept
{
    currentIndex = nearestScaleIndex (startFrequency);
    targetIndex = nearestScaleIndex (target);
    originIndex = currentIndex;
    currentVelocity = velocityStart;
    stepFrequency = scaleFrequencies[(size_t) currentIndex];
    sampleCounter = 0;
    stepIndex = 0;
    active = targetIndex != currentIndex;

    if (! active)
        return;

    const auto steps = std::abs (targetIndex - currentIndex);

    // A synced run must last its musical length whatever number of notes the scale gives it, so
    // the rate is found only now that the steps are known. It keeps the 0.1 .. 100 notes per
    // second of a free-running run: a 7-step 1/32 run at 120 BPM would need 112 notes per
    // second and is held to 100, lasting 70 ms instead of 62.5 ms.
    if (syncedRunTime > 0.0)
    {
        notesPerSecond = std::clamp ((float) (steps / syncedRunTime), minNotesPerSecond, maxNotesPerSecond);
        samplesPerStep = std::max (1, (int) (sampleRate / notesPerSecond));
    }

    computeStepDurations (steps);
}

int GlissandoController::nearestScaleIndex (double frequency) const noexcept
{
    int nearest = 0;

    for (int i = 1; i < numScaleNotes; ++i)
        if (std::abs (scaleFrequencies[(size_t) i] - frequency) < std::abs (scaleFrequencies[(size_t) nearest] - frequency))
            nearest = i;

    return nearest;
}

void GlissandoController::computeStepDurations (int steps) noexcept
{
    if (shape != linear && steps != 1)
    {
        // The shape bends the step boundaries (time as a function of note index); the rounding
        // left over goes to the last step so the run keeps its total length.
        const int total = steps * samplesPerStep;
        int sum = 0;

        for (int i = 0; i < steps; ++i)
        {
            const auto share = shapeCurve (shape, (double) (i + 1) / steps) - shapeCurve (shape, (double) i / steps);
            stepDurations[(size_t) i] = std::max (1, (int) (share * total));
            sum += stepDurations[(size_t) i];
        }

        stepDurations[(size_t) steps - 1] += total - sum;
    }
    else
    {
        std::fill (stepDurations.begin(), stepDurations.begin() + steps, samplesPerStep);
    }

    if (stepHumanize > 0.0f)
    {
        // The spread narrows as the run gets faster: 10 ms at 4 notes per second, 2 ms at 30.
        const auto widthMs = (10.0f - 8.0f * (notesPerSecond - 4.0f) / 26.0f) * stepHumanize;

        for (int i = 0; i < steps; ++i)
        {
            const auto r = stepRandom.nextFloat();
            auto& duration = stepDurations[(size_t) i];
            duration = std::max (1, duration + (int) ((2.0f * r - 1.0f) * widthMs * 0.001f * sampleRate));
        }
    }
}

double GlissandoController::processSample() noexcept
{
    if (mode == freeGlissando)
        return processGlide();

    if (mode == scaleLockedGlissando)
        return processRun();

    return currentFrequency;
}

double GlissandoController::processGlide() noexcept
{
    advanceGlide (1);
    return currentFrequency;
}

int GlissandoController::advance (int maxSamples) noexcept
{
    maxSamples = std::max (1, maxSamples);

    if (mode == freeGlissando)
        return advanceGlide (maxSamples);

    if (mode == scaleLockedGlissando)
        return advanceRun (maxSamples);

    return maxSamples;
}

int GlissandoController::advanceGlide (int maxSamples) noexcept
{
    // The progress moves sample by sample, as processSample moves it, so the glide ends on the
    // same sample; only the frequency is taken once, at the last of them.
    for (int n = 1; n <= maxSamples; ++n)
    {
        progress += progressIncrement;

        if (progress >= 1.0)
        {
            currentFrequency = targetFrequency;
            active = false;
            return n;
        }
    }

    currentFrequency = std::exp2 (logStartFrequency + (logTargetFrequency - logStartFrequency) * shapeCurve (shape, progress));
    return maxSamples;
}

int GlissandoController::advanceRun (int maxSamples) noexcept
{
    processRun();
    auto n = 1;

    // Samples within the current step only count.
    while (n < maxSamples && active && sampleCounter + 1 < stepDurations[(size_t) stepIndex])
    {
        ++sampleCounter;
        ++n;
    }

    return n;
}

double GlissandoController::processRun() noexcept
{
    if (numScaleNotes == 0 || currentIndex == targetIndex)
    {
        active = false;
        return stepFrequency;
    }

    if (++sampleCounter >= stepDurations[(size_t) stepIndex])
    {
        sampleCounter = 0;
        ++stepIndex;
        currentIndex += targetIndex > currentIndex ? 1 : -1;
        stepFrequency = scaleFrequencies[(size_t) currentIndex];
        currentVelocity = velocityStart
                        + (velocityEnd - velocityStart) * (float) std::abs (currentIndex - originIndex)
                              / (float) std::abs (targetIndex - originIndex);

        if (currentIndex == targetIndex)
            active = false;
    }

    return stepFrequency;
}

float GlissandoController::getCurrentVelocity() const noexcept
{
    if (mode == scaleLockedGlissando && targetIndex != originIndex)
        return currentVelocity;

    return 1.0f;
}

double GlissandoController::shapeCurve (int curve, double t) noexcept
{
    switch (curve)
    {
        case accelerate: return t * t;
        case decelerate: return std::sqrt (t);
        case sCurve:     return (3.0 - 2.0 * t) * t * t;
        default:         return t;
    }
}
