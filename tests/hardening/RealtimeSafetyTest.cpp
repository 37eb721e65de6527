#include "AllocationCounter.h"
#include "ClapSound.h"
#include "HostEmulation.h"
#include "ProcessorFixture.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <memory>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kMaxBlock = 512;
// What JUCE's VST3 wrapper reserves for a block's MIDI, so that adding events never reallocates.
constexpr size_t kMidiReserveBytes = 2048;

// What a stretch of audio-thread work asked of the heap.
struct HeapCalls
{
    size_t allocations = 0;
    size_t frees = 0;

    HeapCalls& operator+=(const HeapCalls& other)
    {
        allocations += other.allocations;
        frees += other.frees;
        return *this;
    }
    bool operator==(const HeapCalls& other) const
    {
        return allocations == other.allocations && frees == other.frees;
    }
    friend std::ostream& operator<<(std::ostream& out, const HeapCalls& calls)
    {
        return out << calls.allocations << " allocations, " << calls.frees << " frees";
    }
};
const HeapCalls kNoHeapCalls;

// Drives one prepared processor as a host's audio thread would and counts what that thread
// allocates. The editor's pads, option toggles and sample loading stay on the test's own side
// (message-thread work); parameter automation arrives on the audio thread, as VST3 hosts deliver it.
class RealtimeSafetyTest : public testing::Test, protected plaudix::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        processor = createProcessor();
        sample = plaudix::test::writeDecayingToneWav(dataFolder.getRoot().getChildFile("custom.wav"), 12000,
                                                     kSampleRate, 2);
        ASSERT_TRUE(processor->setCustomSample(sample.getFullPathName()));
        prepare(kSampleRate, kMaxBlock);
    }

    void prepare(double sampleRate, int maxBlock)
    {
        processor->prepareToPlay(sampleRate, maxBlock);
        buffer.setSize(processor->getTotalNumOutputChannels(), maxBlock);
        midi.ensureSize(kMidiReserveBytes);
    }

    // One block of numSamples with an optional note-on at its start.
    void block(int numSamples, int noteOn = -1, float velocity = 0.8f)
    {
        if (noteOn >= 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, noteOn, velocity), 0);

        buffer.setSize(buffer.getNumChannels(), numSamples, false, false, true);
        hardening::processBlockAsHost(*processor, buffer, midi);
        midi.clear();
    }

    static HeapCalls heapCallsWhile(const std::function<void()>& audioThreadWork)
    {
        hardening::AllocationCounter::beginCountingOnThisThread();
        audioThreadWork();
        HeapCalls calls;
        calls.allocations = hardening::AllocationCounter::endCountingOnThisThread();
        calls.frees = hardening::AllocationCounter::freesCounted();
        return calls;
    }

    juce::File sample;
    std::unique_ptr<PlaudixProcessor> processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

// Guards the guard: were the counter blind, every zero below would pass vacuously.
TEST_F(RealtimeSafetyTest, CounterSeesJuceBuffersOperatorNewAndTheirFrees)
{
    const std::function<void()> heapWork[] = {
        [] { juce::AudioBuffer<float> grown(2, 4096); },
        []
        {
            // volatile, so the compiler cannot elide the pair of new and delete.
            int* volatile escaped = new int(1);
            delete escaped;
        },
        []
        {
            juce::MidiBuffer events;
            events.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
        },
        // A sound, as a voice frees one when it holds the last reference.
        [this]
        {
            juce::SynthesiserSound::Ptr sound(new tavir::ClapSound(
                "clap1", *processor->sampleReaders[0][PlaudixProcessor::kColumn909], {}, 60, 1.0));
        }};
    for (const auto& work : heapWork)
    {
        const auto calls = heapCallsWhile(work);
        EXPECT_GE(calls.allocations, 1u);
        EXPECT_GE(calls.frees, 1u);
    }
}

TEST_F(RealtimeSafetyTest, EveryParameterSweptOverItsRangeWhilePlayingAllocatesOrFreesNothing)
{
    for (auto* parameter : processor->getParameters())
    {
        const auto calls = heapCallsWhile(
            [&]
            {
                for (int step = 0; step <= 20; ++step)
                {
                    // Host automation: the value arrives on the audio thread just before the block.
                    parameter->setValue(static_cast<float>(step) / 20.0f);
                    block(kMaxBlock, step % 3 == 0 ? 48 + step : -1, static_cast<float>(step + 1) / 21.0f);
                }
                parameter->setValue(parameter->getDefaultValue());
                block(kMaxBlock);
            });

        EXPECT_EQ(calls, kNoHeapCalls) << "while automating " << parameter->getName(50);
    }
}

