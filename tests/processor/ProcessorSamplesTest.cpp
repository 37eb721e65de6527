/*
 * Checks how the processor loads and holds samples: the built-in columns' layout and lengths, the
 * six-second limit on a custom file, pitch with and without tuning, and refusals with their
 * messages. It also covers sample values out of range or not numbers, on pick and on restore,
 * headers that overstate their data, reloading and clearing. writeCraftedWav writes raw WAV bytes
 * so a header can state values a normal writer would not. The SamplesTest fixture looks into the
 * processor's synths to inspect the sounds each column holds. A refused file must leave the
 * earlier custom sample, its path and its sound in place.
 */
#include "ClapSound.h"
#include "ProcessorTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
using processor_test::kBlock;
using processor_test::kRate;
using processor_test::noteOn;
using processor_test::peakOf;
using processor_test::ProcessorTest;

constexpr int kCustom = PlaudixProcessor::kColumnCustom;

// A 16-bit PCM WAV whose header states whatever the case needs, followed by `frames` real frames.
juce::File writeCraftedWav(const juce::File& file, int channels, juce::uint32 sampleRate,
                           juce::uint32 statedDataBytes, int frames)
{
    juce::MemoryOutputStream out;
    // Two bytes per 16-bit sample; jmax keeps a frame at two bytes even when the header claims
    // zero channels.
    const int bytesPerFrame = juce::jmax(1, channels) * 2;
    out.write("RIFF", 4);
    // The RIFF size is the 36 header bytes after this field plus the stated data size, not the
    // bytes actually written.
    out.writeInt(static_cast<int>(36 + statedDataBytes));
    out.write("WAVEfmt ", 8);
    // A 16-byte fmt chunk with format tag 1, uncompressed PCM. Then come channels, sample rate,
    // byte rate, block align and 16 bits per sample, in the WAV header's order.
    out.writeInt(16);
    out.writeShort(1);
    out.writeShort(static_cast<short>(channels));
    out.writeInt(static_cast<int>(sampleRate));
    out.writeInt(static_cast<int>(sampleRate * static_cast<juce::uint32>(bytesPerFrame)));
    out.writeShort(static_cast<short>(bytesPerFrame));
    out.writeShort(16);
    out.write("data", 4);
    // The stated data size may differ from the frames that follow, which lets a header overstate
    // its data.
    out.writeInt(static_cast<int>(statedDataBytes));
    // Writes frames times channels samples that alternate between +12000 and -12000. For example,
    // 1000 mono frames give 2000 bytes, matching the 2000 stated in the refusal cases.
    for (int i = 0; i < frames * juce::jmax(1, channels); ++i)
        out.writeShort(static_cast<short>(i % 2 == 0 ? 12000 : -12000));
    file.replaceWithData(out.getData(), out.getDataSize());
    return file;
}

class SamplesTest : public ProcessorTest
{
protected:
    SamplesTest() { processor.prepareToPlay(kRate, kBlock); }

    juce::File wav(const char* name, int frames, double sampleRate = kRate)
    {
        return processor_test::writeWav(dataFolder.getRoot().getChildFile(name), frames, sampleRate);
    }

    tavir::ClapSound* sound(int row, int column, int index = 0)
    {
        return dynamic_cast<tavir::ClapSound*>(processor.synths[row][column]->getSound(index).get());
    }

    // Source 0 selects the custom column, so the peak measures only the custom sample.
    float renderCustomHit()
    {
        set(processor.sourceParam, 0.0f);
        return peakOf(render(processor, 20, noteOn(60)));
    }

    PlaudixProcessor& processor = makeProcessor();
};

