#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace plaudix::test
{
// The one WAV writer of the tests, benchmarks and fuzzers (JUCE's writer: integer PCM up to 24 bits,
// floating point at 32), and the test signals written with it.

juce::MemoryBlock encodeWav(const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample);

// Replaces the file; false when it cannot be written.
bool writeWavFile(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                  int bitsPerSample = 24);
bool writeWavFile(const juce::File& file, const std::vector<float>& mono, double sampleRate,
                  int bitsPerSample = 24);

// What a broken converter writes: the audio as 16-bit PCM under a "fmt " chunk that says 32-bit
// float, so that a reader takes every two samples for one float (mostly far beyond full scale).
juce::MemoryBlock encodePcm16UnderFloatHeader(const juce::AudioBuffer<float>& audio, double sampleRate);

// A reader over a WAV file held in memory; at 32 bits the samples read back bit-exact.
std::unique_ptr<juce::AudioFormatReader> makeWavReader(const juce::AudioBuffer<float>& audio,
                                                       double sampleRate, int bitsPerSample = 32);
std::unique_ptr<juce::AudioFormatReader> makeWavReader(const std::vector<float>& mono, double sampleRate);

// The audio of a WAV file; no samples when it cannot be read.
juce::AudioBuffer<float> readWavFile(const juce::File& file);

// A clap-like burst: a 1 kHz tone at 0.8 that starts at full level on its first sample and decays
// by 20 per second (e^-20t), the same on every channel.
juce::AudioBuffer<float> decayingTone(int frames, double sampleRate, int channels = 1);

// Writes decayingTone as a 24-bit WAV file; returns the file, or an empty juce::File when it cannot
// be written.
juce::File writeDecayingToneWav(const juce::File& file, int frames, double sampleRate, int channels = 1);
} // namespace plaudix::test
