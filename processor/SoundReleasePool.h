#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <mutex>

// Holds the sounds taken out of the synthesisers until no voice plays them any more, and then lets
// them go on the thread that checks: never the audio thread. A voice that still sounds a replaced
// clap keeps a reference to it; were that the last one, the whole sample would be freed inside the
// host's audio callback when the clap ends. Checked on every retire and, while anything is held,
// by a timer on the message thread.
class SoundReleasePool : private juce::Timer
{
public:
    static constexpr int kCheckIntervalMs = 200;

    SoundReleasePool() = default;
    ~SoundReleasePool() override;

    // Any thread but the audio thread. Sounds that nothing else holds go at once.
    void retire(juce::Array<juce::SynthesiserSound::Ptr>&& sounds);
    // Lets go of every sound that only the pool holds; returns how many are still held meanwhile.
    int releaseUnused();
    int getNumHeld() const;

private:
    void timerCallback() override;

    mutable std::mutex lock;
    juce::Array<juce::SynthesiserSound::Ptr> held;

    JUCE_DECLARE_NON_COPYABLE(SoundReleasePool)
};
