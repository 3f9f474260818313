/*
 * Builds a waveguide string from one note's settings, plucks it, renders it offline and writes
 * samples as a mono 24-bit WAV file. applySettings feeds pluck, and pluck feeds renderPluck, which
 * prepares its own string with 512-sample blocks.
 */
#include "support/OfflineRender.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace OfflineRender
{
void applySettings (WaveguideString& string, const StringSettings& settings)
{
    string.setMaterial (StringMaterial::fromType (settings.material));
    string.setBrightness (settings.brightness);
    string.setDamping (settings.dampingAmount);
    string.setDecayTime (settings.decayTime);
    string.setStiffness (settings.stiffness);
    string.setTension (settings.tension);
    string.setGauge (settings.gauge);
    string.setLength (settings.length);
    string.getExciter().setAttackNoise (settings.attackNoise);
    string.setBridgeBrightness (settings.bridgeBrightness);
    string.getExciter().setTechnique (settings.technique);
}

void pluck (WaveguideString& string, const StringSettings& settings, double frequency)
{
    applySettings (string, settings);
    string.setPluckPosition (settings.pluckPosition);
    string.pluck (frequency, settings.velocity, settings.pluckPosition, settings.hardness);
}

std::vector<float> renderPluck (const StringSettings& settings, double frequency, double sampleRate, double seconds)
{
    WaveguideString string;
    string.prepare (sampleRate, 512);
    pluck (string, settings, frequency);
    // The length rounds to the nearest sample: 1.5 s at 48 kHz gives 72000 samples.
    return render (string, (int) std::lround (seconds * sampleRate));
}

bool writeWavFile (const juce::File& file, const std::vector<float>& samples, double sampleRate)
{
    // Any old file is deleted first, since a JUCE file output stream appends to an existing file.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate, 1u, 24, juce::StringPairArray(), 0));

    // On failure the stream is still held by its unique_ptr and closed on return.
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns the stream now

    const float* channels[] = { samples.data() };
    return writer->writeFromFloatArrays (channels, 1, (int) samples.size());
}
} // namespace OfflineRender
