/*
 * Builds WAV data for tests. encodeWav runs JUCE's WAV writer into a memory block, and both the
 * file writers and the in-memory readers go through it, so a format choice is made in one place.
 * encodePcm16UnderFloatHeader writes the RIFF header and samples by hand instead, which lets its
 * header disagree with its data. readWavFile reads a file back into a buffer, and decayingTone
 * builds the signal that writeDecayingToneWav saves. An empty block, an empty buffer or a null
 * reader stands for failure throughout.
 */
#include "WavFiles.h"

#include "SignalHelpers.h"

#include <cmath>

namespace plaudix::test
{
namespace
{
// The shape of decayingTone: the tone's frequency, the rate of its exponential decay, and its
// starting amplitude.
constexpr double kToneHz = 1000.0;
constexpr double kToneDecayPerSecond = 20.0;
constexpr double kToneLevel = 0.8;
} // namespace

juce::MemoryBlock encodeWav(const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample)
{
    juce::MemoryBlock bytes;
    juce::WavAudioFormat format;
    // The stream writes into bytes and is owned by this unique_ptr until the writer accepts it, so
    // it is still deleted when createWriterFor fails.
    auto stream = std::make_unique<juce::MemoryOutputStream>(bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned int>(audio.getNumChannels()), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return {};
    // Once the writer exists it owns the stream and deletes it, so the unique_ptr must let go of
    // it here to avoid a double delete.
    stream.release();
    writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
    writer.reset(); // completes the header
    return bytes;
}

juce::MemoryBlock encodePcm16UnderFloatHeader(const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // Format tag 3 in the fmt chunk means IEEE float, and the header states 4 bytes per sample,
    // while the loop below writes only 2 bytes per sample.
    constexpr short kIeeeFloatFormat = 3;
    constexpr int kStatedBytesPerSample = 4;
    const int channels = audio.getNumChannels();
    const auto rate = static_cast<int>(sampleRate);
    // The true size of the data: 2 bytes per sample per channel, so 100 frames of stereo give 400
    // bytes.
    const int dataBytes = audio.getNumSamples() * channels * 2;

    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 for WAVE, 24 for the fmt chunk with its
    // header, and 8 for the data chunk header, which gives 36 plus the data.
    out.writeInt(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    out.writeShort(kIeeeFloatFormat);
    out.writeShort(static_cast<short>(channels));
    out.writeInt(rate);
    // The byte rate and block align use the stated float width, so the header agrees with itself
    // and only the data contradicts it.
    out.writeInt(rate * channels * kStatedBytesPerSample);
    out.writeShort(static_cast<short>(channels * kStatedBytesPerSample));
    out.writeShort(static_cast<short>(8 * kStatedBytesPerSample));
    out.write("data", 4);
    out.writeInt(dataBytes);
    // Samples are interleaved frame by frame. Each is clamped to [-1, 1] and scaled by 32767, so
    // 0.5 becomes lround(16383.5) = 16384.
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int c = 0; c < channels; ++c)
            out.writeShort(
                static_cast<short>(std::lround(juce::jlimit(-1.0f, 1.0f, audio.getSample(c, i)) * 32767.0f)));
    return out.getMemoryBlock();
}

bool writeWavFile(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                  int bitsPerSample)
{
    const juce::MemoryBlock bytes = encodeWav(audio, sampleRate, bitsPerSample);
    // When encoding produced nothing, the short circuit leaves the file untouched.
    return !bytes.isEmpty() && file.replaceWithData(bytes.getData(), bytes.getSize());
}

bool writeWavFile(const juce::File& file, const std::vector<float>& mono, double sampleRate,
                  int bitsPerSample)
{
    return writeWavFile(file, signal_helpers::toBuffer({mono}), sampleRate, bitsPerSample);
}

std::unique_ptr<juce::AudioFormatReader> makeWavReader(const juce::AudioBuffer<float>& audio,
                                                       double sampleRate, int bitsPerSample)
{
    const juce::MemoryBlock bytes = encodeWav(audio, sampleRate, bitsPerSample);
    if (bytes.isEmpty())
        return nullptr;
    juce::WavAudioFormat format;
    // The memory stream keeps its own copy of bytes (true), so the reader stays valid after this
    // local block is gone; the reader then owns the stream.
    return std::unique_ptr<juce::AudioFormatReader>(
        format.createReaderFor(new juce::MemoryInputStream(bytes, true), true));
}

std::unique_ptr<juce::AudioFormatReader> makeWavReader(const std::vector<float>& mono, double sampleRate)
{
    return makeWavReader(signal_helpers::toBuffer({mono}), sampleRate);
}

juce::AudioBuffer<float> readWavFile(const juce::File& file)
{
    juce::WavAudioFormat format;
    const std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::FileInputStream(file), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio(static_cast<int>(reader->numChannels),
                                   static_cast<int>(reader->lengthInSamples));
    // Fills the buffer, which is sized to the file's channel count and length, from the file's
    // first sample.
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

juce::AudioBuffer<float> decayingTone(int frames, double sampleRate, int channels)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int i = 0; i < frames; ++i)
    {
        // For example, at 48 kHz sample 48 is t = 1 ms: the envelope is e^-0.02 ≈ 0.98 and cos(2π)
        // = 1, so the value is about 0.784. Sample 0 is exactly 0.8.
        const double t = i / sampleRate;
        const auto value = static_cast<float>(kToneLevel * std::exp(-t * kToneDecayPerSecond) *
                                              std::cos(2.0 * juce::MathConstants<double>::pi * kToneHz * t));
        for (int c = 0; c < channels; ++c)
            audio.setSample(c, i, value);
    }
    return audio;
}

juce::File writeDecayingToneWav(const juce::File& file, int frames, double sampleRate, int channels)
{
    // Uses writeWavFile's default depth of 24 bits.
    return writeWavFile(file, decayingTone(frames, sampleRate, channels), sampleRate) ? file : juce::File();
}
} // namespace plaudix::test
