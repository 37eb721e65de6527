/*
 * Loads the built VST3 bundle through JUCE's own VST3 host and drives the instance as a DAW would.
 * load scans the bundle for a plug-in class, then create makes an instance at 44.1 kHz and 512
 * samples. prepare, render and the state calls then work on that one instance. The prepared flag
 * records whether releaseResources is owed, both on a second prepare and in the destructor.
 * Parameters are found either by the hashed ID the VST3 client gives them or by their display
 * name.
 */
#include "HostedPlugin.h"

juce::File HostedPlugin::builtBundle()
{
    return juce::File(PLAUDIX_VST3_BUNDLE);
}

std::unique_ptr<HostedPlugin> HostedPlugin::load(const juce::File& bundle, juce::String& error)
{
    const auto description = scan(bundle, error);
    // When scan fails it has already filled error, so load returns null without calling create.
    return description.has_value() ? create(*description, error) : nullptr;
}

std::optional<juce::PluginDescription> HostedPlugin::scan(const juce::File& bundle, juce::String& error)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (!bundle.exists())
    {
        error = "No plug-in bundle at " + bundle.getFullPathName();
        return std::nullopt;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        error = "The VST3 host found no plug-in class in " + bundle.getFullPathName();
        return std::nullopt;
    }
    // Only the first class the scan reports is used, copied out of the owned array before it is
    // freed.
    return *found.getFirst();
}

std::unique_ptr<HostedPlugin> HostedPlugin::create(const juce::PluginDescription& description,
                                                   juce::String& error)
{
    JUCE_ASSERT_MESSAGE_THREAD

    std::unique_ptr<HostedPlugin> plugin(new HostedPlugin());
    // createPluginInstance can only match the description against a format registered in this
    // manager.
    plugin->formatManager.addFormat(new juce::VST3PluginFormat());
    plugin->description = description;

    // The VST3 format creates its instances synchronously, so this may block the message thread.
    constexpr double initialSampleRate = 44100.0;
    constexpr int initialBlockSize = 512;
    plugin->instance = plugin->formatManager.createPluginInstance(plugin->description, initialSampleRate,
                                                                  initialBlockSize, error);
    // createPluginInstance leaves its own reason in error, which is then kept after a prefix.
    if (plugin->instance == nullptr)
    {
        error = "Could not create the plug-in: " + error;
        return nullptr;
    }
    return plugin;
}

HostedPlugin::~HostedPlugin()
{
    // Release only what prepareToPlay acquired; an instance never prepared gets no
    // releaseResources call.
    if (prepared)
        instance->releaseResources();
    instance.reset();
}

bool HostedPlugin::setOutputChannels(int numChannels)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert(!prepared);

    // The layout must change before prepare (asserted above); only the first output bus is
    // changed, and false means either no output bus or a layout the instance refused.
    auto layout = instance->getBusesLayout();
    if (layout.outputBuses.isEmpty())
        return false;
    layout.outputBuses.getReference(0) = juce::AudioChannelSet::canonicalChannelSet(numChannels);
    return instance->setBusesLayout(layout);
}

void HostedPlugin::prepare(double sampleRate, int blockSize)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (prepared)
        instance->releaseResources();
    // A repeated prepare first releases the previous one, so a test may prepare again at another
    // rate or block size.
    instance->prepareToPlay(sampleRate, blockSize);
    blockSizeSamples = blockSize;
    prepared = true;
}

juce::AudioBuffer<float> HostedPlugin::render(int numBlocks, const juce::MidiBuffer& midi)
{
    jassert(prepared);

    // processBlock uses one buffer for input and output, so it needs the larger of the two channel
    // counts.
    const int numChannels =
        std::max(instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    juce::AudioBuffer<float> output(numChannels, numBlocks * blockSizeSamples);
    juce::AudioBuffer<float> block(numChannels, blockSizeSamples);
    juce::MidiBuffer blockMidi;

    for (int index = 0; index < numBlocks; ++index)
    {
        const int blockStart = index * blockSizeSamples;
        // Clearing each block gives silent input and keeps the last block's output from carrying
        // over.
        block.clear();
        blockMidi.clear();
        // Events are cut to this block and shifted to block-relative times: with 512-sample
        // blocks, an event at sample 700 lands in block 1 at sample 188.
        blockMidi.addEvents(midi, blockStart, blockSizeSamples, -blockStart);

        instance->processBlock(block, blockMidi);

        for (int channel = 0; channel < numChannels; ++channel)
            output.copyFrom(channel, blockStart, block, channel, 0, blockSizeSamples);
    }
    return output;
}

juce::String HostedPlugin::vst3ParameterIdFor(const juce::String& pluginParameterId)
{
    // JUCE's VST3 client hashes the ID string and clears the sign bit, which some hosts reject.
    constexpr juce::uint32 signBitClear = 0x7fffffffu;
    // The hash is read as unsigned, masked to 31 bits and written in decimal, the form
    // findParameterById compares with getParameterID.
    return juce::String(static_cast<juce::uint32>(pluginParameterId.hashCode()) & signBitClear);
}

juce::AudioProcessorParameter* HostedPlugin::findParameterById(const juce::String& pluginParameterId) const
{
    const auto wanted = vst3ParameterIdFor(pluginParameterId);
    // Parameters that are not hosted VST3 parameters are skipped; the first match wins, and null
    // means no match.
    for (auto* parameter : instance->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            if (hosted->getParameterID() == wanted)
                return parameter;
    return nullptr;
}

juce::AudioProcessorParameter* HostedPlugin::findParameterByName(const juce::String& name) const
{
    constexpr int maximumNameLength = 1024;
    // Names are fetched with up to 1024 characters so a long name is compared whole; the first
    // parameter with that name is returned.
    for (auto* parameter : instance->getParameters())
        if (parameter->getName(maximumNameLength) == name)
            return parameter;
    return nullptr;
}

juce::MemoryBlock HostedPlugin::getState()
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::MemoryBlock state;
    instance->getStateInformation(state);
    return state;
}

void HostedPlugin::setState(const juce::MemoryBlock& state)
{
    JUCE_ASSERT_MESSAGE_THREAD

    instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}
