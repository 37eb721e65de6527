// Offers arbitrary bytes as the user's custom WAV file, both through the editor's path (with the
// six-second rule) and through a preset's path (without it), then plays the custom source. A
// header may claim anything: rates, channel counts and data sizes that the file cannot hold.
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
    const auto file = plaudix::fuzz::FuzzEnvironment::get().writeScratchFile("fuzzed.wav", data, size);

    if (!processor.setCustomSample(file.getFullPathName()))
    {
        processor.customSamplePath = file.getFullPathName();
        processor.loadCustomSample();
    }

    processor.sourceParam->setValueNotifyingHost(0.0f);
    fuzzed.play();
    fuzzed.settle();
    return 0;
}