TEST_F(RealtimeSafetyTest, SourceChangesOptionTogglesAndPadNotesAllocateOrFreeNothingOnTheAudioThread)
{
    auto* source = processor->getParameters()[8];
    ASSERT_EQ(source->getName(50), "Source");
    const float sourceValues[] = {0.0f, 0.4f, 0.6f, 1.0f}; // custom, hand-recorded, 909, 808

    HeapCalls calls;
    for (int round = 0; round < 8; ++round)
    {
        // Message-thread side: options from the menu and a click on a pad.
        processor->setTuned(round % 2 == 0);
        processor->setVelocity(round % 3 == 0);
        processor->setDynamicCurve(round % 3);
        processor->setOneShot(round % 4 < 2);
        processor->setRoundRobin(round % 2 == 1);
        processor->limiter = round % 2 == 0;
        processor->keyboardState.noteOn(1, 50 + round, 0.5f);

        calls += heapCallsWhile(
            [&]
            {
                for (const float value : sourceValues)
                {
                    source->setValue(value);
                    block(kMaxBlock, 60 + round);
                    block(kMaxBlock);
                }
            });
    }

    EXPECT_EQ(calls, kNoHeapCalls);
}

TEST_F(RealtimeSafetyTest, ShorterBlocksMonoOutputAndANewRateAllocateOrFreeNothing)
{
    const int blockSizes[] = {1, 17, 256, 511, kMaxBlock};

    const auto playEveryBlockSize = [&]
    {
        return heapCallsWhile(
            [&]
            {
                for (const int numSamples : blockSizes)
                    for (int repeat = 0; repeat < 4; ++repeat)
                        block(numSamples, repeat == 0 ? 64 : -1);
            });
    };

    EXPECT_EQ(playEveryBlockSize(), kNoHeapCalls) << "stereo";

    auto layout = processor->getBusesLayout();
    layout.getMainOutputChannelSet() = juce::AudioChannelSet::mono();
    ASSERT_TRUE(processor->setBusesLayout(layout));
    prepare(kSampleRate, kMaxBlock);
    EXPECT_EQ(playEveryBlockSize(), kNoHeapCalls) << "mono";

    layout.getMainOutputChannelSet() = juce::AudioChannelSet::stereo();
    ASSERT_TRUE(processor->setBusesLayout(layout));
    prepare(96000.0, kMaxBlock);
    EXPECT_EQ(playEveryBlockSize(), kNoHeapCalls) << "stereo at 96 kHz";
}

TEST_F(RealtimeSafetyTest, SkippingSilenceAndWakingFromItAllocateOrFreeNothing)
{
    constexpr int kTenSecondsOfBlocks = static_cast<int>(10.0 * kSampleRate) / kMaxBlock;
    auto* gain = processor->getParameters()[7];
    auto* toneFreq = processor->getParameters()[0];
    ASSERT_EQ(gain->getName(50), "Gain");
    ASSERT_EQ(toneFreq->getName(50), "Tone Freq");

    int skippedBlocks = 0;
    const auto renderUntilSkipping = [&]
    {
        for (int b = 0; b < kTenSecondsOfBlocks && !processor->skippingSilence.load(); ++b)
            block(kMaxBlock);
    };
    const auto calls = heapCallsWhile(
        [&]
        {
            for (int round = 0; round < 3; ++round)
            {
                block(kMaxBlock, 60 + round);
                renderUntilSkipping();
                // Automation ramps move on while the blocks are skipped; short blocks too.
                gain->setValue(round % 2 == 0 ? 0.3f : 0.9f);
                toneFreq->setValue(round % 2 == 0 ? 0.8f : 0.1f);
                for (const int numSamples : {kMaxBlock, 1, 17, kMaxBlock})
                {
                    block(numSamples);
                    skippedBlocks += processor->skippingSilence.load() ? 1 : 0;
                }
            }
        });

    EXPECT_EQ(calls, kNoHeapCalls);
    EXPECT_EQ(skippedBlocks, 12);
}
// Hosts may reset on their audio thread (JUCE's VST3 wrapper does when the host stops processing),
// where the claps it stops let go of their sounds: here one of a custom sample replaced meanwhile,
// which only the claps and the pool of retired sounds still hold.
TEST_F(RealtimeSafetyTest, AResetWhileClapsSoundAllocatesOrFreesNothingOnTheAudioThread)
{
    const auto other = plaudix::test::writeDecayingToneWav(dataFolder.getRoot().getChildFile("other.wav"),
                                                           12000, kSampleRate, 2);
    block(kMaxBlock, 60);
    ASSERT_GT(buffer.getMagnitude(0, kMaxBlock), 0.01f) << "a clap sounds";
    ASSERT_TRUE(processor->setCustomSample(other.getFullPathName()).wasOk());

    const auto calls = heapCallsWhile(
        [&]
        {
            processor->reset();
            block(kMaxBlock);
            block(kMaxBlock, 62);
            processor->reset();
            block(kMaxBlock);
        });

    EXPECT_EQ(calls, kNoHeapCalls);
    EXPECT_LT(buffer.getMagnitude(0, kMaxBlock), 1.0e-6f) << "nothing sounds after the reset";
    EXPECT_EQ(processor->retiredSounds.releaseUnused(), 0)
        << "the stopped claps let go of the replaced sound";
}

