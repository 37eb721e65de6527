#include "FuzzEnvironment.h"
#include "WindowManagerAtoms.h"

#include <juce_events/juce_events.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace plaudix::fuzz
{
namespace
{
juce::File makeUniqueTemporaryFolder()
{
    auto pattern = (std::filesystem::temp_directory_path() / "plaudix-fuzz-XXXXXX").string();

    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();

    return juce::File(pattern);
}
} // namespace

FuzzEnvironment& FuzzEnvironment::get()
{
    static FuzzEnvironment environment;
    return environment;
}

FuzzEnvironment::FuzzEnvironment() : root(makeUniqueTemporaryFolder())
{
    const auto home = root.getChildFile("home");
    const auto xdg = root.getChildFile("xdg");
    home.createDirectory();
    xdg.createDirectory();
    getScratchFolder().createDirectory();
    ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv("XDG_DATA_HOME", xdg.getFullPathName().toRawUTF8(), 1);

    plaudix::test::internWindowManagerAtoms();

    // Never shut down: JUCE's own statics are created later and so destroyed before this one.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(juce);
}

FuzzEnvironment::~FuzzEnvironment()
{
    root.deleteRecursively(false);
}

juce::File FuzzEnvironment::writeScratchFile(const juce::String& name, const uint8_t* data, size_t size) const
{
    const auto file = getScratchFolder().getChildFile(name);
    file.replaceWithData(data, size);
    return file;
}
} // namespace plaudix::fuzz
