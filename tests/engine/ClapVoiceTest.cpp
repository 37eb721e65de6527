/*
 * Tests the clap sampler in three layers. ClapSound loads a WAV reader into a buffer with four
 * guard samples and cleaned values. ClapSynth chooses which sound a note plays from a round-robin
 * position. ClapVoice turns a note into pitch, velocity gain, a start delay, an envelope,
 * interpolated sample reading and a tone filter. Rendering goes through SynthRig, which renders
 * stereo blocks with one-sample subdivisions so that events fall on their exact sample, and keeps
 * the right channel aside. Voices keep their state between renders, so one performance can span
 * several blocks. With the filter transparent and no start delay, most expected outputs are simply
 * sample x envelope x 0.7.
 */
#include "ClapSound.h"
#include "ClapSynth.h"
#include "ClapVoice.h"

#include "SignalHelpers.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using tavir::ClapSound;
using tavir::ClapSynth;
using tavir::ClapVoice;

namespace
{
constexpr double kRate = 44100.0;
constexpr float kFullGain = 0.7f; // velocity-insensitive gain of every note

// setRange(0, 127, true) sets 127 bits starting at 0, so the note set is 0 to 126 and note 127
// falls outside it.
juce::BigInteger notesBelow127()
{
    juce::BigInteger notes;
    notes.setRange(0, 127, true);
    return notes;
}

// Wraps raw mono samples in an in-memory WAV reader and builds a sound from it. The sound allows
// up to 6 seconds, with root note 60 unless given.
juce::ReferenceCountedObjectPtr<ClapSound> makeSound(const std::vector<float>& samples,
                                                     double sampleRate = kRate,
                                                     const juce::String& name = "clap1", int rootNote = 60)
{
    auto reader = plaudix::test::makeWavReader(samples, sampleRate);
    return new ClapSound(name, *reader, notesBelow127(), rootNote, 6.0);
}

// A synthesiser with voices whose tone filter is transparent (0 dB peak) and no start delay, so
// the output is the sample times envelope and velocity gain.
struct SynthRig
{
    explicit SynthRig(int numVoices)
    {
        for (int i = 0; i < numVoices; ++i)
        {
            auto* voice = new ClapVoice();
            voice->setFilterGain(0.0f);
            voice->setFilterFrequency(1000.0f);
            voice->startDelaySamples = 0;
            voice->isCustomSample = true; // no random detune unless a test asks for it
            voices.push_back(voice);
            synth.addVoice(voice);
        }
        // The strict one-sample subdivision makes the synthesiser split a block exactly at each
        // MIDI event's offset. The sample indices expected below rely on this.
        synth.setMinimumRenderingSubdivisionSize(1, true);
        synth.setCurrentPlaybackSampleRate(kRate);
    }

    void forEachVoice(const std::function<void(ClapVoice&)>& change)
    {
        for (auto* voice : voices)
            change(*voice);
    }

    // Renders one block from silence, stores the right channel in right and returns the left
    // channel.
    std::vector<float> render(int numSamples, const juce::MidiBuffer& midi = {})
    {
        juce::AudioBuffer<float> buffer(2, numSamples);
        buffer.clear();
        synth.renderNextBlock(buffer, midi, 0, numSamples);
        right.assign(buffer.getReadPointer(1), buffer.getReadPointer(1) + numSamples);
        return std::vector<float>(buffer.getReadPointer(0), buffer.getReadPointer(0) + numSamples);
    }

    // Returns the name of the sound on the given voice, or an empty string when the voice plays
    // nothing. dynamic_cast of a null pointer is null.
    juce::String playingSoundName(int voiceIndex) const
    {
        auto sound = voices[static_cast<size_t>(voiceIndex)]->getCurrentlyPlayingSound();
        auto* clap = dynamic_cast<ClapSound*>(sound.get());
        return clap != nullptr ? clap->name : juce::String();
    }

    ClapSynth synth;
    std::vector<ClapVoice*> voices;
    std::vector<float> right;
};

juce::MidiBuffer midiEvents(std::initializer_list<std::pair<int, juce::MidiMessage>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [time, message] : events)
        midi.addEvent(message, time);
    return midi;
}

// JUCE turns the float velocity into one of MIDI's 127 steps, so 0.5 arrives as 64/127.
juce::MidiMessage on(int note, float velocity = 1.0f)
{
    return juce::MidiMessage::noteOn(1, note, velocity);
}

juce::MidiMessage off(int note)
{
    return juce::MidiMessage::noteOff(1, note);
}

