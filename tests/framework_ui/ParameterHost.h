#pragma once

#include "TavirParameterBool.h"
#include "TavirParameterFloat.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace framework_ui_test
{
// A processor that holds nothing but a percent parameter and an on/off parameter of the
// framework's own classes, so that controls bind to real parameters attached to a processor
// (gestures and host notifications need one) without the product's processor behind them.
class ParameterHost : public juce::AudioProcessor
{
public:
    ParameterHost()
    {
        amount = new tavir::TavirParameterFloat(juce::ParameterID("Randomness", 1), 0, {},
                                                tavir::RangeTypes::percent, false, 0.1f, {0.0f, 1.0f});
        addParameter(amount);
        bypass = new tavir::TavirParameterBool(juce::ParameterID("Bypass", 1), 1, false, {},
                                               juce::StringArray{"off", "on"});
        addParameter(bypass);
    }

    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    tavir::TavirParameterFloat* amount = nullptr; // default 10%, texts "n%"
    tavir::TavirParameterBool* bypass = nullptr;  // default off, texts "off" / "on"
};
} // namespace framework_ui_test
