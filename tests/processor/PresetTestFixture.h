#pragma once

#include "MessagePump.h"
#include "WindowManagerAtoms.h"

#include "DataFolders.h"
#include "GlobalSettings.h"
#include "ProcessorFixture.h"
#include "SignalHelpers.h"
#include "WavFiles.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace preset_test
{
// Runs before JUCE starts, so message boxes can open on a bare virtual display.
inline const bool windowManagerAtomsInterned = plaudix::test::internWindowManagerAtoms();

// Whether processing is suspended, read as the client layer reads it: under the callback lock,
// which every change of the flag holds, so that a test may poll it while another thread (an
// export) changes it.
inline bool isSuspendedNow(juce::AudioProcessor& processor)
{
    const juce::ScopedLock lock(processor.getCallbackLock());
    return processor.isSuspended();
}

// The parameters' names in host order, with the defaults the processor starts with when there is
// no Init preset.
struct ParameterDefault
{
    const char* name;
    float normalised;
};

inline constexpr ParameterDefault kDefaults[] = {{"Tone Freq", 0.0f},
                                                 {"Tone Gain", 0.0f},
                                                 {"Decay", 0.5f},
                                                 {"Repetitions Amount", 0.5f},
                                                 {"Repetitions Rate", 0.3319f},
                                                 {"Randomness", 0.1f},
                                                 {"Reverb", 0.05f},
                                                 {"Gain", 0.71f},
                                                 {"Source", 1.0f},
                                                 {"Bypass", 0.0f}};

inline juce::AudioProcessorParameter& parameter(PlaudixProcessor& processor, const juce::String& name)
{
    for (auto* candidate : processor.getParameters())
        if (candidate->getName(50) == name)
            return *candidate;

    ADD_FAILURE() << "no parameter " << name;
    return *processor.getParameters().getFirst();
}

inline float valueOf(PlaudixProcessor& processor, const juce::String& name)
{
    return parameter(processor, name).getValue();
}

inline void setValue(PlaudixProcessor& processor, const juce::String& name, float value)
{
    parameter(processor, name).setValueNotifyingHost(value);
}

inline std::vector<float> allValues(PlaudixProcessor& processor)
{
    std::vector<float> values;
    for (auto* candidate : processor.getParameters())
        values.push_back(candidate->getValue());
    return values;
}

// Runs every message that is already waiting, including those the ones run here post.
inline void pumpMessages()
{
    for (int round = 0; round < 50; ++round)
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        juce::Thread::sleep(2);
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            return;
    }
}

inline int numModalComponents()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

inline juce::AlertWindow* topAlertWindow()
{
    if (numModalComponents() == 0)
        return nullptr;
    return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
}

// Clicks the button of a message box that carries the given text.
inline void clickButton(juce::Component& box, const juce::String& text)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == text)
        {
            button->triggerClick();
            return;
        }
    ADD_FAILURE() << "no button " << text;
}

// Answers and closes every open modal window with the given result.
inline void dismissModalWindows(int result)
{
    while (auto* modal = numModalComponents() > 0
                             ? juce::ModalComponentManager::getInstance()->getModalComponent(0)
                             : nullptr)
    {
        modal->exitModalState(result);
        pumpMessages();
    }
}

// A short mono burst at 44.1 kHz: a 3 kHz tone of the given length, then silence.
inline bool writeBurstWav(const juce::File& file, int burstSamples, int totalSamples)
{
    constexpr double kBurstRate = 44100.0;
    auto burst = signal_helpers::sine(burstSamples, 3000.0, kBurstRate, 0.5f);
    burst.resize(static_cast<size_t>(totalSamples), 0.0f);
    return plaudix::test::writeWavFile(file, burst, kBurstRate);
}

inline juce::File fixture(const juce::String& name)
{
    return juce::File(PLAUDIX_TEST_FIXTURES_DIR).getChildFile("presets").getChildFile(name);
}

// Every test gets its own data folder (so the Init preset and the settings files are its own), the
// news feed switched off, and a fresh processor; question boxes left open are answered with Cancel.
class PresetTest : public testing::Test, protected plaudix::test::ProcessorFixture
{
protected:
    void SetUp() override { processor = createProcessor(); }

    void TearDown() override
    {
        processor.reset();
        dismissModalWindows(0);
    }

    juce::File presetsFolder() const
    {
        tavir::GlobalSettings settings;
        return tavir::getPresetsFolder(settings);
    }

    juce::File scratchFile(const juce::String& name) const { return dataFolder.getRoot().getChildFile(name); }

    std::unique_ptr<PlaudixProcessor> processor;
};
} // namespace preset_test
