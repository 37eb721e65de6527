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

    // JUCE's stealing heuristics (oldest first; the lowest and highest held notes protected) on a
    // list reserved up front: JUCE's own version frees and regrows its list on every steal, which
    // allocates on the audio thread.
    juce::SynthesiserVoice* findVoiceToSteal(juce::SynthesiserSound* soundToPlay, int midiChannel,
                                             int midiNoteNumber) const override;

    // Ends every note at once (ClapVoice::stopAtOnce), under the synthesiser's lock.
    void stopAllVoicesAtOnce();

    // True when every voice is silent until its next note (ClapVoice::isSilentUntilNextNote), so
    // rendering a block without MIDI would change nothing. Reads the voices without the lock, as
    // the audio thread that renders them may.
    bool isSilentUntilNextNote() const;

    std::atomic<bool> roundRobin{true};
    int roundRobinIndex = 0;

private:
    static constexpr int kReservedStealCandidates = 32;
    mutable juce::Array<juce::SynthesiserVoice*> stealCandidates;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ClapSynth)
};

} // namespace tavir
