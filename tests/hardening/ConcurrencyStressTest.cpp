#include "DataFolders.h"
#include "HostEmulation.h"
#include "MessagePump.h"
#include "ParameterLock.h"
#include "PlaudixEditor.h"
#include "ProcessorFixture.h"
#include "WavFiles.h"
#include "WindowParts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using namespace plaudix::test;
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 256;
constexpr int kStressMilliseconds = 3000;

// Everything a host and a user do to one processor at once: the audio thread renders blocks with
// notes, an automation thread moves every parameter (as the host's automation does), a state
// thread saves and restores the state (as hosts do on their own threads), and the message thread
// works the open editor (knob drags, locks, preset steps, its refresh) while it loads presets,
// sets and clears the custom sample, sets the custom samples folder, starts exports and prepares
// and releases the processor as a host does. For the last two thirds no note is played, no export
// started and nothing prepared or released, so the render falls silent and skips
// blocks while the rest goes on.
// Built for ThreadSanitizer; elsewhere it checks that the output stays finite and nothing
// deadlocks.
class ConcurrencyStressTest : public testing::Test, protected plaudix::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        processor = createProcessor();
        processor->prepareToPlay(kSampleRate, kBlockSize);
    }

    void TearDown() override
    {
        editor.reset();
        plaudix::test::pumpMessagesFor(20);
        processor->stopThread(-1);
        processor.reset();
    }

    juce::File file(const juce::String& name) const { return dataFolder.getRoot().getChildFile(name); }

    std::unique_ptr<PlaudixProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST_F(ConcurrencyStressTest, AudioAutomationAndMessageThreadWorkRunTogetherCleanly)
{
    const auto shortSample = plaudix::test::writeDecayingToneWav(file("short.wav"), 4000, kSampleRate, 1);
    const auto stereoSample = plaudix::test::writeDecayingToneWav(file("stereo.wav"), 9000, 48000.0, 2);
    ASSERT_TRUE(processor->setCustomSample(shortSample.getFullPathName()));
    const auto presetA = file("a.mvp");
    ASSERT_TRUE(processor->savePresetToFile(presetA).wasOk());
    // A state whose custom sample has moved into the custom samples folder: restoring it reads the
    // folder, which the message thread sets meanwhile, as the folder chooser does.
    juce::MemoryBlock movedSampleState;
    {
        juce::MemoryBlock state;
        processor->getStateInformation(state);
        auto element =
            juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
        ASSERT_NE(element, nullptr);
        element->setAttribute("WaveFile", "/moved/away/" + shortSample.getFileName());
        juce::AudioProcessor::copyXmlToBinary(*element, movedSampleState);
    }
    const juce::File sampleFolders[] = {shortSample.getParentDirectory(), file("other samples")};
    ASSERT_TRUE(sampleFolders[1].createDirectory());
    ASSERT_TRUE(shortSample.copyFileTo(sampleFolders[1].getChildFile(shortSample.getFileName())));
    processor->setCustomSamplesFolder(sampleFolders[0].getFullPathName());
    processor->clearCustomSample();
    const auto presetB = file("b.mvp");
    ASSERT_TRUE(processor->savePresetToFile(presetB).wasOk());

    std::atomic<bool> stop{false};
    std::atomic<bool> playing{true};
    std::atomic<int> nonFiniteBlocks{0};
    std::atomic<int> blocksRendered{0};
    std::atomic<int> blocksSkipped{0};

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, kBlockSize);
            juce::MidiBuffer midi;
            midi.ensureSize(2048);
            for (int blockIndex = 0; !stop.load(); ++blockIndex)
            {
                if (playing.load())
                {
                    if (blockIndex % 4 == 0)
                        midi.addEvent(juce::MidiMessage::noteOn(1, 40 + blockIndex % 50, 0.9f),
                                      blockIndex % kBlockSize);
                    if (blockIndex % 7 == 0)
                        midi.addEvent(juce::MidiMessage::noteOff(1, 40 + (blockIndex - 4) % 50), 10);
                    if (blockIndex % 97 == 0)
                        midi.addEvent(juce::MidiMessage::allNotesOff(1), 100);
                }

                const bool wasSkipping = processor->skippingSilence.load();
                hardening::processBlockAsHost(*processor, buffer, midi);
                midi.clear();
                if (wasSkipping && processor->skippingSilence.load())
                    blocksSkipped.fetch_add(1);

                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < kBlockSize; ++i)
                        if (!std::isfinite(buffer.getSample(channel, i)))
                        {
                            nonFiniteBlocks.fetch_add(1);
                            channel = buffer.getNumChannels();
                            break;
                        }

                blocksRendered.fetch_add(1);
            }
        });

    std::thread automation(
        [&]
        {
            juce::Random random(1234);
            const auto parameters = processor->getParameters();
            while (!stop.load())
            {
                auto* parameter = parameters[random.nextInt(parameters.size())];
                if (random.nextBool())
                {
                    parameter->beginChangeGesture();
                    parameter->setValueNotifyingHost(random.nextFloat());
                    parameter->endChangeGesture();
                }
                else
                {
                    parameter->setValue(random.nextFloat());
                }
                // Keep the plug-in mostly audible: bypass only now and then.
                if (parameter->getName(50) == "Bypass" && random.nextInt(4) != 0)
                    parameter->setValue(0.0f);
                std::this_thread::yield();
            }
        });

    std::thread stateThread(
        [&]
        {
            juce::MemoryBlock state;
            for (int round = 0; !stop.load(); ++round)
            {
                if (round % 8 == 5)
                    processor->reset();
                else if (round % 4 == 3)
                    processor->setStateInformation(movedSampleState.getData(),
                                                   static_cast<int>(movedSampleState.getSize()));
                else if (round % 2 == 0)
                    processor->getStateInformation(state);
                else if (state.getSize() > 0)
                    processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });

    // The message thread: this test's own thread, as JUCE's message manager lives here.
    editor.reset(processor->createEditorIfNeeded());
    auto* window = dynamic_cast<PlaudixEditor&>(*editor).window.get();
    ASSERT_NE(window, nullptr);
    // The preset box steps through the presets folder.
    const auto presetsFolder = tavir::getPresetsFolder(processor->globalSettings);
    ASSERT_TRUE(presetsFolder.createDirectory());
    ASSERT_TRUE(presetA.copyFileTo(presetsFolder.getChildFile("A.mvp")));
    ASSERT_TRUE(presetB.copyFileTo(presetsFolder.getChildFile("B.mvp")));
    presetBoxOf(*window).rebuildMenu(false);
    presetBoxOf(*window).setPreset(presetsFolder.getChildFile("A.mvp").getFullPathName(), false, false);
    const auto deadline = juce::Time::getMillisecondCounter() + kStressMilliseconds;
    for (int step = 0; juce::Time::getMillisecondCounter() < deadline; ++step)
    {
        if (juce::Time::getMillisecondCounter() + kStressMilliseconds * 2 / 3 > deadline)
            playing = false;
        switch (step % 8)
        {
        case 0:
        {
            // A knob dragged by the user: one gesture with a few values.
            auto* knob = knobsOf(*window)[step % knobsOf(*window).size()];
            window->sliderDragStarted(knob);
            for (int i = 0; i < 3; ++i)
                knob->setValue(static_cast<double>((step + i) % 10) / 10.0, juce::sendNotificationSync);
            window->sliderDragEnded(knob);
            break;
        }
        case 1:
            window->actionListenerCallback(step % 16 == 1 ? tavir::ParameterLock::lockAllMessage
                                                          : tavir::ParameterLock::unlockAllMessage);
            tavir::TavirKnob::handleMenuResult(tavir::ParameterLock::lockId, &knobOf(*window, "Decay"));
            break;
        case 2:
            processor->loadPresetFromFile(presetA);
            break;
        case 3:
            processor->setCustomSample((step % 16 == 3 ? stereoSample : shortSample).getFullPathName());
            break;
        case 4:
            // The preset box's next and previous, as the top bar's buttons step it.
            if (step % 16 == 4)
                presetBoxOf(*window).nextPreset();
            else
                presetBoxOf(*window).previousPreset();
            break;
        case 5:
            processor->clearCustomSample();
            processor->setCustomSamplesFolder(sampleFolders[step % 16 == 5 ? 1 : 0].getFullPathName());
            window->scanCustomSampleFolder();
            break;
        case 6:
            // What the options menu does once its chooser returns a file, export running or not;
            // then the host prepares again or releases, as hosts do when their settings change,
            // while that export may still render.
            if (playing)
            {
                processor->startExport(file("bounce" + juce::String(step % 3) + ".wav"), {});
                if (step % 16 == 6)
                    processor->prepareToPlay(step % 32 == 6 ? 48000.0 : kSampleRate, kBlockSize);
                else
                    processor->releaseResources();
            }
            break;
        case 7:
            processor->setTuned(step % 16 == 7);
            processor->setOneShot(step % 24 != 7);
            processor->limiter = !processor->limiter;
            if (playing)
                processor->keyboardState.noteOn(1, 60, 0.7f);
            break;
        }
        // The editor's refresh, the knobs' action messages and the preset box's changes.
        plaudix::test::pumpMessagesFor(1);
    }

    stop = true;
    audio.join();
    automation.join();
    stateThread.join();
    processor->stopThread(-1);

    EXPECT_GT(blocksRendered.load(), 0);
    EXPECT_GT(blocksSkipped.load(), 0);
    EXPECT_EQ(nonFiniteBlocks.load(), 0);
}
} // namespace
