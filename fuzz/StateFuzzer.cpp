// Restores arbitrary bytes as the host's state chunk (what a damaged or foreign project file hands
// the plug-in), plays, and saves the state again.
#include "FuzzedProcessor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plaudix::fuzz::FuzzedProcessor::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& fuzzed = plaudix::fuzz::FuzzedProcessor::get();
    auto& processor = fuzzed.processor();

    processor.setStateInformation(data, static_cast<int>(size));
    fuzzed.play();

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    fuzzed.settle();
    return 0;
}
