#pragma once

#include "IsolatedDataFolder.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// libFuzzer's entry points, which every target defines.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace plaudix::fuzz
{
// The process-wide set-up every fuzz target shares: JUCE initialised with a message manager on the
// fuzzing thread (as a host's message thread), and an isolated data folder (the news feed off) so
// that nothing an input triggers can reach the real user's files or the network. The folder is
// removed when the fuzzer exits normally; JUCE is left running until the process ends.
class FuzzEnvironment
{
public:
    // Called from LLVMFuzzerInitialize; later calls return the same environment.
    static FuzzEnvironment& get();

    // Scratch space for input files, inside the temporary folder.
    juce::File getScratchFolder() const { return dataFolder.getRoot().getChildFile("scratch"); }

    // Writes the input bytes to a file in the scratch folder and returns it.
    juce::File writeScratchFile(const juce::String& name, const uint8_t* data, size_t size) const;

private:
    FuzzEnvironment();

    plaudix::test::IsolatedDataFolder dataFolder;
};
} // namespace plaudix::fuzz
