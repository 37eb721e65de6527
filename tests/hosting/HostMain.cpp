#include "HostedPlugin.h"
#include "NewsFeedSwitch.h"
#include "TempDataFolder.h"
#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <dlfcn.h>
#include <sys/utsname.h>

namespace
{
// Keeps the plug-in's module mapped for the whole run, however often JUCE's host loads and unloads
// it. A DAW often does the same; here it matters because LeakSanitizer's exit-time scan walks each
// thread's dynamic thread-local storage, and the module's blocks (it has thread-local data) would
// otherwise point into unmapped memory once the module was unloaded: the scan crashes and fails
// the process although every test passed.
bool pinPluginModule(juce::String& error)
{
    // The path JUCE's VST3 host opens: Contents/<machine>-linux/<bundle name>.so.
    struct utsname machine
    {
    };
    ::uname(&machine);
    const auto bundle = HostedPlugin::builtBundle();
    const auto module = bundle.getChildFile("Contents")
                            .getChildFile(juce::String(machine.machine) + "-linux")
                            .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
    if (::dlopen(module.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NODELETE) != nullptr)
        return true;

    error = "Could not load " + module.getFullPathName() + ": " + juce::String(::dlerror());
    return false;
}
} // namespace

// The hosting tests run on the main thread with JUCE's message manager there, so that the plug-in
// is created, prepared and given its state on the message thread as a VST3 host does it.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Before the plug-in's JUCE or the host's first connects to the display, so that editor windows
    // can open on a bare virtual display.
    plaudix::test::internWindowManagerAtoms();
    juce::String error;
    if (!pinPluginModule(error))
    {
        std::fprintf(stderr, "%s\n", error.toRawUTF8());
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    // The plug-in reads its settings from the user's data folder. A host test must never touch the
    // real one, and must never let the plug-in's news feed reach the network: every instance of
    // this run sees a temporary data folder whose maker-wide settings switch the feed off (the
    // cases that slow down every name lookup switch it on for themselves).
    plaudix::test::TempDataFolder dataFolder;
    setNewsFeedSwitch(dataFolder.getExpectedDataFolder(), false);
    return RUN_ALL_TESTS();
}