// First attack step of the voice's 0.1 ms attack at 44.1 kHz: 1.0001 x (1 - exp(-ln(10001) / 4.41)).
double firstAttackLevel()
{
    // About 0.87622: the envelope level on the first audible sample.
    return 1.0001 * (1.0 - std::exp(-std::log(10001.0) / 4.41));
}
} // namespace

// ---- Sound ----

TEST(ClapSound, LengthIsLimitedByMaxSecondsAndDataHasGuardSamplesAndAtMostTwoChannels)
{
    struct Case
    {
        int channels, frames;
        double maxSeconds;
        int expectedLength, expectedChannels;
    };
    // With a 0.01 s limit, 1000 frames become 0.01 x 44100 = 441 samples, and a three-channel file
    // keeps two channels. Every buffer holds length + 4 samples.
    for (const Case& c : {Case{3, 1000, 0.01, 441, 2}, Case{1, 100, 6.0, 100, 1}, Case{2, 500, 6.0, 500, 2}})
    {
        std::vector<std::vector<float>> channels(static_cast<size_t>(c.channels),
                                                 signal_helpers::constant(c.frames, 0.25f));
        auto reader = plaudix::test::makeWavReader(signal_helpers::toBuffer(channels), kRate);
        ClapSound sound("clap1", *reader, notesBelow127(), 60, c.maxSeconds);
        EXPECT_EQ(sound.length, c.expectedLength);
        EXPECT_EQ(sound.data.getNumChannels(), c.expectedChannels);
        ASSERT_EQ(sound.data.getNumSamples(), c.expectedLength + 4);
        EXPECT_EQ(sound.data.getSample(0, c.expectedLength - 1), 0.25f);
        if (c.expectedLength == c.frames)
        {
            EXPECT_EQ(sound.data.getSample(0, c.expectedLength), 0.0f); // past the file: silence
        }
    }
}

