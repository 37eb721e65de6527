#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A VST3 host keeps the plug-in's component state as base64 text inside its own XML; the plug-in's
// part of it is JUCE's binary XML wrapping (magic, text length, text, a zero byte) followed by the
// client layer's private data.
inline constexpr int kWrappingHeaderBytes = 8;

inline juce::MemoryBlock componentChunk(const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    if (auto head = juce::AudioProcessor::getXmlFromBinary(hostState.getData(),
                                                           static_cast<int>(hostState.getSize())))
        if (auto* component = head->getChildByName("IComponent"))
            chunk.fromBase64Encoding(component->getAllSubText());
    return chunk;
}

inline std::unique_ptr<juce::XmlElement> presetElementOf(const juce::MemoryBlock& hostState)
{
    const juce::MemoryBlock chunk = componentChunk(hostState);
    return juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
}

// The host state with the plug-in's element replaced and everything else kept as it was.
inline juce::MemoryBlock withPresetElement(const juce::MemoryBlock& hostState,
                                           const juce::XmlElement& element)
{
    const juce::MemoryBlock chunk = componentChunk(hostState);
    const auto textBytes =
        static_cast<size_t>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(chunk.getData(), 4)));
    const size_t tailStart = kWrappingHeaderBytes + textBytes + 1;

    juce::MemoryBlock newChunk;
    juce::AudioProcessor::copyXmlToBinary(element, newChunk);
    newChunk.append(juce::addBytesToPointer(chunk.getData(), tailStart), chunk.getSize() - tailStart);

    auto head =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    auto* component = head->getChildByName("IComponent");
    component->deleteAllTextElements();
    component->addTextElement(newChunk.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary(*head, result);
    return result;
}
