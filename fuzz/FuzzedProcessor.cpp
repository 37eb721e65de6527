#include "FuzzedProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>

namespace juce
{
// JUCE's own one-message dispatch (defined in juce_events). Modal loops are off in this build, so
// the fuzzers pump the queue with it to let asynchronous callbacks and window deletions happen.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace plaudix::fuzz
{
namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
constexpr int kBlocksPerInput = 3;
constexpr int kMaxMessagesPerSettle = 64;
} // namespace

FuzzedProcessor& FuzzedProcessor::get()
{
    FuzzEnvironment::get();
    // Never destroyed, like JUCE itself (see FuzzEnvironment).
    static auto* fuzzed = new FuzzedProcessor();
    return *fuzzed;
}

FuzzedProcessor::FuzzedProcessor()
{
    instance = std::make_unique<PlaudixProcessor>();
    instance->prepareToPlay(kSampleRate, kBlockSize);
    buffer.setSize(2, kBlockSize);
    midi.ensureSize(2048);
}

void FuzzedProcessor::play()
{
    for (int block = 0; block < kBlocksPerInput; ++block)
    {
        midi.addEvent(juce::MidiMessage::noteOn(1, 48 + 12 * block, 1.0f), block * 100);
        {
            const juce::ScopedLock lock(instance->getCallbackLock());
            if (!instance->isSuspended())
                instance->processBlock(buffer, midi);
        }
        midi.clear();

        // Whatever an input did, the output must stay finite.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < kBlockSize; ++i)
                if (!std::isfinite(buffer.getSample(channel, i)))
                    std::abort();
    }
}

void FuzzedProcessor::settle()
{
    // Whatever dialog an input opened is dismissed as Cancel would.
    if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating())
        modal->cancelAllModalComponents();

    for (int i = 0; i < kMaxMessagesPerSettle && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}
} // namespace plaudix::fuzz