TEST(ClapSound, FloatingPointFileValuesThatCannotPlayAreSilencedOrBounded)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Non-finite values become 0 and finite ones are bounded to ±1000. So 3.4e38 reads as 1000,
    // while 2 and -999 pass unchanged.
    const std::vector<float> samples{
        0.5f, std::numeric_limits<float>::quiet_NaN(), inf, -inf, 3.4e38f, -3.4e38f, 2.0f, -999.0f};
    const std::vector<float> expected{0.5f, 0.0f, 0.0f, 0.0f, 1000.0f, -1000.0f, 2.0f, -999.0f};

    const auto sound = makeSound(samples);
    ASSERT_EQ(sound->length, static_cast<int>(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(sound->data.getSample(0, static_cast<int>(i)), expected[i]) << "sample " << i;
}

TEST(ClapSound, AnswersItsNoteSetOnEveryChannel)
{
    // appliesToNote follows the note set given to the sound. appliesToChannel accepts channel 16
    // as well.
    auto sound = makeSound(signal_helpers::constant(10, 0.1f));
    EXPECT_TRUE(sound->appliesToNote(0));
    EXPECT_TRUE(sound->appliesToNote(126));
    EXPECT_FALSE(sound->appliesToNote(127));
    EXPECT_TRUE(sound->appliesToChannel(16));
}

// ---- Synthesiser: sound choice ----

TEST(ClapSynth, RoundRobinStepsThroughNineSoundsAndWraps)
{
    // Each note-on moves the position one sound on. The tenth note wraps back to clap1 and leaves
    // the position at 1 for the next note.
    SynthRig rig(1);
    for (int i = 1; i <= 9; ++i)
        rig.synth.addSound(makeSound(signal_helpers::constant(100, 0.1f), kRate, "clap" + juce::String(i)));

    for (int n = 0; n < 10; ++n)
    {
        rig.synth.noteOn(1, 40 + n, 1.0f);
        EXPECT_EQ(rig.playingSoundName(0), "clap" + juce::String(n % 9 + 1)) << "note " << n;
    }
    EXPECT_EQ(rig.synth.roundRobinIndex, 1);
}

TEST(ClapSynth, WithRoundRobinOffEveryNotePlaysTheSoundWhereSteppingStopped)
{
    SynthRig rig(1);
    for (int i = 1; i <= 9; ++i)
        rig.synth.addSound(makeSound(signal_helpers::constant(100, 0.1f), kRate, "clap" + juce::String(i)));
    for (int n = 0; n < 3; ++n)
        rig.synth.noteOn(1, 60, 1.0f);
    // Three notes have moved the position to 3. With stepping off, every note plays the sound at
    // that position, clap4, and the position stays at 3.
    rig.synth.roundRobin = false;
    for (int n = 0; n < 4; ++n)
    {
        rig.synth.noteOn(1, 60, 1.0f);
        EXPECT_EQ(rig.playingSoundName(0), "clap4");
    }
    EXPECT_EQ(rig.synth.roundRobinIndex, 3);
}

TEST(ClapSynth, SoundCountDecidesWhatPlaysAndHowThePositionMoves)
{
    struct Case
    {
        int numSounds;
        int note;
        std::vector<const char*> expectedNames;
        int expectedIndexAfter;
    };
    // One sound repeats while the position still counts up to 4. With no sounds nothing plays and
    // the position stays at 0. A note outside the note set plays nothing but still moves the
    // position. Two sounds alternate.
    const std::vector<Case> cases{
        {1, 60, {"clap1", "clap1", "clap1", "clap1"}, 4},
        {0, 60, {"", "", "", ""}, 0},
        {1, 127, {"", "", "", ""}, 4}, // note 127 is outside the note set: nothing starts
        {2, 60, {"clap1", "clap2", "clap1", "clap2"}, 4},
    };
    for (const auto& c : cases)
    {
        SynthRig rig(1);
        for (int i = 1; i <= c.numSounds; ++i)
            rig.synth.addSound(
                makeSound(signal_helpers::constant(100, 0.1f), kRate, "clap" + juce::String(i)));
        for (const char* expected : c.expectedNames)
        {
            rig.synth.noteOn(1, c.note, 1.0f);
            EXPECT_EQ(rig.playingSoundName(0), juce::String(expected)) << c.numSounds << " sounds";
        }
        EXPECT_EQ(rig.synth.roundRobinIndex, c.expectedIndexAfter) << c.numSounds << " sounds";
    }
}

TEST(ClapSynth, FewerThanNineSoundsNeverUseAPositionPastTheLastSound)
{
    // For 2 to 8 sounds, 20 notes (more than one full pass) must only ever name a loaded sound, so
    // the position wraps at the sound count.
    for (int numSounds = 2; numSounds <= 8; ++numSounds)
    {
        SynthRig rig(1);
        for (int i = 1; i <= numSounds; ++i)
            rig.synth.addSound(
                makeSound(signal_helpers::constant(100, 0.1f), kRate, "clap" + juce::String(i)));
        for (int n = 0; n < 20; ++n)
        {
            rig.synth.noteOn(1, 60, 1.0f);
            const auto name = rig.playingSoundName(0);
            ASSERT_TRUE(name.startsWith("clap")) << numSounds;
            EXPECT_LE(name.getTrailingIntValue(), numSounds);
        }
    }
}

// ---- Voice: note start ----

struct PitchCase
{
    const char* name;
    bool tuned, customSample;
    int note;
    float randomness, toneModulation;
    float lowest, highest;
};

void PrintTo(const PitchCase& c, std::ostream* os)
{
    *os << c.name << " (note " << c.note << ")";
}

class ClapVoicePitch : public testing::TestWithParam<PitchCase>
{
};

TEST_P(ClapVoicePitch, StaysWithinItsCasesBoundsAndSpreadsAcrossThem)
{
    const auto& c = GetParam();
    auto sound = makeSound(signal_helpers::constant(100, 0.1f));
    ClapVoice voice;
    voice.setCurrentPlaybackSampleRate(kRate);
    voice.setTuned(c.tuned);
    voice.isCustomSample = c.customSample;
    voice.randomness = c.randomness;
    voice.setModulation(0, c.toneModulation);

    float minPitch = 1000.0f, maxPitch = -1000.0f;
    // Each of the 300 starts draws any randomness again. With root note 60 and equal rates,
    // playbackRatio must equal 2^((pitch - 60) / 12) every time.
    for (int i = 0; i < 300; ++i)
    {
        voice.startNote(c.note, 1.0f, sound.get(), 8192);
        minPitch = std::min(minPitch, voice.pitch);
        maxPitch = std::max(maxPitch, voice.pitch);
        EXPECT_DOUBLE_EQ(voice.playbackRatio, std::pow(2.0, (voice.pitch - 60.0f) / 12.0));
    }
    EXPECT_GE(minPitch, c.lowest) << c.name;
    EXPECT_LE(maxPitch, c.highest) << c.name;
    // Random spreads really spread: the extremes are approached, not just respected.
    const float range = c.highest - c.lowest;
    if (range > 0.0f)
    {
        EXPECT_GT(maxPitch - minPitch, 0.8f * range) << c.name;
    }
}

// Untuned custom samples play at 60 whatever the note, and tuned ones follow the note, clamped to
// 1 and 127. Built-in samples detune within ±0.02 semitone even without randomness and add tone
// modulation, where 0.5 adds half a semitone; custom samples ignore tone modulation. Full
// randomness spreads a custom sample over ±2.5 semitones.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClapVoicePitch,
    testing::Values(
        PitchCase{"untunedLowNote", false, true, 36, 0.0f, 0.0f, 60.0f, 60.0f},
        PitchCase{"untunedHighNote", false, true, 84, 0.0f, 0.0f, 60.0f, 60.0f},
        PitchCase{"tunedLowNote", true, true, 36, 0.0f, 0.0f, 36.0f, 36.0f},
        PitchCase{"tunedHighNote", true, true, 84, 0.0f, 0.0f, 84.0f, 84.0f},
        PitchCase{"tunedNoteZeroClampsToOne", true, true, 0, 0.0f, 0.0f, 1.0f, 1.0f},
        PitchCase{"tunedTopNoteClampsTo127", true, false, 127, 0.0f, 0.0f, 126.98f, 127.0f},
        PitchCase{"builtInDetunesWithoutRandomness", false, false, 60, 0.0f, 0.0f, 59.98f, 60.02f},
        PitchCase{"builtInAddsToneModulation", false, false, 60, 0.0f, 0.5f, 60.48f, 60.52f},
        PitchCase{"customIgnoresToneModulation", false, true, 60, 0.0f, 0.5f, 60.0f, 60.0f},
        PitchCase{"fullRandomnessSpreadsTwoAndAHalfSemitones", false, true, 60, 1.0f, 0.0f, 57.5f, 62.5f}),
    [](const testing::TestParamInfo<PitchCase>& paramInfo) { return std::string(paramInfo.param.name); });

