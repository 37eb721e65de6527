#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace tavir
{

// One recorded clap held in memory (at most two channels), with the notes it answers and the
// note at which it plays at its recorded speed.
class ClapSound : public juce::SynthesiserSound
{
public:
    // Extra samples read past `length` so that interpolation never runs off the buffer.
    static constexpr int kGuardSamples = 4;
    static constexpr int kMaxChannels = 2;
    // Largest magnitude a floating-point file may bring in (+60 dBFS): far beyond any real
    // recording, yet small enough that gains, filters and layered voices stay finite.
    static constexpr float kMaxSampleMagnitude = 1000.0f;

    ClapSound(const juce::String& soundName, juce::AudioFormatReader& reader, const juce::BigInteger& notes,
              int rootMidiNote, double maxLengthSeconds);
    ~ClapSound() override;

    bool appliesToNote(int midiNoteNumber) override;
    bool appliesToChannel(int midiChannel) override;

    juce::String name;
    juce::AudioBuffer<float> data;
    double sourceSampleRate = 0.0;
    juce::BigInteger midiNotes;
    int length = 0;
    int rootNote = 60;
    // The largest magnitude the reader gave, before it was bounded to kMaxSampleMagnitude; infinite
    // when it gave NaN or infinity. It tells whoever builds a sound from a user's file whether the
    // file can be a recording at all.
    float sourcePeakMagnitude = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ClapSound)
};

} // namespace tavir
