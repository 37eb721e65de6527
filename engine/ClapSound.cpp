#include "ClapSound.h"

#include "SampleMagnitude.h"

#include <cmath>

namespace tavir
{

ClapSound::ClapSound(const juce::String& soundName, juce::AudioFormatReader& reader,
                     const juce::BigInteger& notes, int rootMidiNote, double maxLengthSeconds)
    : name(soundName), sourceSampleRate(reader.sampleRate), midiNotes(notes), rootNote(rootMidiNote)
{
    // A reader without channels is treated like an empty one: there is nothing a voice could read.
    if (reader.sampleRate > 0.0 && reader.lengthInSamples > 0 && reader.numChannels > 0)
    {
        const auto maxLength = static_cast<juce::int64>(reader.sampleRate * maxLengthSeconds);
        length = static_cast<int>(juce::jmax<juce::int64>(0, juce::jmin(reader.lengthInSamples, maxLength)));
        data.setSize(juce::jmin(kMaxChannels, static_cast<int>(reader.numChannels)), length + kGuardSamples);
        reader.read(&data, 0, length + kGuardSamples, 0, true, true);

        // A floating-point file may hold NaN, infinity or values near the float limit; played,
        // they would overflow and poison every voice, filter and reverb line they reach and the
        // host's mix after them. The peak is taken on the way, in the same pass.
        SampleMagnitude magnitude;
        for (int channel = 0; channel < data.getNumChannels(); ++channel)
        {
            float* samples = data.getWritePointer(channel);
            for (int i = 0; i < data.getNumSamples(); ++i)
            {
                magnitude.add(samples[i]);
                samples[i] = std::isfinite(samples[i])
                                 ? juce::jlimit(-kMaxSampleMagnitude, kMaxSampleMagnitude, samples[i])
                                 : 0.0f;
            }
        }
        sourcePeakMagnitude = magnitude.peak();
    }
}

ClapSound::~ClapSound() = default;

bool ClapSound::appliesToNote(int midiNoteNumber)
{
    return midiNotes[midiNoteNumber];
}

bool ClapSound::appliesToChannel(int)
{
    return true;
}

} // namespace tavir