TEST(ClapVoice, PlaybackRatioFollowsRootNoteAndBothRates)
{
    auto sound = makeSound(signal_helpers::constant(100, 0.1f), 22050.0, "clap1", 48);
    ClapVoice voice;
    voice.setCurrentPlaybackSampleRate(kRate);
    voice.setTuned(true);
    voice.isCustomSample = true;
    // Note 60 on root 48 is one octave, a ratio of 2. A 22050 Hz source played at 44100 Hz halves
    // that, giving 1.0.
    voice.startNote(60, 1.0f, sound.get(), 8192);
    EXPECT_DOUBLE_EQ(voice.playbackRatio, 2.0 * 22050.0 / 44100.0);
}

TEST(ClapVoice, VelocityCurvesShapeTheGain)
{
    struct Case
    {
        bool sensitive;
        int curve;
        float velocity, expectedGain;
    };
    auto sound = makeSound(signal_helpers::constant(100, 0.1f));
    // At velocity 0.5: hard gives 0.7 x 0.5^3 = 0.0875, soft gives 0.7 x sqrt 0.5, and linear
    // gives 0.35. Curve 7 also scales linearly, 0.7 x 0.25 = 0.175. A voice that is not
    // velocity-sensitive gets 0.7.
    for (const Case& c : {Case{true, ClapVoice::kCurveHard, 0.5f, 0.0875f},
                          Case{true, ClapVoice::kCurveSoft, 0.5f, 0.7f * 0.70710678f},
                          Case{true, ClapVoice::kCurveLinear, 0.5f, 0.35f}, Case{true, 7, 0.25f, 0.175f},
                          Case{false, ClapVoice::kCurveHard, 0.5f, 0.7f}})
    {
        ClapVoice voice;
        voice.setVelocity(c.sensitive);
        voice.setDynamicCurve(c.curve);
        voice.startNote(60, c.velocity, sound.get(), 8192);
        EXPECT_NEAR(voice.velocityGain, c.expectedGain, 1e-6) << c.curve << " " << c.velocity;

        // With randomness 1, the gain only ever rises above the curve's value, by at most 0.42.
        voice.randomness = 1.0f;
        for (int i = 0; i < 50; ++i)
        {
            voice.startNote(60, c.velocity, sound.get(), 8192);
            EXPECT_GE(voice.velocityGain, c.expectedGain - 1e-6f);
            EXPECT_LE(voice.velocityGain, c.expectedGain + 0.42f + 1e-6f);
        }
    }
}

// ---- Voice and synthesiser: rendered audio ----

