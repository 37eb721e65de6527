#pragma once

#include "PlaudixProcessor.h"
#include "SettingsKeys.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

namespace hardening
{
// What the VST3 client layer does around each block: it holds the processor's callback lock and
// outputs silence instead of calling processBlock while processing is suspended.
inline void processBlockAsHost(juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer,
                               juce::MidiBuffer& midi)
{
    const juce::ScopedLock lock(processor.getCallbackLock());

    if (processor.isSuspended())
    {
        buffer.clear();
        midi.clear();
        return;
    }

    processor.processBlock(buffer, midi);
}

// The news feed would reach the network from every second processor; these tests never want it.
inline void switchNewsFeedOff()
{
    tavir::GlobalSettings settings;
    settings.setMakerInt(tavir::SettingsKeys::newsFeedEnabled, 0, true);
}

// A short decaying tone as a 24-bit WAV file, usable as a custom sample.
inline juce::File writeToneWav(const juce::File& file, int frames, double sampleRate, int channels)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int i = 0; i < frames; ++i)
    {
        const auto t = static_cast<double>(i) / sampleRate;
        const auto value = static_cast<float>(0.8 * std::exp(-t * 30.0) * std::sin(6283.185307 * t));
        for (int c = 0; c < channels; ++c)
            audio.setSample(c, i, value);
    }

    file.deleteFile();
    juce::WavAudioFormat format;
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), sampleRate, static_cast<unsigned int>(channels), 24, {}, 0));
    if (writer != nullptr)
    {
        stream.release();
        writer->writeFromAudioSampleBuffer(audio, 0, frames);
    }
    return file;
}
} // namespace hardening
