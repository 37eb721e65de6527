// Loading a custom sample never makes the host's audio thread wait on the file: the files are read
// and decoded before the callback lock is taken, and the lock is held only to swap the sounds in.
#include "PresetTestFixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace preset_test;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 256;

class SampleLoadLockTest : public PresetTest
{
protected:
    // Whether another thread can take the lock now. It retries for a while: the audio thread below
    // holds the callback lock for a block at a time, a loader that reads under it for longer.
    static bool isFreeForAnotherThread(const juce::CriticalSection& lock)
    {
        return std::async(std::launch::async,
                          [&lock]
                          {
                              for (int attempt = 0; attempt < 400; ++attempt)
                              {
                                  if (lock.tryEnter())
                                  {
                                      lock.exit();
                                      return true;
                                  }
                                  std::this_thread::sleep_for(std::chrono::microseconds(250));
                              }
                              return false;
                          })
            .get();
    }

    juce::File sixSecondStereoWav(const juce::String& name)
    {
        return plaudix::test::writeDecayingToneWav(scratchFile(name), static_cast<int>(6.0 * kRate), kRate,
                                                   2);
    }
};

TEST_F(SampleLoadLockTest, PickingRestoringAndSteppingPresetsReadNoSampleUnderTheCallbackLock)
{
    processor->prepareToPlay(kRate, kBlock);
    const juce::File samples[] = {sixSecondStereoWav("six a.wav"), sixSecondStereoWav("six b.wav")};
    juce::MemoryBlock states[2];
    juce::File presets[2];
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(processor->setCustomSample(samples[i].getFullPathName()));
        processor->getStateInformation(states[i]);
        presets[i] = scratchFile("six " + juce::String(i) + ".mvp");
        ASSERT_TRUE(processor->savePresetToFile(presets[i]).wasOk());
    }

    int reads = 0;
    int readsUnderTheLock = 0;
    processor->onSampleRead = [&]
    {
        ++reads;
        if (!isFreeForAnotherThread(processor->getCallbackLock()))
            ++readsUnderTheLock;
    };

    // The host's audio thread: the callback lock every half millisecond, around a block.
    std::atomic<bool> stop{false};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, kBlock);
            juce::MidiBuffer midi;
            while (!stop.load())
            {
                {
                    const juce::ScopedLock lock(processor->getCallbackLock());
                    if (!processor->isSuspended())
                        processor->processBlock(buffer, midi);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });

    const struct
    {
        const char* action;
        std::function<void(int)> load;
    } actions[] = {
        {"picked", [&](int i) { EXPECT_TRUE(processor->setCustomSample(samples[i].getFullPathName())); }},
        {"restored", [&](int i)
         { processor->setStateInformation(states[i].getData(), static_cast<int>(states[i].getSize())); }},
        {"preset step", [&](int i) { processor->loadPresetFromFile(presets[i]); }},
    };
    for (const auto& action : actions)
    {
        SCOPED_TRACE(action.action);
        reads = 0;
        readsUnderTheLock = 0;
        for (int i = 0; i < 2; ++i)
        {
            action.load(i);
            EXPECT_EQ(processor->getCustomSamplePath(), samples[i].getFullPathName());
        }
        EXPECT_GT(reads, 0) << "the sample files were read";
        EXPECT_EQ(readsUnderTheLock, 0);
    }

    stop = true;
    audio.join();
    processor->onSampleRead = nullptr;
}

// A restore and a preset step tell the host of each value they set while the plug-in holds none of
// its locks, in the parameters' order: the host's audio thread does not wait for the host's own
// performEdit, and a host that saves its state from there finds nothing held.
TEST_F(SampleLoadLockTest, RestoringAndSteppingPresetsTellTheHostWithNoLockOfThePlugInHeld)
{
    const auto sample = sixSecondStereoWav("six.wav");
    ASSERT_TRUE(processor->setCustomSample(sample.getFullPathName()));
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    const auto preset = scratchFile("six.mvp");
    ASSERT_TRUE(processor->savePresetToFile(preset).wasOk());

    struct Host : juce::AudioProcessorListener
    {
        std::function<void(int)> onEdit;
        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
        {
            onEdit(index);
        }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    } host;
    std::vector<int> edited;
    int editsUnderALock = 0;
    const juce::CriticalSection* const pluginLocks[] = {
        &processor->getCallbackLock(), &processor->sampleAndExportLock, &processor->samplePathLock};
    host.onEdit = [&](int index)
    {
        edited.push_back(index);
        for (const auto* lock : pluginLocks)
            if (!isFreeForAnotherThread(*lock))
                ++editsUnderALock;
    };
    processor->juce::AudioProcessor::addListener(&host);

    const struct
    {
        const char* action;
        std::function<void()> apply;
        std::vector<int> expected;
    } actions[] = {
        {"restored",
         [&] { processor->setStateInformation(state.getData(), static_cast<int>(state.getSize())); },
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // A preset leaves the bypass alone.
        {"preset step", [&] { processor->loadPresetFromFile(preset); }, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& action : actions)
    {
        SCOPED_TRACE(action.action);
        edited.clear();
        editsUnderALock = 0;
        action.apply();
        EXPECT_EQ(edited, action.expected);
        EXPECT_EQ(editsUnderALock, 0);
        EXPECT_EQ(processor->getCustomSamplePath(), sample.getFullPathName());
    }
    processor->juce::AudioProcessor::removeListener(&host);
}

// The nine positions of the custom column play one sound: the file is read once per load, and
// held in memory once.
TEST_F(SampleLoadLockTest, CustomColumnReadsItsFileOnceAndSharesOneSound)
{
    const auto sample = sixSecondStereoWav("six.wav");
    int reads = 0;
    processor->onSampleRead = [&] { ++reads; };

    ASSERT_TRUE(processor->setCustomSample(sample.getFullPathName()));
    // Opened once, decoded once.
    EXPECT_EQ(reads, 2);

    constexpr int kCustom = PlaudixProcessor::kColumnCustom;
    auto& mainLayer = *processor->synths[PlaudixProcessor::kMainRow][kCustom];
    ASSERT_EQ(mainLayer.getNumSounds(), PlaudixProcessor::kNumPositions);
    for (int row = 0; row < PlaudixProcessor::kNumRows; ++row)
        for (int index = 0; index < processor->synths[row][kCustom]->getNumSounds(); ++index)
            EXPECT_EQ(processor->synths[row][kCustom]->getSound(index), mainLayer.getSound(0))
                << "row " << row << ", sound " << index;
    processor->onSampleRead = nullptr;
}
} // namespace