TEST(ClapVoiceRender, ClapStartsAfterTheStartDelayWithAttackAndVelocityGain)
{
    struct Case
    {
        bool velocitySensitive;
        float velocity, expectedGain;
    };
    // MIDI carries velocity in 127 steps: 64 / 127 is what a note-on of 0.5 delivers.
    const float midiHalf = 64.0f / 127.0f;
    for (const Case& c : {Case{false, midiHalf, kFullGain}, Case{true, midiHalf, kFullGain * midiHalf}})
    {
        SynthRig rig(2);
        rig.synth.addSound(makeSound(signal_helpers::constant(5000, 0.5f)));
        rig.forEachVoice(
            [&](ClapVoice& v)
            {
                v.startDelaySamples = 100;
                v.setVelocity(c.velocitySensitive);
            });
        // A note-on at 50 plus the 100-sample delay makes sample 150 the first audible one, at the
        // first attack level x 0.5 x gain. The attack is full by sample 154.
        const auto out = rig.render(512, midiEvents({{50, on(60, c.velocity)}}));

        const double level = 0.5 * c.expectedGain;
        for (int i = 0; i < 150; ++i)
            ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
        EXPECT_NEAR(out[150], level * firstAttackLevel(), 1e-6);
        EXPECT_LT(out[153], level);
        EXPECT_NEAR(out[154], level, 1e-6); // the attack reaches 1.0 on its fifth step
        EXPECT_EQ(rig.right, out);          // a mono sound feeds both channels
    }
}

TEST(ClapVoiceRender, OutputIsTheSampleReadAtThePitchRatio)
{
    struct Case
    {
        const char* name;
        bool tuned;
        int note;
        double sourceRate, expectedRatio;
    };
    const auto source = signal_helpers::sine(20000, 441.0, kRate, 0.9f);
    for (const Case& c : {Case{"octaveUp", true, 72, kRate, 2.0}, Case{"root", true, 60, kRate, 1.0},
                          Case{"untunedIgnoresNote", false, 72, kRate, 1.0},
                          Case{"otherSourceRateInterpolates", false, 72, 48000.0, 48000.0 / kRate}})
    {
        SynthRig rig(1);
        rig.synth.addSound(makeSound(source, c.sourceRate));
        rig.forEachVoice(
            [&](ClapVoice& v)
            {
                v.setTuned(c.tuned);
                v.setAmpSustain(1.0f);
            });
        // With sustain 1 the envelope stays full after the attack. From sample 4 on, each output
        // is the source read at j x ratio with linear interpolation, times 0.7. For example, ratio
        // 48000/44100 at j = 4 reads between samples 4 and 5 at fraction 0.354.
        const auto out = rig.render(4096, midiEvents({{0, on(c.note)}}));
        for (int j = 4; j < 4096; ++j)
        {
            const double position = j * c.expectedRatio;
            const int k = static_cast<int>(position);
            const double f = position - k;
            const double expected = kFullGain * (source[static_cast<size_t>(k)] * (1.0 - f) +
                                                 source[static_cast<size_t>(k + 1)] * f);
            ASSERT_NEAR(out[static_cast<size_t>(j)], expected, 2e-6) << c.name << " sample " << j;
        }
    }
}

TEST(ClapVoiceRender, NewNoteSilencesTheSoundingClapWithinOneSampleWhateverOneShotIs)
{
    for (bool oneShot : {true, false})
    {
        SynthRig rig(2);
        rig.synth.addSound(makeSound(signal_helpers::constant(20000, 0.5f)));
        rig.forEachVoice(
            [&](ClapVoice& v)
            {
                v.startDelaySamples = 10;
                v.setAmpSustain(1.0f);
                v.setOneShot(oneShot);
            });
        // Note 62 at sample 200 silences the clap that is sounding. The new clap then waits out
        // its 10-sample delay (samples 200 to 209). By 214, its fifth attack step, it is back at
        // 0.5 x 0.7.
        const auto out = rig.render(512, midiEvents({{0, on(60)}, {200, on(62)}}));
        EXPECT_FLOAT_EQ(out[199], 0.35f) << oneShot;
        for (int i = 200; i < 210; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], 0.0f) << "oneShot " << oneShot << " sample " << i;
        EXPECT_FLOAT_EQ(out[214], 0.35f) << oneShot;
    }
}

