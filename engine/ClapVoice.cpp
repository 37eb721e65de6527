#include "ClapVoice.h"

#include "ClapSound.h"

#include <algorithm>
#include <cmath>

namespace tavir
{

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

constexpr float kEnvelopeTargetRatio = 0.0001f;
constexpr int kInitialFilterType = BiquadFilter::peak;
constexpr double kInitialFilterFrequencyHz = 1300.0;
constexpr double kInitialFilterQ = 0.707;
constexpr double kInitialFilterGainDb = 1.0;
constexpr double kDefaultSampleRate = 44100.0;
constexpr float kDefaultAttackSamples = 4.41f;
constexpr double kAttackSeconds = 0.0001;
constexpr float kInitialDecaySamples = 1000.0f;
constexpr double kReleaseScale = 5.0;
constexpr double kHardStopFadeSeconds = 0.00035;
constexpr float kFilterRampSeconds = 0.01f;
constexpr double kMaxVelocityGain = 0.7;
constexpr double kRandomGainSpread = 0.42;
constexpr double kRandomDetuneSemitones = 0.02;
constexpr double kRandomPitchSpreadSemitones = 2.5;
constexpr int kUntunedNote = 60;
constexpr float kLowestPitch = 1.0f;
constexpr float kHighestPitch = 127.0f;
// Envelope levels are floats but are compared with this in double on purpose: the float nearest
// 1e-6 lies just below it, so the strict test of the tail-off counts a level of exactly 1e-6f as
// silent, as the decimal threshold says, where a comparison with 1e-6f would not.
constexpr double kSilenceLevel = 1.0e-6;

double fadeStepFor(double rate)
{
    // The divisor is rounded to float first; kept so the fade length matches at every rate.
    return static_cast<double>(1.0f / static_cast<float>(kHardStopFadeSeconds * rate));
}
} // namespace

ClapVoice::ClapVoice() : fadeStep(fadeStepFor(kDefaultSampleRate))
{
    // Ratios first: their setters do not recompute the coefficients that the lengths set below.
    ampEnvelope.setTargetRatioA(kEnvelopeTargetRatio);
    ampEnvelope.setTargetRatioDR(kEnvelopeTargetRatio);
    voiceFilter.setParameters(kInitialFilterType, kInitialFilterFrequencyHz / kDefaultSampleRate,
                              kInitialFilterQ, kInitialFilterGainDb);
    setAmpAttack(kDefaultAttackSamples);
    setAmpDecay(kInitialDecaySamples);
    setAmpSustain(0.0f);
    setAmpRelease(0.0f);
}

ClapVoice::~ClapVoice() = default;

bool ClapVoice::canPlaySound(juce::SynthesiserSound* sound)
{
    return dynamic_cast<ClapSound*>(sound) != nullptr;
}

void ClapVoice::startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int)
{
    auto* clapSound = dynamic_cast<ClapSound*>(sound);
    if (clapSound == nullptr)
    {
        freeVoice();
        return;
    }

    // The filter's ramps move only while the voice is heard. A voice that was free or silent when
    // a setting changed would glide from the setting of its last clap over the attack of this one,
    // so its ramps land on their targets at the clap's first sample; a voice cut while it sounds
    // glides on.
    if (freedSinceLastNote || static_cast<double>(ampEnvelope.output) <= kSilenceLevel)
        voiceFilter.finishRampsAtNextStep();
    freedSinceLastNote = false;

    delayCounter = 0;
    rootNote = clapSound->rootNote;
    sourceSampleRate = clapSound->sourceSampleRate;

    note = tuned.load(relaxed) ? midiNoteNumber : kUntunedNote;

    if (velocitySensitive.load(relaxed))
    {
        float shaped = velocity;
        switch (dynamicCurve.load(relaxed))
        {
        case kCurveHard:
            shaped = std::pow(velocity, 3.0f);
            break;
        case kCurveSoft:
            shaped = std::pow(velocity, 0.5f);
            break;
        default:
            break;
        }
        velocityGain = static_cast<float>(static_cast<double>(shaped) * kMaxVelocityGain);
    }
    else
    {
        velocityGain = static_cast<float>(kMaxVelocityGain);
    }

    const float currentRandomness = randomness.load(relaxed);
    const float r0 = random.nextFloat();
    ampEnvelope.start();
    velocityGain = static_cast<float>(static_cast<double>(r0 * currentRandomness) * kRandomGainSpread +
                                      static_cast<double>(velocityGain));

    position = 0.0;

    float basePitch = static_cast<float>(note);
    if (!isCustomSample.load(relaxed))
    {
        const float r1 = random.nextFloat();
        const float notePlusTone = static_cast<float>(note) + modulation[0].load(relaxed);
        basePitch =
            static_cast<float>((2.0 * r1 - 1.0) * kRandomDetuneSemitones + static_cast<double>(notePlusTone));
    }

    const float r2 = random.nextFloat();
    float p = static_cast<float>((2.0 * r2 - 1.0) * kRandomPitchSpreadSemitones * currentRandomness +
                                 static_cast<double>(basePitch));
    // Written so that a NaN, for which every comparison is false, lands on the lowest pitch too:
    // the playback ratio of a NaN pitch would read the sample at an undefined position.
    if (!(p > 0.0f))
        p = kLowestPitch;
    else if (p >= kHighestPitch)
        p = kHighestPitch;
    pitch = p;

    stopped = false;
    playbackRatio = std::pow(2.0, static_cast<double>(p - static_cast<float>(rootNote)) / 12.0) *
                    sourceSampleRate / sampleRate;
    fadeGain = 1.0;
}

