#pragma once

#include <juce_core/juce_core.h>

#include <dlfcn.h>

namespace plaudix::test
{
// Polls condition until it holds (true) or timeoutMs have passed (false).
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep(20);
    }
    return true;
}

// What the preloaded tests/support/slow_getaddrinfo.c tells about the name lookups it held up.
// Without that library a lookup reaches the machine's own resolver, so a test that needs it skips
// when isPreloaded() is false.
class SlowNameLookup
{
public:
    SlowNameLookup()
        : sleepSeconds(static_cast<const int*>(::dlsym(RTLD_DEFAULT, "plaudix_slow_lookup_seconds"))),
          started(reinterpret_cast<Counter>(::dlsym(RTLD_DEFAULT, "plaudix_slow_lookups_started"))),
          ended(reinterpret_cast<Counter>(::dlsym(RTLD_DEFAULT, "plaudix_slow_lookups_ended")))
    {
    }

    bool isPreloaded() const { return sleepSeconds != nullptr && started != nullptr && ended != nullptr; }
    int getSleepMs() const { return *sleepSeconds * 1000; }
    int getNumStarted() const { return started(); }
    int getNumEnded() const { return ended(); }

    bool waitForStarted(int count, int timeoutMs) const
    {
        return waitUntil([&] { return getNumStarted() >= count; }, timeoutMs);
    }
    bool waitForAllToEnd(int timeoutMs) const
    {
        return waitUntil([&] { return getNumEnded() >= getNumStarted(); }, timeoutMs);
    }

private:
    using Counter = int (*)();
    const int* sleepSeconds;
    Counter started;
    Counter ended;
};
} // namespace plaudix::test