TEST_F(SamplesTest, BuiltInColumnsHoldOneSoundPerRepetitionRowAndNineOnTheMainRow)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < PlaudixProcessor::kNumRepetitionRows; ++row)
        {
            ASSERT_EQ(processor.synths[row][column]->getNumSounds(), 1);
            EXPECT_EQ(sound(row, column)->name, "clap" + juce::String(row + 1));
        }
        // The main row, index 6, holds all nine claps. Its first sound refuses note 127 while
        // taking 126.
        ASSERT_EQ(processor.synths[6][column]->getNumSounds(), 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(sound(6, column, i)->name, "clap" + juce::String(i + 1));
        EXPECT_FALSE(sound(6, column)->appliesToNote(127));
        EXPECT_TRUE(sound(6, column)->appliesToNote(126));
    }
    EXPECT_EQ(processor.synths[6][kCustom]->getNumSounds(), 0);
}

TEST_F(SamplesTest, BuiltInSamplesHaveTheirFrameCounts)
{
    EXPECT_EQ(sound(6, 0, 0)->length, 75837);
    EXPECT_EQ(sound(6, 1, 2)->length, 43879);
    EXPECT_EQ(sound(6, 2, 8)->length, 44288);
}

TEST_F(SamplesTest, CustomSampleOfExactlySixSecondsIsAcceptedAndOneSampleLongerRefused)
{
    // 6 times 44100 is 264600 frames, exactly six seconds at the test rate; the next file has
    // 264601 frames.
    const auto exact = wav("exact.wav", 6 * 44100);
    ASSERT_TRUE(processor.setCustomSample(exact.getFullPathName()));
    EXPECT_EQ(processor.customSamplePath, exact.getFullPathName());
    EXPECT_EQ(processor.renderColumn.load(), kCustom);
    // Loading a custom sample also switches rendering to the custom column and moves the source
    // parameter to 0.
    EXPECT_EQ(processor.sourceParam->getValue(), 0.0f);
    EXPECT_EQ(processor.synths[6][kCustom]->getNumSounds(), 9);

    const auto longer = wav("longer.wav", 6 * 44100 + 1);
    EXPECT_FALSE(processor.setCustomSample(longer.getFullPathName()));
    // The refused file leaves the earlier sample in place, path included.
    EXPECT_EQ(processor.customSamplePath, exact.getFullPathName());
    EXPECT_EQ(sound(6, kCustom)->length, 6 * 44100);
    EXPECT_GT(renderCustomHit(), 0.01f);
}

TEST_F(SamplesTest, CustomVoicesPlayWithoutDetune)
{
    ASSERT_TRUE(processor.setCustomSample(wav("custom.wav", 4000).getFullPathName()));
    auto* voice = dynamic_cast<tavir::ClapVoice*>(processor.synths[6][kCustom]->getVoice(0));
    EXPECT_TRUE(voice->isCustomSample.load());
    auto* builtIn = dynamic_cast<tavir::ClapVoice*>(processor.synths[6][0]->getVoice(0));
    EXPECT_FALSE(builtIn->isCustomSample.load());
}

// The frequency of a steady tone from its rising zero crossings (interpolated between samples),
// over the given stretch of channel 0.
double frequencyHz(const juce::AudioBuffer<float>& audio, int start, int end, double sampleRate)
{
    const float* x = audio.getReadPointer(0);
    // periods starts at -1, so the first crossing counts none. Each later crossing adds one full
    // period between the first and last crossing.
    double first = -1.0, last = -1.0;
    int periods = -1;
    for (int i = start; i + 1 < end; ++i)
        if (x[i] < 0.0f && x[i + 1] >= 0.0f)
        {
            // Linear interpolation of where the signal crosses zero. With x[i] = -0.2 and x[i+1] =
            // 0.6, the crossing lies a quarter of the way, at i + 0.25.
            last = i + static_cast<double>(x[i]) / (static_cast<double>(x[i]) - x[i + 1]);
            if (first < 0.0)
                first = last;
            ++periods;
        }
    // Fewer than two crossings give 0. A 441 Hz tone at 44100 Hz crosses every 100 samples, so 10
    // periods over 1000 samples return 441.
    return periods > 0 ? periods * sampleRate / (last - first) : 0.0;
}

