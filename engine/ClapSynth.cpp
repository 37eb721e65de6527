/*
 * Turns MIDI into claps: each note-on releases every sounding clap, then picks one sound by a
 * round-robin position and starts it on a free or stolen voice. Voice stealing keeps the usual
 * heuristics but works in a list reserved in advance. stopAllVoicesAtOnce() and
 * isSilentUntilNextNote() go through every voice, using the ClapVoice behaviour where the voice is
 * one.
 */
#include "ClapSynth.h"

#include "ClapVoice.h"

#include <algorithm>

namespace tavir
{

ClapSynth::ClapSynth()
{
    // Reserved here so that findVoiceToSteal() does not allocate on the audio thread while there
    // are no more than 32 voices.
    stealCandidates.ensureStorageAllocated(kReservedStealCandidates);
}

ClapSynth::~ClapSynth() = default;

void ClapSynth::noteOn(int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl(lock);

    const int numSounds = getNumSounds();
    // With no sounds, the round-robin position does not advance.
    if (numSounds == 0)
        return;

    // The position runs over nine places whatever the number of sounds; with fewer sounds it
    // wraps onto them so no position ever lies past the last sound.
    const auto sound = getSound(numSounds == 1 ? 0 : roundRobinIndex % numSounds);

    // Any voice still playing this note on this channel is stopped with a tail-off before the new
    // clap starts.
    if (sound->appliesToNote(midiNoteNumber) && sound->appliesToChannel(midiChannel))
    {
        for (auto* voice : voices)
            if (voice->getCurrentlyPlayingNote() == midiNoteNumber && voice->isPlayingChannel(midiChannel))
                stopVoice(voice, 1.0f, true);

        if (auto* voice = findFreeVoice(sound.get(), midiChannel, midiNoteNumber, true))
            startVoice(voice, sound.get(), midiChannel, midiNoteNumber, velocity);
    }

    // The position advances even when the chosen sound does not answer the note. With 4 sounds,
    // positions 0 to 8 pick 0,1,2,3,0,1,2,3,0, and the wrap back to 0 plays sound 0 twice in a
    // row.
    if (roundRobin.load(std::memory_order_relaxed))
    {
        ++roundRobinIndex;
        if (roundRobinIndex >= kRoundRobinPositions)
            roundRobinIndex = 0;
    }
}

juce::SynthesiserVoice* ClapSynth::findVoiceToSteal(juce::SynthesiserSound* soundToPlay, int,
                                                    int midiNoteNumber) const
{
    const juce::ScopedLock sl(lock);

    // Protected: the lowest and the highest note still held (not in release).
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    stealCandidates.clearQuick();
    // This grows the list only when there are more voices than the 32 reserved.
    stealCandidates.ensureStorageAllocated(voices.size());

    for (auto* voice : voices)
    {
        if (!voice->canPlaySound(soundToPlay))
            continue;

        stealCandidates.add(voice);

        if (!voice->isPlayingButReleased())
        {
            const int note = voice->getCurrentlyPlayingNote();
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    // Oldest first, so each pass below takes the oldest voice that matches.
    std::sort(stealCandidates.begin(), stealCandidates.end(),
              [](const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b)
              { return a->wasStartedBefore(*b); });

    // When only one note is held, it is protected once, as low.
    if (top == low)
        top = nullptr;

    // The order of preference is: a voice already on this note, then a released one, then one
    // whose key is up, then any unprotected voice, and only after those the top note and then the
    // low one. It returns nullptr when no voice can play the sound.
    for (auto* voice : stealCandidates)
        if (voice->getCurrentlyPlayingNote() == midiNoteNumber)
            return voice;

    for (auto* voice : stealCandidates)
        if (voice != low && voice != top && voice->isPlayingButReleased())
            return voice;

    for (auto* voice : stealCandidates)
        if (voice != low && voice != top && !voice->isKeyDown())
            return voice;

    for (auto* voice : stealCandidates)
        if (voice != low && voice != top)
            return voice;

    return top != nullptr ? top : low;
}

void ClapSynth::stopAllVoicesAtOnce()
{
    const juce::ScopedLock sl(lock);
    for (auto* voice : voices)
        if (auto* clapVoice = dynamic_cast<ClapVoice*>(voice))
            clapVoice->stopAtOnce();
}

bool ClapSynth::isSilentUntilNextNote() const
{
    for (const auto* voice : voices)
    {
        const auto* clapVoice = dynamic_cast<const ClapVoice*>(voice);
        // A voice that is not a ClapVoice counts as silent only when it is inactive.
        if (clapVoice != nullptr ? !clapVoice->isSilentUntilNextNote() : voice->isVoiceActive())
            return false;
    }
    return true;
}

void ClapSynth::handleMidiEvent(const juce::MidiMessage& message)
{
    const int channel = message.getChannel();

    if (message.isNoteOn())
    {
        // Every active ClapVoice envelope is released before the new note is handled, so a new
        // clap cuts the tail of the one before it.
        for (int i = 0; i < getNumVoices(); ++i)
            if (auto* voice = dynamic_cast<ClapVoice*>(getVoice(i)))
                if (voice->ampEnvelope.isActive())
                    voice->ampEnvelope.release();

        noteOn(channel, message.getNoteNumber(), message.getFloatVelocity());
    }
    else if (message.isNoteOff())
    {
        // Note-offs and all-notes-off always allow a tail-off.
        noteOff(channel, message.getNoteNumber(), message.getFloatVelocity(), true);
    }
    else if (message.isAllNotesOff() || message.isAllSoundOff())
    {
        allNotesOff(channel, true);
    }
    else if (message.isPitchWheel())
    {
        // The synthesiser deliberately does not track the pitch wheel.
    }
    else if (message.isAftertouch())
    {
        handleAftertouch(channel, message.getNoteNumber(), message.getAfterTouchValue());
    }
    else if (message.isController())
    {
        handleController(channel, message.getControllerNumber(), message.getControllerValue());
    }
}

} // namespace tavir
