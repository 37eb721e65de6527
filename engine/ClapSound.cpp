#include "ClapSound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tavir
{
namespace
{
// A float's bits without the sign, and those of infinity, above which lies NaN.
constexpr std::int32_t kMagnitudeBits = 0x7fffffff;
constexpr std::int32_t kInfinityBits = 0x7f800000;
} // namespace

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
        // host's mix after them. The peak is taken on the way: without the sign, a float's bits
        // order as its magnitude, with infinity and NaN above every finite value, and an integer
        // maximum keeps the loop vectorised where a float one that must heed NaN would not.
        std::int32_t peakBits = 0;
        for (int channel = 0; channel < data.getNumChannels(); ++channel)
        {
            float* samples = data.getWritePointer(channel);
            for (int i = 0; i < data.getNumSamples(); ++i)
            {
                std::int32_t bits = 0;
                std::memcpy(&bits, samples + i, sizeof(bits));
                peakBits = std::max(peakBits, bits & kMagnitudeBits);
                samples[i] = std::isfinite(samples[i])
                                 ? juce::jlimit(-kMaxSampleMagnitude, kMaxSampleMagnitude, samples[i])
                                 : 0.0f;
            }
        }
        if (peakBits < kInfinityBits)
            std::memcpy(&sourcePeakMagnitude, &peakBits, sizeof(peakBits));
        else
            sourcePeakMagnitude = std::numeric_limits<float>::infinity();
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