// A custom sample of a steady 441 Hz tone: untuned, every note plays it at its own pitch; tuned,
// the root note (60) does, each note above it a semitone higher and an octave down half as high.
TEST_F(SamplesTest, CustomSampleKeepsItsPitchOnTheRootNoteAndMovesASemitoneANote)
{
    constexpr double kToneHz = 441.0;
    const auto tone = dataFolder.getRoot().getChildFile("tone.wav");
    ASSERT_TRUE(
        plaudix::test::writeWavFile(tone, signal_helpers::sine(2 * 44100, kToneHz, kRate, 0.5f), kRate));

    const double semitone = std::pow(2.0, 1.0 / 12.0);
    const struct
    {
        bool tuned;
        int note;
        double expectedHz;
    } cases[] = {
        {false, 60, kToneHz}, {false, 48, kToneHz},           {false, 72, kToneHz},
        {true, 60, kToneHz},  {true, 61, kToneHz * semitone}, {true, 48, kToneHz / 2.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE((c.tuned ? "tuned, note " : "untuned, note ") + std::to_string(c.note));
        // A fresh processor each time: a one-shot clap plays to its end whatever follows.
        auto& player = makeProcessor();
        player.prepareToPlay(kRate, kBlock);
        ASSERT_TRUE(player.setCustomSample(tone.getFullPathName()));
        set(player.randomnessParam, 0.0f);
        set(player.reverbParam, 0.0f);
        set(player.repetitionsAmountParam, 0.0f);
        set(player.decayParam, 1.0f);
        player.setTuned(c.tuned);

        // With repetitions, reverb and randomness off and the longest decay, the render holds one
        // undisturbed copy of the tone. The tolerance is a thousandth of the expected frequency,
        // 0.441 Hz at the root.
        const auto out = render(player, 40, noteOn(c.note));
        // From 50 ms on, past the attack, for a third of a second.
        EXPECT_NEAR(frequencyHz(out, 2205, 2205 + 14700, kRate), c.expectedHz, c.expectedHz * 1.0e-3);
    }
}

// Each refusal says why, in words a user can act on, and leaves the sample that played.
TEST_F(SamplesTest, RefusedFilesSayWhyAndKeepThePreviousSoundPlaying)
{
    const auto good = wav("good.wav", 20000);
    ASSERT_TRUE(processor.setCustomSample(good.getFullPathName()));
    const auto folder = dataFolder.getRoot();
    folder.getChildFile("garbage.wav").replaceWithText("not a wave file at all");
    folder.getChildFile("Kit.aiff").replaceWithText("FORM");
    // Each refused path comes with a phrase its message must contain. A relative path is reported
    // by its file name as missing. norate states a sample rate of 0, hugerate one near the 32-bit
    // limit and nochannels zero channels. long.wav runs 6.1 seconds, 269010 frames.
    const struct
    {
        juce::String path;
        const char* reason;
    } refused[] = {
        {folder.getChildFile("missing.wav").getFullPathName(), "\"missing.wav\" no longer exists"},
        {"relative/path.wav", "\"path.wav\" no longer exists"},
        {folder.getChildFile("garbage.wav").getFullPathName(),
         "\"garbage.wav\" cannot be read as a WAV file"},
        {folder.getChildFile("Kit.aiff").getFullPathName(), "\"Kit.aiff\" is not a WAV file"},
        {writeCraftedWav(folder.getChildFile("norate.wav"), 1, 0, 2000, 1000).getFullPathName(),
         "\"norate.wav\" cannot be read as a WAV file"},
        {writeCraftedWav(folder.getChildFile("hugerate.wav"), 1, 0x7ffffff0u, 2000, 1000).getFullPathName(),
         "\"hugerate.wav\" cannot be read as a WAV file"},
        {writeCraftedWav(folder.getChildFile("nochannels.wav"), 0, 44100, 2000, 1000).getFullPathName(),
         "\"nochannels.wav\" cannot be read as a WAV file"},
        {wav("long.wav", static_cast<int>(6.1 * kRate)).getFullPathName(), "shorter than 6 seconds"},
    };
    for (const auto& r : refused)
    {
        const auto result = processor.setCustomSample(r.path);
        EXPECT_TRUE(result.failed()) << r.path;
        EXPECT_TRUE(result.getErrorMessage().contains(r.reason)) << result.getErrorMessage();
        // After each refusal the path of good.wav stays, and after the loop its 20000 frames still
        // play.
        EXPECT_EQ(processor.customSamplePath, good.getFullPathName()) << r.path;
    }
    EXPECT_EQ(sound(6, kCustom)->length, 20000);
    EXPECT_GT(renderCustomHit(), 0.01f);
}

// No recording reaches beyond +24 dBFS (16.0), nor holds NaN or infinity: such a file is refused
// when picked, and leaves the custom source silent when a project names it. Up to 16.0 plays.
TEST_F(SamplesTest, SamplesBeyondTwentyFourDbfsOrNotNumbersAreRefusedWhenPickedOrRestored)
{
    constexpr int kFrames = 4000;
    constexpr int kSpikeAt = 1000;
    const auto folder = dataFolder.getRoot();
    // The burst as 32-bit float, with one sample replaced.
    const auto floatWav = [&folder](const char* name, float spike)
    {
        auto audio = plaudix::test::decayingTone(kFrames, kRate);
        audio.setSample(0, kSpikeAt, spike);
        const auto file = folder.getChildFile(name);
        EXPECT_TRUE(plaudix::test::writeWavFile(file, audio, kRate, 32));
        return file;
    };
    // Holds 16-bit PCM bytes under a header that declares 32-bit float, so the bytes are read as
    // float values.
    const auto mislabelled = folder.getChildFile("Converted.wav");
    const auto bytes =
        plaudix::test::encodePcm16UnderFloatHeader(plaudix::test::decayingTone(2 * kFrames, kRate), kRate);
    ASSERT_TRUE(mislabelled.replaceWithData(bytes.getData(), bytes.getSize()));

    // The smallest float above 16.0, the first value past the limit.
    const float justBeyond = std::nextafter(16.0f, 17.0f);
    // Refusals come first: a clap still sounding when a restore comes plays on, and would be heard
    // in the silence a refused file's restore leaves.
    const struct
    {
        juce::File file;
        // The value expected at kSpikeAt once the file plays; the refused cases never read it.
        float spike;
        bool plays;
    } cases[] = {
        {mislabelled, 0.0f, false},
        {floatWav("Hundred.wav", 100.0f), 100.0f, false},
        {floatWav("Just Beyond.wav", -justBeyond), -justBeyond, false},
        {floatWav("NaN.wav", std::numeric_limits<float>::quiet_NaN()), 0.0f, false},
        {floatWav("Infinity.wav", std::numeric_limits<float>::infinity()), 0.0f, false},
        {floatWav("Minus Sixteen.wav", -16.0f), -16.0f, true},
        {floatWav("Just Under.wav", 15.99f), 15.99f, true},
    };

    const auto good = wav("good.wav", 20000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file.getFileName());
        const auto path = c.file.getFullPathName();
        // Reloads the good sample first, so each refusal is checked against a known earlier sound.
        ASSERT_TRUE(processor.setCustomSample(good.getFullPathName()));

        const auto picked = processor.setCustomSample(path);
        if (c.plays)
        {
            EXPECT_TRUE(picked.wasOk()) << picked.getErrorMessage();
            // A value up to 16.0 in magnitude is kept exactly as written, not clipped.
            EXPECT_EQ(sound(6, kCustom)->data.getSample(0, kSpikeAt), c.spike);
        }
        else
        {
            EXPECT_EQ(picked.getErrorMessage(),
                      "\"" + c.file.getFileName() +
                          "\" holds samples far beyond full scale, so it cannot be a recording");
            EXPECT_EQ(processor.getCustomSamplePath(), good.getFullPathName());
            EXPECT_EQ(sound(6, kCustom)->length, 20000);
        }

        // Restoring a state that names the file keeps the path even when the file is refused. The
        // custom column is then left without sounds, so it renders silence.
        restoreState(processor, stateNamingSample(path));
        EXPECT_EQ(processor.getCustomSamplePath(), path);
        EXPECT_EQ(processor.synths[6][kCustom]->getNumSounds(),
                  c.plays ? PlaudixProcessor::kNumPositions : 0);
        if (c.plays)
            EXPECT_GT(renderCustomHit(), 0.1f);
        else
            EXPECT_LT(renderCustomHit(), 1.0e-6f);
    }
}