void ClapVoice::stopNote(float, bool allowTailOff)
{
    if (!oneShot.load(relaxed) && ampEnvelope.isActive())
        ampEnvelope.release();
    stopped = true;
    tailOffRequested = allowTailOff;
    fadeGain = 1.0;
}

void ClapVoice::endNote()
{
    stopNote(0.0f, false);
    freeVoice();
}

void ClapVoice::stopAtOnce()
{
    if (isVoiceActive())
        endNote();
}

void ClapVoice::freeVoice()
{
    clearCurrentNote();
    freedSinceLastNote = true;
}

void ClapVoice::pitchWheelMoved(int) {}

void ClapVoice::controllerMoved(int, int) {}

void ClapVoice::renderNextBlock(juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    const auto soundPtr = getCurrentlyPlayingSound();
    const auto* sound = dynamic_cast<const ClapSound*>(soundPtr.get());

    if (sound != nullptr && outputBuffer.getNumChannels() > 0)
    {
        const RenderEnd end =
            voiceFilter.isRamping()
                ? renderSamples<BiquadFilter::InPlace>(*sound, outputBuffer, startSample, numSamples)
                : renderSamples<BiquadFilter::Steady>(*sound, outputBuffer, startSample, numSamples);
        if (end == RenderEnd::soundEnded)
        {
            endNote();
            return;
        }
        if (end == RenderEnd::fadedOut)
        {
            freeVoice();
            return;
        }
    }

    if (tailOffRequested && static_cast<double>(lastEnvelopeLevel) < kSilenceLevel)
    {
        freeVoice();
        tailOffRequested = false;
    }
}

template <typename Filter>
ClapVoice::RenderEnd ClapVoice::renderSamples(const ClapSound& sound, juce::AudioBuffer<float>& outputBuffer,
                                              int startSample, int numSamples)
{
    const int soundLength = sound.length;
    const int soundChannels = sound.data.getNumChannels();
    const bool stereoSound = soundChannels > 1;
    const float* left = soundChannels > 0 ? sound.data.getReadPointer(0) : nullptr;
    const float* right = stereoSound ? sound.data.getReadPointer(1) : nullptr;
    float* outLeft = outputBuffer.getWritePointer(0);
    float* outRight = outputBuffer.getNumChannels() > 1 ? outputBuffer.getWritePointer(1) : nullptr;

    const int end = startSample + numSamples;
    int i = startSample;
    const int startDelay = startDelaySamples.load(relaxed);
    if (delayCounter < startDelay)
    {
        const int waited = std::min(end - i, startDelay - delayCounter);
        delayCounter += waited;
        i += waited;
    }

    // Envelope, filter, position, fade and level live in this frame for the run, so that their state
    // stays in registers instead of going through memory every sample.
    AdsrEnvelope::Block envelope(ampEnvelope);
    Filter filter(voiceFilter);
    double readPosition = position;
    double fade = fadeGain;
    float level = lastEnvelopeLevel;
    // Nothing in the run changes these.
    const float gain = velocityGain;
    const bool hardStop = stopped && !tailOffRequested;
    const double soundEnd = soundLength;
    RenderEnd result = RenderEnd::blockDone;
    for (; i < end; ++i)
    {
        const float e = envelope.process();
        level = e;
        if (static_cast<double>(e) <= kSilenceLevel)
        {
            // At rest the level stays put, so the rest of the block is silent too.
            if (envelope.isAtRest())
                break;
            continue;
        }

        const int k = static_cast<int>(readPosition);
        const double f = readPosition - k;
        if (k + 1 >= soundLength)
        {
            result = RenderEnd::soundEnded;
            break;
        }

        const float g = e * gain;
        const double inLeft = static_cast<float>(
            (static_cast<double>(left[k]) * (1.0 - f) + static_cast<double>(left[k + 1]) * f) * g);

        filter.advanceRamps();
        double yLeft = filter.processSample(0, inLeft);
        double yRight = yLeft;
        if (stereoSound)
        {
            const double inRight = static_cast<float>(
                (static_cast<double>(right[k]) * (1.0 - f) + static_cast<double>(right[k + 1]) * f) * g);
            yRight = filter.processSample(1, inRight);
        }

        if (hardStop)
        {
            if (fade <= 0.0)
            {
                result = RenderEnd::fadedOut;
                break;
            }
            yLeft *= fade;
            yRight *= fade;
            fade -= fadeStep;
        }

        outLeft[i] += static_cast<float>(yLeft);
        if (outRight != nullptr)
            outRight[i] += static_cast<float>(yRight);

        readPosition += playbackRatio;
        // A position that is not a number ends the note as well: it has no whole sample to read.
        if (!(readPosition < soundEnd))
        {
            result = RenderEnd::soundEnded;
            break;
        }
    }
    position = readPosition;
    fadeGain = fade;
    lastEnvelopeLevel = level;
    return result;
}

