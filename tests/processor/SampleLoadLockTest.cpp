// Loading a custom sample never makes the host's audio thread wait on the file: the files are read
// and decoded before the callback lock is taken, and the lock is held only to swap the sounds in.
#include "PresetTestFixture.h"

#include "PlaudixParameterLaws.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace preset_test;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 256;
// Far longer than any step here takes; only a thread that waits for another never gets there.
constexpr int kHangBoundMs = 10000;
// Far longer than a preset step takes when nothing holds it back.
constexpr int kRunThroughMs = 200;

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

    // The host's side of the parameters: told of each value the plug-in sets, on the setting thread.
    // It keeps who told it what, in the order it heard them.
    struct HostListener : juce::AudioProcessorListener
    {
        // Runs on the telling thread before the word is kept.
        std::function<void(int)> onEdit;

        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
        {
            if (onEdit)
                onEdit(index);
            const std::lock_guard<std::mutex> hold(heardLock);
            speakers.push_back(std::this_thread::get_id());
            lastHeard[index] = value;
        }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

        bool heardOf(const juce::AudioProcessorParameter& parameter)
        {
            const std::lock_guard<std::mutex> hold(heardLock);
            return lastHeard.count(parameter.getParameterIndex()) == 1;
        }

        // Every parameter the host heard of holds the value it heard last.
        void expectLastHeardValuesHeld(PlaudixProcessor& processor)
        {
            const std::lock_guard<std::mutex> hold(heardLock);
            for (const auto& [index, value] : lastHeard)
                EXPECT_EQ(value, processor.getParameters()[index]->getValue())
                    << "last heard of " << processor.getParameters()[index]->getName(50);
        }

        // How many words of the speaker the host heard after the first of another.
        long wordsAfterAnothers(std::thread::id speaker)
        {
            const std::lock_guard<std::mutex> hold(heardLock);
            const auto another = std::find_if(speakers.begin(), speakers.end(),
                                              [speaker](std::thread::id id) { return id != speaker; });
            return std::count(another, speakers.end(), speaker);
        }

    private:
        std::mutex heardLock;
        std::vector<std::thread::id> speakers;
        std::map<int, float> lastHeard;
    };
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
// its locks but the one that keeps restores apart, in the parameters' order: the host's audio
// thread does not wait for the host's own performEdit, and a host that saves its state from there
// finds nothing held.
TEST_F(SampleLoadLockTest, RestoringAndSteppingPresetsTellTheHostWithNoLockOfThePlugInHeld)
{
    const auto sample = sixSecondStereoWav("six.wav");
    ASSERT_TRUE(processor->setCustomSample(sample.getFullPathName()));
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    const auto preset = scratchFile("six.mvp");
    ASSERT_TRUE(processor->savePresetToFile(preset).wasOk());

    HostListener host;
    std::vector<int> edited;
    int editsUnderALock = 0;
    const juce::CriticalSection* const pluginLocks[] = {&processor->getCallbackLock(),
                                                        &processor->sampleAndExportLock,
                                                        &processor->stateLock, &processor->samplePathLock};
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

// A writer that sets a parameter while a restore or preset step tells the host of its values (a
// host's automation point, a knob) is not undone by it: the host last hears, of every parameter,
// the value it holds. The writer sets "Decay" on its own thread at the first word to the host,
// which waits for it.
TEST_F(SampleLoadLockTest, TheHostLastHearsWhatEachParameterHoldsWhenAWriterCutsIntoARestore)
{
    constexpr float kRestoredDecay = 1.0f;
    constexpr float kWrittenDecay = 0.25f;
    setValue(*processor, "Decay", kRestoredDecay);
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    const auto preset = scratchFile("decay.mvp");
    ASSERT_TRUE(processor->savePresetToFile(preset).wasOk());
    auto& decay = parameter(*processor, "Decay");

    const struct
    {
        const char* action;
        std::function<void()> apply;
    } actions[] = {
        {"restored", [&] { restoreState(*processor, state); }},
        {"preset step", [&] { processor->loadPresetFromFile(preset); }},
    };
    for (const auto& action : actions)
    {
        SCOPED_TRACE(action.action);
        setValue(*processor, "Decay", 0.5f);

        HostListener host;
        std::atomic<bool> cutIn{false};
        host.onEdit = [&](int)
        {
            if (!cutIn.exchange(true))
                std::async(std::launch::async, [&] { decay.setValueNotifyingHost(kWrittenDecay); })
                    .wait_for(std::chrono::milliseconds(kHangBoundMs));
        };
        processor->juce::AudioProcessor::addListener(&host);
        action.apply();
        processor->juce::AudioProcessor::removeListener(&host);

        EXPECT_NEAR(decay.getValue(), kWrittenDecay, 1.0e-6f) << "the writer came after the restored values";
        EXPECT_TRUE(host.heardOf(decay));
        host.expectLastHeardValuesHeld(*processor);
    }
}

// What another writer of the engine found of the state: the custom sample's path and the values of
// "Decay" and "Gain", each as far as that writer shows it.
struct SeenState
{
    juce::String sample;
    std::optional<float> decay;
    std::optional<float> gain;
};

bool isWhole(const SeenState& seen, const SeenState& state)
{
    const auto matches = [](std::optional<float> value, std::optional<float> whole)
    { return !value.has_value() || std::abs(*value - *whole) < 1.0e-3f; };
    return seen.sample == state.sample && matches(seen.decay, state.decay) && matches(seen.gain, state.gain);
}

std::string describe(const SeenState& seen)
{
    const auto value = [](std::optional<float> v) { return v ? juce::String(*v, 3) : juce::String("-"); };
    return ("sample \"" + seen.sample + "\", Decay " + value(seen.decay) + ", Gain " + value(seen.gain))
        .toStdString();
}

SeenState stateOf(PlaudixProcessor& processor)
{
    return {processor.getCustomSamplePath(), valueOf(processor, "Decay"), valueOf(processor, "Gain")};
}

// A restore is one step for every other writer of the engine: an export, a preset step, the host's
// prepareToPlay and the host's save, each started on its own thread at the restore's first word to
// the host, see the state before the restore whole or the restored one whole, never the new sample
// with the old values. Each is waited for there, so that it runs at that point; a preset step,
// which must wait for the restore to end, is only given the time to run through. The host hears
// every word of the restore before any of another writer, and last, of each parameter, the value
// it holds.
TEST_F(SampleLoadLockTest, WritersStartedInsideARestoreSeeTheOldStateOrTheNewWhole)
{
    const auto newSample = plaudix::test::writeDecayingToneWav(scratchFile("new.wav"), 4410, kRate, 1);
    const auto exportTarget = scratchFile("inside.wav");
    const auto oldPreset = scratchFile("old.mvp");

    // The old state has no sample, Decay 0 and unity gain; the new one a sample, Decay 1 and a
    // quarter of the gain. An export lasts one second plus Decay, and plays only the sample. The new
    // state locks "Tone Freq", the first value the host hears of: a preset step leaves it alone, so
    // the listener lock that JUCE holds while the host hears of it does not hold the step back.
    const SeenState oldState{{}, 0.0f, 0.71f};
    const SeenState newState{newSample.getFullPathName(), 1.0f, 0.355f};
    juce::MemoryBlock savedOld, savedNew;
    processor->clearCustomSample();
    setValue(*processor, "Source", 0.0f);
    setValue(*processor, "Decay", *oldState.decay);
    setValue(*processor, "Gain", *oldState.gain);
    processor->getStateInformation(savedOld);
    ASSERT_TRUE(processor->savePresetToFile(oldPreset).wasOk());
    ASSERT_TRUE(processor->setCustomSample(newState.sample));
    setValue(*processor, "Decay", *newState.decay);
    setValue(*processor, "Gain", *newState.gain);
    processor->setLockedParameters({"Tone Freq"});
    processor->getStateInformation(savedNew);

    using Finish = std::function<SeenState()>;
    const auto waitedFor = [](auto&& work)
    {
        auto done = std::async(std::launch::async, std::forward<decltype(work)>(work)).share();
        done.wait_for(std::chrono::milliseconds(kHangBoundMs));
        return Finish([done] { return done.get(); });
    };
    const struct
    {
        const char* writer;
        std::function<Finish(PlaudixProcessor&)> startInside;
    } writers[] = {
        {"an export",
         [&](PlaudixProcessor& restored)
         {
             return waitedFor(
                 [&restored, &exportTarget, &newState]
                 {
                     EXPECT_TRUE(restored.startExport(exportTarget, {}));
                     restored.waitForThreadToExit(-1);
                     const auto audio = plaudix::test::readWavFile(exportTarget);
                     const bool sounds =
                         audio.getNumSamples() > 0 && audio.getMagnitude(0, audio.getNumSamples()) > 1.0e-4f;
                     return SeenState{sounds ? newState.sample : juce::String(),
                                      static_cast<float>(audio.getNumSamples() / kRate - 1.0), std::nullopt};
                 });
         }},
        {"a preset step on another thread",
         [&](PlaudixProcessor& restored)
         {
             auto done =
                 std::async(std::launch::async, [&] { restored.loadPresetFromFile(oldPreset); }).share();
             done.wait_for(std::chrono::milliseconds(kRunThroughMs));
             return Finish(
                 [done, &restored]
                 {
                     done.wait();
                     return stateOf(restored);
                 });
         }},
        {"prepareToPlay on another thread",
         [&](PlaudixProcessor& restored)
         {
             return waitedFor(
                 [&restored]
                 {
                     // It puts the output gain at once where the Gain it finds says, beside
                     // the sample in place.
                     restored.prepareToPlay(48000.0, kBlock);
                     return SeenState{
                         restored.getCustomSamplePath(), std::nullopt,
                         PlaudixParameterLaws::outputGainPosition(restored.gainSmoother.getCurrentValue())};
                 });
         }},
        {"a save on another thread",
         [&](PlaudixProcessor& restored)
         {
             return waitedFor(
                 [&restored]
                 {
                     juce::MemoryBlock saved;
                     restored.getStateInformation(saved);
                     const auto element = juce::AudioProcessor::getXmlFromBinary(
                         saved.getData(), static_cast<int>(saved.getSize()));
                     if (element == nullptr)
                         return SeenState{"(no state)", std::nullopt, std::nullopt};
                     return SeenState{element->getStringAttribute("WaveFile"),
                                      static_cast<float>(element->getDoubleAttribute("Decay")),
                                      static_cast<float>(element->getDoubleAttribute("Gain"))};
                 });
         }},
    };

    for (const auto& writer : writers)
    {
        SCOPED_TRACE(writer.writer);
        const auto restored = createProcessor();
        restored->prepareToPlay(kRate, kBlock);
        restoreState(*restored, savedOld);

        HostListener host;
        std::atomic<bool> started{false};
        Finish finish;
        host.onEdit = [&](int)
        {
            if (!started.exchange(true))
                finish = writer.startInside(*restored);
        };
        restored->juce::AudioProcessor::addListener(&host);
        restoreState(*restored, savedNew);
        ASSERT_TRUE(finish) << "the host was told of nothing";
        const SeenState seen = finish();
        const SeenState end = stateOf(*restored);
        restored->juce::AudioProcessor::removeListener(&host);

        EXPECT_TRUE(isWhole(seen, oldState) || isWhole(seen, newState)) << "saw " << describe(seen);
        EXPECT_TRUE(isWhole(end, oldState) || isWhole(end, newState)) << "ended with " << describe(end);
        EXPECT_EQ(host.wordsAfterAnothers(std::this_thread::get_id()), 0)
            << "words of the restore heard after another writer's";
        host.expectLastHeardValuesHeld(*restored);
    }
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