TEST_F(SamplesTest, HeaderClaimingMoreDataThanTheFileHoldsReadsOnlyWhatIsThere)
{
    // The header states a gigabyte of audio; the file holds 1000 frames.
    const auto file =
        writeCraftedWav(dataFolder.getRoot().getChildFile("liar.wav"), 1, 44100, 0x40000000u, 1000);
    ASSERT_TRUE(processor.setCustomSample(file.getFullPathName()));
    // The file's byte size, at two bytes per mono frame, bounds what could be decoded: 44 header
    // bytes plus 2000 data bytes give 1022.
    const int fileFrames = static_cast<int>(file.getSize() / 2);
    EXPECT_LE(sound(6, kCustom)->length, fileFrames);
    // The decoded buffer may add only the guard samples beyond that bound.
    EXPECT_LE(sound(6, kCustom)->data.getNumSamples(), fileFrames + tavir::ClapSound::kGuardSamples);
    const auto out = render(processor, 10, noteOn(60));
    EXPECT_TRUE(signal_helpers::allFinite(out.getReadPointer(0), out.getNumSamples()));
}

TEST_F(SamplesTest, LoadCustomSampleEmptiesTheColumnWhenTheFileIsMissing)
{
    ASSERT_TRUE(processor.setCustomSample(wav("gone.wav", 4000).getFullPathName()));
    dataFolder.getRoot().getChildFile("gone.wav").deleteFile();
    // loadCustomSample reads again from the stored path. With the file deleted it fails, empties
    // the column and leaves no reader.
    EXPECT_FALSE(processor.loadCustomSample());
    EXPECT_EQ(processor.synths[6][kCustom]->getNumSounds(), 0);
    EXPECT_EQ(processor.sampleReaders[0][kCustom], nullptr);
}

TEST_F(SamplesTest, UnloadingTheCustomSampleSilencesTheCustomSource)
{
    ASSERT_TRUE(processor.setCustomSample(wav("custom.wav", 20000).getFullPathName()));
    // Clearing empties the path but leaves rendering on the custom column, so the custom source
    // plays nothing.
    processor.clearCustomSample();
    EXPECT_TRUE(processor.customSamplePath.isEmpty());
    EXPECT_EQ(processor.renderColumn.load(), kCustom);
    EXPECT_LT(renderCustomHit(), 1.0e-6f);
}

TEST_F(SamplesTest, ProcessingRunsAgainAfterEveryLoader)
{
    // Each loader must leave processing resumed, including one given a missing file and the
    // built-in reload; their return values are not checked here.
    processor.setCustomSample(wav("custom.wav", 4000).getFullPathName());
    EXPECT_FALSE(processor.isSuspended());
    processor.setCustomSample("/nonexistent/file.wav");
    EXPECT_FALSE(processor.isSuspended());
    processor.clearCustomSample();
    EXPECT_FALSE(processor.isSuspended());
    processor.load909Samples();
    EXPECT_FALSE(processor.isSuspended());
}
} // namespace
