#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own message pump; the public ones need modal loops, which this build switches off.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace plaudix::test
{
// Bounded message pumps for tests that run on the message thread: timers, asynchronous updates,
// X events and animator steps all arrive through the same queue.

// Runs messages for about ms milliseconds of wall-clock time.
inline void pumpMessagesFor(int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

// Runs messages until done() holds or timeoutMs have passed; returns done().
template <typename Predicate> bool pumpMessagesUntil(Predicate&& done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (!done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return done();
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

} // namespace plaudix::test
