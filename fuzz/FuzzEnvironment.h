#pragma once

#include <juce_core/juce_core.h>

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// libFuzzer's entry points, which every target defines.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace plaudix::fuzz
{
// The process-wide set-up every fuzz target shares: JUCE initialised with a message manager on the
// fuzzing thread (as a host's message thread), and XDG_DATA_HOME and HOME pointed at a fresh
// temporary folder so that nothing an input triggers can reach the real user's files. The folder
// is removed when the fuzzer exits normally; JUCE is left running until the process ends.
class FuzzEnvironment
{
public:
    // Called from LLVMFuzzerInitialize; later calls return the same environment.
    static FuzzEnvironment& get();

    // Scratch space for input files, inside the temporary folder.
    juce::File getScratchFolder() const { return root.getChildFile("scratch"); }

    // Writes the input bytes to a file in the scratch folder and returns it.
    juce::File writeScratchFile(const juce::String& name, const uint8_t* data, size_t size) const;

    ~FuzzEnvironment();

private:
    FuzzEnvironment();

    juce::File root;
};
} // namespace plaudix::fuzz