// Start delay, envelope, read position and tone filter (ramping to its settings, then steady) all
// carry over from one block to the next, so any cut into blocks gives the samples of one long block.
TEST(ClapVoiceRender, BlockSizeDoesNotChangeTheOutput)
{
    constexpr int kLength = 6000;
    juce::AudioBuffer<float> stereo(2, 20000);
    for (int i = 0; i < stereo.getNumSamples(); ++i)
    {
        stereo.setSample(0, i, 0.8f * std::sin(0.031f * static_cast<float>(i)));
        stereo.setSample(1, i, 0.6f * std::sin(0.017f * static_cast<float>(i) + 1.0f));
    }
    auto reader = plaudix::test::makeWavReader(stereo, kRate);
    const std::pair<int, juce::MidiMessage> events[] = {{10, on(60)}, {3500, on(64)}};

    auto render = [&](int blockSize)
    {
        SynthRig rig(2);
        rig.synth.addSound(new ClapSound("stereo", *reader, notesBelow127(), 60, 6.0));
        rig.forEachVoice(
            [](ClapVoice& v)
            {
                v.startDelaySamples = 300;
                v.setAmpDecay(2500.0f);
                v.setFilterGain(9.0f);
                v.setFilterFrequency(3000.0f);
            });
        std::vector<float> left, right;
        // Each event goes into the block that contains it, with its time made relative to that
        // block's start.
        for (int start = 0; start < kLength; start += blockSize)
        {
            const int n = std::min(blockSize, kLength - start);
            juce::MidiBuffer midi;
            for (const auto& [time, message] : events)
                if (time >= start && time < start + n)
                    midi.addEvent(message, time - start);
            const auto out = rig.render(n, midi);
            left.insert(left.end(), out.begin(), out.end());
            right.insert(right.end(), rig.right.begin(), rig.right.end());
        }
        return std::pair{left, right};
    };

    const auto whole = render(kLength);
    ASSERT_GT(signal_helpers::peak(whole.first), 0.1f);
    // Left and right must differ, so the comparison checks each channel on its own.
    ASSERT_NE(whole.first, whole.second);
    for (const int blockSize : {1, 37, 512})
        EXPECT_EQ(render(blockSize), whole) << "blocks of " << blockSize;
}

TEST(ClapVoiceRender, SampleEndFreesTheVoiceInsideTheBlock)
{
    SynthRig rig(1);
    rig.synth.addSound(makeSound(signal_helpers::constant(300, 0.5f)));
    rig.forEachVoice([](ClapVoice& v) { v.setAmpSustain(1.0f); });
    // A 300-sample sound gives its last nonzero output at 298. The voice is then freed inside the
    // same block.
    const auto out = rig.render(512, midiEvents({{0, on(60)}}));
    EXPECT_FLOAT_EQ(out[298], 0.35f);
    for (int i = 299; i < 512; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
    EXPECT_FALSE(rig.voices[0]->isVoiceActive());
}

// Whatever NaN slips through to a voice never reads outside its sample: a pitch that is not a
// number plays at the lowest pitch, and a read position that is not a number ends the note.
TEST(ClapVoiceRender, APitchOrPositionThatIsNotANumberNeverReadsOutsideTheSample)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr int kSamples = 300;
    {
        SynthRig rig(1);
        rig.synth.addSound(makeSound(signal_helpers::constant(kSamples, 0.5f)));
        rig.forEachVoice(
            [&](ClapVoice& v)
            {
                v.isCustomSample = false;
                v.setModulation(0, kNaN);
                v.setAmpSustain(1.0f);
            });
        const auto out = rig.render(kSamples, midiEvents({{0, on(60)}}));
        // NaN tone modulation on a built-in sample gives pitch 1, so the ratio is 2^(-59/12),
        // about 0.033. The 300-sample sound then lasts well past this block.
        EXPECT_EQ(rig.voices[0]->pitch, 1.0f);
        EXPECT_DOUBLE_EQ(rig.voices[0]->playbackRatio, std::pow(2.0, -59.0 / 12.0));
        EXPECT_FLOAT_EQ(out[kSamples - 1], 0.35f);
    }
    {
        SynthRig rig(1);
        rig.synth.addSound(makeSound(signal_helpers::constant(kSamples, 0.5f)));
        rig.forEachVoice([](ClapVoice& v) { v.setAmpSustain(1.0f); });
        rig.render(100, midiEvents({{0, on(60)}}));
        // The ratio is broken mid-note. The next output still comes from the position already
        // reached; after that the note ends and the voice is freed.
        rig.voices[0]->playbackRatio = kNaN;
        const auto out = rig.render(64);
        EXPECT_FLOAT_EQ(out[0], 0.35f) << "the sample read before the position went astray";
        EXPECT_EQ(signal_helpers::peak(std::vector<float>(out.begin() + 1, out.end())), 0.0f);
        EXPECT_FALSE(rig.voices[0]->isVoiceActive());
    }
}

TEST(ClapVoiceRender, EmptySoundEndsAtTheFirstAudibleSampleWithoutOutput)
{
    SynthRig rig(1);
    rig.synth.addSound(makeSound({}));
    // A zero-length sound gives no output and frees the voice.
    const auto out = rig.render(256, midiEvents({{0, on(60)}}));
    EXPECT_EQ(signal_helpers::peak(out), 0.0f);
    EXPECT_FALSE(rig.voices[0]->isVoiceActive());
}

