#pragma once

#include "GlobalSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The maker's framework processor: the answers every product gives the host, the settings record,
// the preset and lock state and the interface settings that outlive the editor.
class TavirProcessor : public virtual juce::AudioProcessor
{
public:
    static constexpr int kDefaultUiRefreshIntervalMs = 55;
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr int kDefaultBlockSize = 256;

    // displayName is the name the host shows. The settings record takes both of its names (product
    // and maker, without spaces) from tavir::GlobalSettings itself, so makerName is not kept.
    TavirProcessor(const juce::String& displayName, const juce::String& makerName);
    ~TavirProcessor() override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    bool silenceInProducesSilenceOut() const override;
    double getTailLengthSeconds() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    bool hasEditor() const override;

    virtual void setBypass(bool shouldBeBypassed);

    // The current preset and the locks are read and written by the host's state calls on the
    // host's threads and by the window on the message thread; off the constructing thread, go
    // through these, which hold presetStateLock as the state calls do.
    juce::String getPresetName() const;
    void setPresetName(const juce::String& name);
    juce::StringArray getLockedParameters() const;
    juce::String getLockedParametersText() const;
    // Stores the names and their text (joined by kLockSeparator) together; returns the list's new
    // lockedParametersVersion.
    juce::uint32 setLockedParameters(const juce::StringArray& names);

    static constexpr const char* kLockSeparator = "|";

    const juce::String displayName;

    std::atomic<bool> bypassed{false};
    juce::String presetName;
    double windowScale = 1.0;
    float brightness = 0.0f;
    float contrast = 0.0f;
    juce::StringArray lockedParameters;
    juce::String randomLockText;
    juce::String lockedParametersText;
    // Guards presetName, lockedParameters, lockedParametersText and randomLockText.
    mutable juce::CriticalSection presetStateLock;
    // Moves on whenever the lock list is replaced (by the window or by a restored state), so that
    // an open window can tell when its padlocks no longer show the list.
    std::atomic<juce::uint32> lockedParametersVersion{0};
    // Written by prepareToPlay, read by the parameter dispatcher on any thread.
    std::atomic<double> sampleRate{kDefaultSampleRate};
    std::atomic<int> blockSize{kDefaultBlockSize};
    int uiRefreshIntervalMs = kDefaultUiRefreshIntervalMs;
    bool leftHandedMouse = false;
    bool accelerateGui = false;
    tavir::GlobalSettings globalSettings;
    juce::Random random;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirProcessor)
};
