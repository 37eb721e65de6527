// A host closing a project removes its instances one after another, and JUCE's VST3 client deletes
// each processor with the message-manager lock held: every editor of the host waits meanwhile. On a
// network with no way out, each instance that asked for the news has a request waiting in the
// system's name lookup when the project closes. Runs with tests/support/slow_getaddrinfo.c
// preloaded (the SlowNameLookup entry).
#include "HostedPlugin.h"
#include "NewsFeedSwitch.h"
#include "ScopedEnvironmentVariable.h"
#include "SlowNameLookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <vector>

namespace
{
// Switches the news feed on for as long as it lives, and sends its requests through a proxy whose
// made-up name is all that is looked up: no request leaves the machine.
class NewsThroughUnknownProxy
{
public:
    NewsThroughUnknownProxy() { setNewsFeedSwitch(makerDataFolder(), true); }
    ~NewsThroughUnknownProxy() { setNewsFeedSwitch(makerDataFolder(), false); }

    NewsThroughUnknownProxy(const NewsThroughUnknownProxy&) = delete;
    NewsThroughUnknownProxy& operator=(const NewsThroughUnknownProxy&) = delete;

private:
    static juce::File makerDataFolder()
    {
        return juce::File(juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {}))
            .getChildFile("Morvantile");
    }

    using Variable = plaudix::test::ScopedEnvironmentVariable;
    const Variable proxy{"https_proxy", "http://proxy.invalid:3128"};
    const Variable upperCaseProxy{"HTTPS_PROXY", std::nullopt};
    const Variable noProxy{"no_proxy", std::nullopt};
    const Variable upperCaseNoProxy{"NO_PROXY", std::nullopt};
};

TEST(ProjectCloseTest, ClosingAProjectDuringASlowNameLookupWaitsForNoInstanceInTurn)
{
    const plaudix::test::SlowNameLookup lookup;
    if (!lookup.isPreloaded())
        GTEST_SKIP() << "needs the slow_getaddrinfo library preloaded (the SlowNameLookup entry)";
    // The host has scanned the plug-in before: the instance a scan makes and removes again asks
    // for no news here.
    juce::String error;
    const auto description = HostedPlugin::scan(HostedPlugin::builtBundle(), error);
    ASSERT_TRUE(description.has_value()) << error;
    const NewsThroughUnknownProxy news;

    // A coin decides for each instance whether it asks: instances are added until sixteen have.
    // Removals that each waited for their own request would take 300 ms for every one of them.
    constexpr int askingInstances = 16;
    constexpr size_t mostInstances = 100;
    const int lookupsBefore = lookup.getNumStarted();
    const int endedBefore = lookup.getNumEnded();
    std::vector<std::unique_ptr<HostedPlugin>> project;
    while (lookup.getNumStarted() - lookupsBefore < askingInstances && project.size() < mostInstances)
    {
        project.push_back(HostedPlugin::create(*description, error));
        ASSERT_NE(project.back(), nullptr) << error;
        // An instance's lookup starts on a thread of its own, a moment after the instance is made.
        lookup.waitForStarted(lookup.getNumStarted() + 1, 50);
    }
    ASSERT_GE(lookup.getNumStarted() - lookupsBefore, askingInstances)
        << "too few instances asked for the news";
    ASSERT_EQ(lookup.getNumEnded(), endedBefore) << "a lookup gave up before the project closed";

    const auto start = std::chrono::steady_clock::now();
    for (auto& instance : project)
        instance.reset();
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    std::cout << project.size() << " instances, " << lookup.getNumStarted() - lookupsBefore
              << " of them waiting in a " << lookup.getSleepMs() << " ms name lookup, removed in "
              << elapsedMs << " ms" << std::endl;
    // Far below a wait of 300 ms for each instance that asked (4.8 s); about 0.5 s in a Release
    // build, a few times that under the sanitizers.
    EXPECT_LT(elapsedMs, 2500);

    // The requests end on their own once their lookups give up.
    ASSERT_TRUE(lookup.waitForAllToEnd(lookup.getSleepMs() + 10000));
}
} // namespace