bool ClapVoice::isSilentUntilNextNote() const
{
    // renderNextBlock ends a note whose tail-off was asked for once its envelope is silent; until
    // that block has run, rendering would still change the voice.
    const bool endsAtBlockEnd = tailOffRequested && static_cast<double>(lastEnvelopeLevel) < kSilenceLevel;
    if (!isVoiceActive())
        return !endsAtBlockEnd;

    // Only start() moves an envelope on from rest (idle, or a sustain level of silence). While the
    // voice waits out a start delay its envelope stands in its attack, so it does not count here.
    const int state = ampEnvelope.state;
    const bool atRest = state == AdsrEnvelope::kStateIdle || state == AdsrEnvelope::kStateSustain;
    return atRest && static_cast<double>(ampEnvelope.output) <= kSilenceLevel && !tailOffRequested;
}

void ClapVoice::setCurrentPlaybackSampleRate(double newRate)
{
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate(newRate);

    double rate = kDefaultSampleRate;
    float attack = kDefaultAttackSamples;
    if (newRate > 0.0)
    {
        rate = newRate;
        attack = static_cast<float>(kAttackSeconds * rate);
    }

    setAmpAttack(attack);
    setAmpRelease(0.0f);
    voiceFilter.prepare(rate, kFilterRampSeconds);
    setFilterFrequency(filterFrequencyHz.load(relaxed));
    sampleRate = rate;
    fadeGain = 1.0;
    fadeStep = fadeStepFor(rate);
}

void ClapVoice::setAmpAttack(float samples)
{
    ampEnvelope.setAttackRate(samples);
}

void ClapVoice::setAmpDecay(float samples)
{
    ampEnvelope.setDecayRate(samples);
}

void ClapVoice::setAmpSustain(float level)
{
    ampEnvelope.setSustainLevel(level);
}

void ClapVoice::setAmpRelease(float value)
{
    ampEnvelope.setReleaseRate(
        static_cast<float>(static_cast<double>(value) * kReleaseScale * getSampleRate()));
}

void ClapVoice::setVelocity(bool shouldBeVelocitySensitive)
{
    velocitySensitive.store(shouldBeVelocitySensitive, relaxed);
}

void ClapVoice::setTuned(bool shouldBeTuned)
{
    tuned.store(shouldBeTuned, relaxed);
}

void ClapVoice::setDynamicCurve(int curve)
{
    dynamicCurve.store(curve, relaxed);
}

void ClapVoice::setOneShot(bool shouldBeOneShot)
{
    oneShot.store(shouldBeOneShot, relaxed);
}

void ClapVoice::setFilterFrequency(float hz)
{
    voiceFilter.setFrequencyHz(hz);
    filterFrequencyHz.store(hz, relaxed);
}

void ClapVoice::setFilterGain(float dB)
{
    voiceFilter.setGainDb(dB);
}

void ClapVoice::setModulation(int slot, float value)
{
    if (slot >= 0 && slot < kNumModulationSlots)
        modulation[slot].store(value, relaxed);
}

} // namespace tavir