TEST(ClapVoiceRender, NoteOffCutsOnlyVoicesThatAreNotOneShot)
{
    struct Case
    {
        bool oneShot;
        float expectedAfterNoteOff;
        bool activeAfterBlock;
    };
    for (const Case& c : {Case{true, 0.35f, true}, Case{false, 0.0f, false}})
    {
        SynthRig rig(1);
        rig.synth.addSound(makeSound(signal_helpers::constant(20000, 0.5f)));
        rig.forEachVoice(
            [&](ClapVoice& v)
            {
                v.setAmpSustain(1.0f);
                v.setOneShot(c.oneShot);
            });
        // At the note-off on sample 100, a one-shot voice keeps playing at 0.35 and stays active.
        // Any other voice drops to 0 on that same sample and is freed within the block.
        const auto out = rig.render(512, midiEvents({{0, on(60)}, {100, off(60)}}));
        EXPECT_FLOAT_EQ(out[99], 0.35f);
        EXPECT_FLOAT_EQ(out[100], c.expectedAfterNoteOff) << c.oneShot;
        EXPECT_FLOAT_EQ(out[400], c.expectedAfterNoteOff) << c.oneShot;
        EXPECT_EQ(rig.voices[0]->isVoiceActive(), c.activeAfterBlock) << c.oneShot;
    }
}

