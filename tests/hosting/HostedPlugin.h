#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

// One instance of a built VST3 plug-in, created through JUCE's VST3 host and driven the way a DAW
// drives it: creation, bus layout, prepare and state on the message thread, then blocks of audio
// with MIDI. Parameters are looked up by the plug-in's own IDs, which the VST3 layer turns into
// numeric parameter IDs.
class HostedPlugin
{
public:
    // The plug-in bundle this build produced.
    static juce::File builtBundle();

    // Scans the bundle and creates its first plug-in class; null with a reason in error on failure.
    static std::unique_ptr<HostedPlugin> load(const juce::File& bundle, juce::String& error);

    // The two steps of load apart, as a host scans a plug-in once and then makes instances of it.
    // Scanning makes an instance of the class too, and removes it again at once.
    static std::optional<juce::PluginDescription> scan(const juce::File& bundle, juce::String& error);
    static std::unique_ptr<HostedPlugin> create(const juce::PluginDescription& description,
                                                juce::String& error);

    ~HostedPlugin();

    const juce::PluginDescription& getDescription() const { return description; }
    juce::AudioPluginInstance& getInstance() { return *instance; }

    // Asks for a main output of the given width and no input; false when the plug-in refuses it.
    bool setOutputChannels(int numChannels);

    void prepare(double sampleRate, int blockSize);

    // Renders numBlocks blocks. Events in midi carry sample positions counted from the start of
    // the whole render and are handed to the block they fall in.
    juce::AudioBuffer<float> render(int numBlocks, const juce::MidiBuffer& midi = {});

    // The VST3 layer publishes a plug-in parameter ID as a number derived from it.
    static juce::String vst3ParameterIdFor(const juce::String& pluginParameterId);

    // The numeric ID of the bypass parameter that JUCE's VST3 client layer adds ('byps').
    static juce::String clientLayerBypassId() { return juce::String(0x62797073u); }

    juce::AudioProcessorParameter* findParameterById(const juce::String& pluginParameterId) const;
    juce::AudioProcessorParameter* findParameterByName(const juce::String& name) const;

    juce::MemoryBlock getState();
    void setState(const juce::MemoryBlock& state);

private:
    HostedPlugin() = default;

    juce::AudioPluginFormatManager formatManager;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    int blockSizeSamples = 0;
    bool prepared = false;
};
