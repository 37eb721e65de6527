#include "AllocationCounter.h"
#include "HostEmulation.h"
#include "ProcessorFixture.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kMaxBlock = 512;
// What JUCE's VST3 wrapper reserves for a block's MIDI, so that adding events never reallocates.
constexpr size_t kMidiReserveBytes = 2048;

// Drives one prepared processor as a host's audio thread would and counts what that thread
// allocates. The editor's pads, option toggles and sample loading stay on the test's own side
// (message-thread work); parameter automation arrives on the audio thread, as VST3 hosts deliver it.
class RealtimeSafetyTest : public testing::Test, protected plaudix::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        processor = createProcessor();
        const auto sample = plaudix::test::writeDecayingToneWav(
            dataFolder.getRoot().getChildFile("custom.wav"), 12000, kSampleRate, 2);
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

    static size_t allocationsWhile(const std::function<void()>& audioThreadWork)
    {
        hardening::AllocationCounter::beginCountingOnThisThread();
        audioThreadWork();
        return hardening::AllocationCounter::endCountingOnThisThread();
    }

    std::unique_ptr<PlaudixProcessor> processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

// Guards the guard: were the counter blind, every zero below would pass vacuously.
TEST_F(RealtimeSafetyTest, CounterSeesJuceBuffersAndOperatorNew)
{
    EXPECT_GE(allocationsWhile([] { juce::AudioBuffer<float> grown(2, 4096); }), 1u);
    EXPECT_GE(allocationsWhile(
                  []
                  {
                      // volatile, so the compiler cannot elide the pair of new and delete.
                      int* volatile escaped = new int(1);
                      delete escaped;
                  }),
              1u);
    EXPECT_GE(allocationsWhile(
                  []
                  {
                      juce::MidiBuffer events;
                      events.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
                  }),
              1u);
}

TEST_F(RealtimeSafetyTest, EveryParameterSweptOverItsRangeWhilePlayingAllocatesNothing)
{
    for (auto* parameter : processor->getParameters())
    {
        const auto allocations = allocationsWhile(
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

        EXPECT_EQ(allocations, 0u) << "while automating " << parameter->getName(50);
    }
}

TEST_F(RealtimeSafetyTest, SourceChangesOptionTogglesAndPadNotesAllocateNothingOnTheAudioThread)
{
    auto* source = processor->getParameters()[8];
    ASSERT_EQ(source->getName(50), "Source");
    const float sourceValues[] = {0.0f, 0.4f, 0.6f, 1.0f}; // custom, hand-recorded, 909, 808

    size_t allocations = 0;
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

        allocations += allocationsWhile(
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

    EXPECT_EQ(allocations, 0u);
}

TEST_F(RealtimeSafetyTest, ShorterBlocksMonoOutputAndANewRateAllocateNothing)
{
    const int blockSizes[] = {1, 17, 256, 511, kMaxBlock};

    const auto playEveryBlockSize = [&]
    {
        return allocationsWhile(
            [&]
            {
                for (const int numSamples : blockSizes)
                    for (int repeat = 0; repeat < 4; ++repeat)
                        block(numSamples, repeat == 0 ? 64 : -1);
            });
    };

    EXPECT_EQ(playEveryBlockSize(), 0u) << "stereo";

    auto layout = processor->getBusesLayout();
    layout.getMainOutputChannelSet() = juce::AudioChannelSet::mono();
    ASSERT_TRUE(processor->setBusesLayout(layout));
    prepare(kSampleRate, kMaxBlock);
    EXPECT_EQ(playEveryBlockSize(), 0u) << "mono";

    layout.getMainOutputChannelSet() = juce::AudioChannelSet::stereo();
    ASSERT_TRUE(processor->setBusesLayout(layout));
    prepare(96000.0, kMaxBlock);
    EXPECT_EQ(playEveryBlockSize(), 0u) << "stereo at 96 kHz";
}

TEST_F(RealtimeSafetyTest, SkippingSilenceAndWakingFromItAllocateNothing)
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
    const auto allocations = allocationsWhile(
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

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(skippedBlocks, 12);
}
} // namespace