TEST(ClapVoiceRender, DecayedOneShotVoiceStaysAllocatedAndSilentUntilStopped)
{
    SynthRig rig(1);
    rig.synth.addSound(makeSound(signal_helpers::constant(20000, 0.5f)));
    // With default settings a one-shot clap decays to silence by about sample 1010 but keeps its
    // voice. Only the later note-off frees it.
    const auto out = rig.render(2048, midiEvents({{0, on(60)}}));
    EXPECT_GT(out[500], 0.0f);
    for (int i = 1010; i < 2048; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
    EXPECT_TRUE(rig.voices[0]->isVoiceActive());

    rig.render(64, midiEvents({{0, off(60)}}));
    EXPECT_FALSE(rig.voices[0]->isVoiceActive());
}

TEST(ClapVoiceRender, OneShotNoteOffDuringStartDelayDependsOnHowThePreviousNoteEnded)
{
    struct Case
    {
        const char* name;
        bool previousNoteDecayed;
        bool expectSound;
    };
    for (const Case& c : {Case{"previousEndedSilent", true, false}, Case{"freshVoice", false, true}})
    {
        SynthRig rig(1);
        rig.synth.addSound(makeSound(signal_helpers::constant(20000, 0.5f)));
        rig.forEachVoice(
            [](ClapVoice& v)
            {
                v.startDelaySamples = 100;
                v.setAmpDecay(50.0f);
            });
        if (c.previousNoteDecayed)
            rig.render(1024, midiEvents({{0, on(60)}}));

        // The note-off comes 10 samples after the note-on, before the 100-sample delay ends. A
        // fresh voice ignores it and sounds after the delay; a voice whose previous clap had
        // decayed is freed and stays silent.
        rig.render(50, midiEvents({{0, on(60)}, {10, off(60)}}));
        EXPECT_EQ(rig.voices[0]->isVoiceActive(), c.expectSound) << c.name;
        const auto out = rig.render(512);
        EXPECT_EQ(signal_helpers::peak(out) > 0.0f, c.expectSound) << c.name;
    }
}

// A voice's tone filter glides to a new setting only while the voice is heard. A clap that starts
// on a voice that was not heard when the setting changed plays the new setting from its first
// sample; one that cuts a clap still sounding glides on from where that clap's filter stood.
TEST(ClapVoiceRender, AToneFilterChangeGlidesIntoTheNextClapOnlyFromAVoiceThatWasHeard)
{
    struct Case
    {
        const char* voiceWhenChanged;
        int sampleLength;
        float sustain;
        int startDelay;
        bool glides;
    };
    const Case cases[] = {
        {"freed when its sample ended", 300, 1.0f, 0, false},
        {"decayed, one-shot and still allocated", 20000, 0.0f, 0, false},
        {"waiting out its start delay", 20000, 1.0f, 4000, false},
        {"sounding", 20000, 1.0f, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.voiceWhenChanged);
        SynthRig rig(1); // the next note plays on the same voice
        rig.synth.addSound(makeSound(signal_helpers::constant(c.sampleLength, 0.5f)));
        auto& voice = *rig.voices[0];
        voice.setAmpSustain(c.sustain);
        voice.startDelaySamples = c.startDelay;
        rig.render(2048, midiEvents({{0, on(60)}}));

        // The filter gain moves from 0 to 9 dB while the first note is in the state this case
        // names, and 100 samples pass.
        voice.setFilterGain(9.0f);
        rig.render(100);
        // The new clap's first sample.
        rig.render(c.startDelay + 1, midiEvents({{0, on(62)}}));
        // Only a sounding voice has been gliding, over 100 samples plus this one, so its gain lies
        // between 0 and 9. In every other case the gain already stands at 9.
        const double gainDb = voice.voiceFilter.gainDb.load();
        if (c.glides)
        {
            EXPECT_GT(gainDb, 0.0);
            EXPECT_LT(gainDb, 9.0);
        }
        else
        {
            EXPECT_EQ(gainDb, 9.0);
        }
    }
}

TEST(ClapVoiceRender, RateChangeFadesSoundingClapsOutOverAThirdOfAMillisecond)
{
    SynthRig rig(1);
    rig.synth.addSound(makeSound(signal_helpers::constant(20000, 0.5f)));
    rig.forEachVoice([](ClapVoice& v) { v.setAmpSustain(1.0f); });
    rig.render(100, midiEvents({{0, on(60)}}));

    // Changing the rate while a clap sounds fades it linearly to zero early in the next block and
    // frees the voice.
    rig.synth.setCurrentPlaybackSampleRate(48000.0);
    const auto out = rig.render(64);
    // 0.35 ms at 48 kHz is 16.8 samples: gains 1, 1 - 1/16.8, ... stay positive for 17 samples.
    const float step = 1.0f / 16.8f;
    for (int k = 0; k < 17; ++k)
        EXPECT_NEAR(out[static_cast<size_t>(k)], 0.35 * (1.0 - k * static_cast<double>(step)), 1e-5) << k;
    for (int k = 17; k < 64; ++k)
        ASSERT_EQ(out[static_cast<size_t>(k)], 0.0f) << k;
    EXPECT_FALSE(rig.voices[0]->isVoiceActive());
}

TEST(ClapVoiceRender, AllNotesOffReleasesVoicesThatAreNotOneShot)
{
    SynthRig rig(2);
    rig.synth.addSound(makeSound(signal_helpers::constant(20000, 0.5f)));
    rig.forEachVoice(
        [](ClapVoice& v)
        {
            v.setAmpSustain(1.0f);
            v.setOneShot(false);
        });
    rig.render(64, midiEvents({{0, on(60)}}));
    // allNotesOff releases voices that are not one-shot at once. The whole next block is silent
    // and the voice is freed.
    const auto out = rig.render(64, midiEvents({{0, juce::MidiMessage::allNotesOff(1)}}));
    EXPECT_EQ(signal_helpers::peak(out), 0.0f);
    EXPECT_FALSE(rig.voices[0]->isVoiceActive());
}

TEST(ClapVoiceRender, SilentUntilNextNoteOnlyWhenRenderingWouldChangeNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(SynthRig&)> play;
        bool silent;
    };
    // Silent cases: voices never played, and voices fully decayed whether the note is still held
    // or released. A pending start delay, a clap still decaying and a sustain above 0 all count as
    // not silent.
    const Case cases[] = {
        {"never played", [](SynthRig&) {}, true},
        {"waiting out its start delay",
         [](SynthRig& rig)
         {
             rig.forEachVoice([](ClapVoice& v) { v.startDelaySamples = 4000; });
             rig.render(64, midiEvents({{0, on(60)}}));
         },
         false},
        {"decaying",
         [](SynthRig& rig) {
             rig.render(500, midiEvents({{0, on(60)}}));
         },
         false},
        {"decayed one-shot, still allocated",
         [](SynthRig& rig) {
             rig.render(2048, midiEvents({{0, on(60)}}));
         },
         true},
        {"decayed and let go",
         [](SynthRig& rig) {
             rig.render(2048, midiEvents({{0, on(60)}, {2000, off(60)}}));
         },
         true},
        {"held at a sustain level",
         [](SynthRig& rig)
         {
             rig.forEachVoice([](ClapVoice& v) { v.setAmpSustain(0.5f); });
             rig.render(2048, midiEvents({{0, on(60)}}));
         },
         false},
    };
    for (const auto& c : cases)
    {
        SynthRig rig(2);
        rig.synth.addSound(makeSound(signal_helpers::constant(20000, 0.5f)));
        c.play(rig);
        EXPECT_EQ(rig.synth.isSilentUntilNextNote(), c.silent) << c.name;
        if (!c.silent)
            continue;

        // Silent means that a block renders nothing and leaves every voice as it was.
        std::vector<bool> active;
        for (auto* voice : rig.voices)
            active.push_back(voice->isVoiceActive());
        EXPECT_EQ(signal_helpers::peak(rig.render(4096)), 0.0f) << c.name;
        for (size_t i = 0; i < rig.voices.size(); ++i)
            EXPECT_EQ(rig.voices[i]->isVoiceActive(), active[i]) << c.name;
        EXPECT_TRUE(rig.synth.isSilentUntilNextNote()) << c.name;
    }
}
