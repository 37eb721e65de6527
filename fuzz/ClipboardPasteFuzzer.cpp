// Pastes arbitrary text as a preset through the system clipboard, as the options menu does. The
// clipboard belongs to the X server, so this target runs under a (virtual) display.
#include "FuzzedProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::fprintf(stderr, "clipboard_paste_fuzzer needs an X display (run it under xvfb-run)\n");
        std::exit(1);
    }

    plaudix::fuzz::FuzzedProcessor::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& fuzzed = plaudix::fuzz::FuzzedProcessor::get();

    juce::SystemClipboard::copyTextToClipboard(
        juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    fuzzed.processor().pastePresetFromClipboard();
    fuzzed.play();
    fuzzed.settle();
    return 0;
}
