#pragma once

#include "PlaudixProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace hardening
{
// What the VST3 client layer does around each block: it holds the processor's callback lock and
// outputs silence instead of calling processBlock while processing is suspended.
inline void processBlockAsHost(juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer,
                               juce::MidiBuffer& midi)
{
    const juce::ScopedLock lock(processor.getCallbackLock());

    if (processor.isSuspended())
    {
        buffer.clear();
        midi.clear();
        return;
    }

    processor.processBlock(buffer, midi);
}
} // namespace hardening
