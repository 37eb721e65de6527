#pragma once

#include "AdsrEnvelope.h"
#include "BiquadFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tavir
{

class ClapSound;

// Plays one ClapSound: waits a start delay, reads the sample at a pitch from the note, the tuning
// option and the randomness, shapes it with an amplitude envelope and a velocity gain and passes
// it through its own peak filter. Fields marked atomic are written from other threads while the
// audio thread renders.
class ClapVoice : public juce::SynthesiserVoice
{
public:
    static constexpr int kNumModulationSlots = 16;
    static constexpr int kCurveLinear = 0;
    static constexpr int kCurveHard = 1;
    static constexpr int kCurveSoft = 2;

    ClapVoice();
    ~ClapVoice() override;

    bool canPlaySound(juce::SynthesiserSound* sound) override;
    void startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound* sound,
                   int currentPitchWheelPosition) override;
    void stopNote(float velocity, bool allowTailOff) override;
    void pitchWheelMoved(int newPitchWheelValue) override;
    void controllerMoved(int controllerNumber, int newControllerValue) override;
    using juce::SynthesiserVoice::renderNextBlock;
    void renderNextBlock(juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    void setCurrentPlaybackSampleRate(double newRate) override;

    // Ends the note at once, without the tail-off of a stop or the fade of a hard stop: for a host
    // that resets the plug-in, after which nothing of before may sound. Not while the voice renders.
    void stopAtOnce();

    // True when rendering the voice, until a note or another MIDI event reaches it, would neither
    // add to the output nor change its state: it plays nothing, or its envelope rests at silence
    // and nothing is left to end the note at the end of a block. Audio thread only.
    bool isSilentUntilNextNote() const;

    void setAmpAttack(float samples);
    void setAmpDecay(float samples);
    void setAmpSustain(float level);
    void setAmpRelease(float value);
    void setVelocity(bool shouldBeVelocitySensitive);
    void setTuned(bool shouldBeTuned);
    void setDynamicCurve(int curve);
    void setOneShot(bool shouldBeOneShot);
    void setFilterFrequency(float hz);
    void setFilterGain(float dB);
    void setModulation(int slot, float value);

    juce::Random random;
    AdsrEnvelope ampEnvelope;
    BiquadFilter voiceFilter;
    double sampleRate = 44100.0;
    std::atomic<int> startDelaySamples{6500};
    int delayCounter = 0;
    std::atomic<float> randomness{0.0f};
    std::atomic<bool> isCustomSample{false};
    int note = 60;
    float pitch = 60.0f;
    float velocityGain = 0.0f;
    std::atomic<bool> velocitySensitive{false};
    std::atomic<bool> tuned{false};
    std::atomic<int> dynamicCurve{kCurveLinear};
    std::atomic<bool> oneShot{true};
    bool stopped = false;
    bool tailOffRequested = false;
    float lastEnvelopeLevel = 1.0f;
    std::atomic<float> modulation[kNumModulationSlots] = {};
    std::atomic<float> filterFrequencyHz{1.0f};
    double fadeGain = 1.0;
    double fadeStep;
    double playbackRatio = 1.0;
    double position = 0.0;
    int rootNote = 60;
    double sourceSampleRate = 44100.0;

private:
    // How a run of samples ended: at the end of the block, at the end of the sound (endNote), or
    // once a hard stop's fade reached silence (the note is cleared).
    enum class RenderEnd
    {
        blockDone,
        soundEnded,
        fadedOut
    };

    // The per-sample render, stepping the voice filter through a BiquadFilter::InPlace while a ramp
    // moves its coefficients and through a BiquadFilter::Steady otherwise.
    template <typename Filter>
    RenderEnd renderSamples(const ClapSound& sound, juce::AudioBuffer<float>& outputBuffer, int startSample,
                            int numSamples);
    void endNote();
    // Every way the voice frees itself ends here.
    void freeVoice();

    // Set from the moment the voice is freed (and when built) until its next note starts: JUCE
    // marks a voice busy before it calls startNote, which must still tell a free voice apart.
    bool freedSinceLastNote = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ClapVoice)
};

} // namespace tavir
