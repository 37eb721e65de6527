#include "SoundReleasePool.h"

SoundReleasePool::~SoundReleasePool()
{
    stopTimer();
}

void SoundReleasePool::retire(juce::Array<juce::SynthesiserSound::Ptr>&& sounds)
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        // Once each: a synthesiser's rows share one sound, and the count below must be the pool's
        // single reference.
        for (const auto& sound : sounds)
            if (sound != nullptr)
                held.addIfNotAlreadyThere(sound);
    }
    sounds.clear();
    releaseUnused();
}

int SoundReleasePool::releaseUnused()
{
    // Freed after the lock is released: a long sample takes a moment to give back.
    juce::Array<juce::SynthesiserSound::Ptr> unused;
    int remaining = 0;
    {
        const std::lock_guard<std::mutex> guard(lock);
        for (int index = held.size(); --index >= 0;)
        {
            // Only the pool's reference is left: no voice can take the sound back, since no
            // synthesiser offers it any more, so the count cannot rise again.
            if (held.getReference(index)->getReferenceCount() == 1)
            {
                unused.add(std::move(held.getReference(index)));
                held.remove(index);
            }
        }
        remaining = held.size();
        // Decided under the lock, so that a retire on another thread cannot be overtaken by a
        // timer that has just found the pool empty.
        if (remaining == 0)
            stopTimer();
        else if (!isTimerRunning())
            startTimer(kCheckIntervalMs);
    }
    return remaining;
}

int SoundReleasePool::getNumHeld() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return held.size();
}

void SoundReleasePool::timerCallback()
{
    releaseUnused();
}
