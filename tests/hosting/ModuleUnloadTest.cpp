// A host may unload the plug-in's module as soon as its last instance is gone (JUCE's host does at
// shutdown, a scanner at the end of its scan). An instance removed while its news request waits on
// a slow name lookup leaves that request to end on its own, on a thread that runs the module's
// code: the module must stay mapped until the thread has returned.
//
// This executable has a main of its own: the other hosting tests keep the module mapped for their
// whole run, which would hide the fault. It runs with tests/support/slow_getaddrinfo.c preloaded.
#include "HostedPlugin.h"
#include "ScopedEnvironmentVariable.h"
#include "SlowNameLookup.h"
#include "TempDataFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>

namespace
{
bool moduleIsMapped()
{
    return juce::File("/proc/self/maps").loadFileAsString().contains("/Plaudix.so");
}

TEST(ModuleUnloadTest, ModuleStaysLoadedUntilANewsRequestLeftByARemovedInstanceHasEnded)
{
    const plaudix::test::SlowNameLookup lookup;
    ASSERT_TRUE(lookup.isPreloaded()) << "run with LD_PRELOAD of the slow name lookup";
    // Only the proxy's made-up name is looked up: no request leaves the machine.
    using Variable = plaudix::test::ScopedEnvironmentVariable;
    const Variable proxy{"https_proxy", "http://proxy.invalid:3128"};
    const Variable upperCaseProxy{"HTTPS_PROXY", std::nullopt};
    const Variable noProxy{"no_proxy", std::nullopt};
    const Variable upperCaseNoProxy{"NO_PROXY", std::nullopt};

    // A coin decides whether an instance asks for the news; forty that all skip it are one in 10^12.
    bool leftARequest = false;
    for (int instance = 0; instance < 40 && !leftARequest; ++instance)
    {
        juce::String error;
        const int lookupsBefore = lookup.getNumStarted();
        auto plugin = HostedPlugin::load(HostedPlugin::builtBundle(), error);
        ASSERT_NE(plugin, nullptr) << error;
        leftARequest = lookup.waitForStarted(lookupsBefore + 1, 1000);
        const auto start = std::chrono::steady_clock::now();
        plugin.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    ASSERT_TRUE(leftARequest) << "no instance asked for the news";
    ASSERT_LT(lookup.getNumEnded(), lookup.getNumStarted()) << "the lookup still waits";

    // JUCE's host lets go of the module here, as it does at shutdown.
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_TRUE(moduleIsMapped());

    // The thread wakes, ends its request and returns into the module's code: an unmapped module
    // ends the process here.
    ASSERT_TRUE(lookup.waitForAllToEnd(lookup.getSleepMs() + 10000));
    juce::Thread::sleep(2000);
}
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    // No settings file: the news feed is on, as for a new user.
    const plaudix::test::TempDataFolder dataFolder;
    return RUN_ALL_TESTS();
}
