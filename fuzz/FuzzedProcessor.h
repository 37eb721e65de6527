#pragma once

#include "FuzzEnvironment.h"

#include "PlaudixProcessor.h"

namespace plaudix::fuzz
{
// One processor for the whole fuzzing process (building one per input would dominate the run),
// prepared like a host prepares it, on the environment's isolated data folder. After each input, play()
// renders a few blocks with notes on the current source, so a sound that an input built is also read, and
// settle() answers any question box the input raised.
class FuzzedProcessor
{
public:
    static FuzzedProcessor& get();

    PlaudixProcessor& processor() { return *instance; }

    void play();
    void settle();

private:
    FuzzedProcessor();

    std::unique_ptr<PlaudixProcessor> instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace plaudix::fuzz