// The last line of defence runs on the audio thread: a block that comes out non-finite goes to the
// host as silence while every voice stops and the filters and the reverb are cleared.
TEST_F(RealtimeSafetyTest, ANonFiniteBlockAndTheCleanStartAfterItAllocateOrFreeNothing)
{
    block(kMaxBlock, 60);
    block(kMaxBlock, 62);
    const auto calls = heapCallsWhile(
        [&]
        {
            processor->masterFilter.z1[0] = std::numeric_limits<double>::quiet_NaN();
            block(kMaxBlock);
            block(kMaxBlock, 64);
            block(kMaxBlock);
        });

    EXPECT_EQ(calls, kNoHeapCalls);
    EXPECT_GT(buffer.getMagnitude(0, kMaxBlock), 0.01f) << "a clap sounds again";
}

// A clap of the custom sample still sounds when the sample is replaced (on the message thread, or
// on the host's for a state): its voices then hold the last references to the old sound, which
// must not be freed by the audio thread when the next note ends the clap.
TEST_F(RealtimeSafetyTest, CustomSampleReplacedWhileAClapOfItSoundsIsNeverFreedOnTheAudioThread)
{
    constexpr int kFourSecondsOfBlocks = static_cast<int>(4.0 * kSampleRate) / kMaxBlock;
    const auto folder = dataFolder.getRoot();
    const auto other =
        plaudix::test::writeDecayingToneWav(folder.getChildFile("other.wav"), 12000, kSampleRate, 2);
    auto element = processor->getPresetXML({});
    element.setAttribute("WaveFile", other.getFullPathName());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(element, state);
    const auto preset = folder.getChildFile("other.mvp");
    ASSERT_TRUE(element.writeTo(preset));

    const auto playAClapOf = [&](const juce::File& file)
    {
        ASSERT_TRUE(processor->setCustomSample(file.getFullPathName()).wasOk());
        block(kMaxBlock, 60);
        block(kMaxBlock);
        ASSERT_GT(buffer.getMagnitude(0, kMaxBlock), 0.01f) << "a clap of the custom sample sounds";
    };
    // The same note again ends every voice still playing it, whatever sound it plays.
    const auto playOnUntilTheClapsHaveEnded = [&]
    {
        block(kMaxBlock, 60);
        for (int b = 0; b < kFourSecondsOfBlocks; ++b)
            block(kMaxBlock);
    };

    struct Case
    {
        const char* replacement;
        std::function<void()> replace;
    };
    const Case cases[] = {
        {"a pick", [&] { EXPECT_TRUE(processor->setCustomSample(other.getFullPathName()).wasOk()); }},
        {"a state restore",
         [&] { processor->setStateInformation(state.getData(), static_cast<int>(state.getSize())); }},
        {"a preset step", [&] { processor->loadPresetFromFile(preset); }},
        {"an unload", [&] { processor->clearCustomSample(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.replacement);
        playAClapOf(sample);
        c.replace();
        EXPECT_EQ(heapCallsWhile(playOnUntilTheClapsHaveEnded), kNoHeapCalls);
    }

    playAClapOf(sample);
    playOnUntilTheClapsHaveEnded();
    EXPECT_EQ(processor->retiredSounds.releaseUnused(), 0)
        << "every replaced sound goes once nothing plays it";
}
} // namespace
