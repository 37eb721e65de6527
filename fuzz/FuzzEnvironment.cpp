#include "FuzzEnvironment.h"

#include <juce_events/juce_events.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace plaudix::fuzz
{
namespace
{
// JUCE looks some window-manager atoms up only if they exist and, on a virtual display without a
// window manager, then sets window properties with atom 0: the X error ends the process as soon as
// a question box opens. Creating the atoms (as a window manager would) before JUCE connects avoids
// that; the connection stays open because an X server that loses its last client forgets them.
void createWindowManagerAtoms()
{
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);

    if (std::getenv("DISPLAY") == nullptr)
        return;

    if (void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
    {
        const auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
        const auto internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
        if (openDisplay != nullptr && internAtom != nullptr)
            if (static void* display = openDisplay(nullptr); display != nullptr)
                for (const char* name :
                     {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                      "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
                    internAtom(display, name, 0);
    }
}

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

    createWindowManagerAtoms();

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
