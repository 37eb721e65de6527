// Loads arbitrary bytes as a preset file (a preset downloaded or shared by someone else) and plays.
#include "FuzzedProcessor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plaudix::fuzz::FuzzedProcessor::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& fuzzed = plaudix::fuzz::FuzzedProcessor::get();
    const auto file = plaudix::fuzz::FuzzEnvironment::get().writeScratchFile("fuzzed.mvp", data, size);

    fuzzed.processor().loadPresetFromFile(file);
    fuzzed.play();
    fuzzed.settle();
    return 0;
}
