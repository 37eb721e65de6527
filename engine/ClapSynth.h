#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>

namespace tavir
{

// Synthesiser that picks one sound per note, stepping round robin through its sounds, and puts
// every clap still sounding into release when a new note arrives.
class ClapSynth : public juce::Synthesiser, public juce::ActionBroadcaster
{
public:
    static constexpr int kRoundRobinPositions = 9;

    ClapSynth();
    ~ClapSynth() override;

    void noteOn(int midiChannel, int midiNoteNumber, float velocity) override;
    void handleMidiEvent(const juce::MidiMessage& message) override;

    std::atomic<bool> roundRobin{true};
    int roundRobinIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ClapSynth)
};

} // namespace tavir
