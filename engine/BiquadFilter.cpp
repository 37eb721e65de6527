/*
 * Holds a two-channel biquad's coefficients and the ramps that glide its frequency, Q and gain.
 * prepare() sets up the sample rate and ramp length and restores the remembered settings. The
 * setters start ramps that hold normalised frequency (Hz divided by the rate), Q and gain in dB.
 * advanceRamps(), or skipRamps() for a whole stretch, moves those ramps and recalculates the
 * coefficients. Every ramp value and working value is a relaxed atomic, so setters and the render
 * thread share them without a lock. The coefficient and state arrays are plain doubles that only
 * the render side writes.
 */
#include "BiquadFilter.h"

#include <algorithm>
#include <cmath>

namespace tavir
{

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kPi = 3.14159265358979323846;
} // namespace

BiquadFilter::BiquadFilter() = default;

void BiquadFilter::setPassThrough()
{
    // Unit gain with no feedback, so the output equals the input until calculateCoefficients()
    // runs.
    for (int c = 0; c < 2; ++c)
    {
        b0[c] = 1.0;
        b1[c] = b2[c] = a1[c] = a2[c] = 0.0;
    }
    clearState();
}

void BiquadFilter::prepare(double newSampleRate, float rampSeconds)
{
    sampleRate.store(newSampleRate, relaxed);
    // Keeps the cutoff two hertz under Nyquist and at most 22 kHz. At 44100 Hz, (44100 - 4) / 2 =
    // 22048, so the limit is 22000; at 32000 Hz it is 15998.
    const double limitHz = std::min(kHighestFrequencyHz, (newSampleRate - 4.0) * 0.5);
    frequencyLimitHz.store(limitHz, relaxed);
    setPassThrough();

    // Every ramp is idled (-1) so that a glide left over from the old rate cannot run on at the
    // new one.
    const int rampLength = static_cast<int>(static_cast<double>(rampSeconds) * newSampleRate);
    for (auto* ramp : {&frequencyRamp, &qRamp, &gainRamp})
    {
        ramp->length.store(rampLength, relaxed);
        ramp->remaining.store(-1, relaxed);
    }

    // The clamp's upper bound is floored at zero because a rate below 4 Hz gives a negative limit,
    // and clamp needs lo <= hi.
    const double f = std::clamp(frequencyHz.load(relaxed), 0.0, std::max(0.0, limitHz)) / newSampleRate;
    frequencyRamp.current.store(f, relaxed);
    frequencyRamp.target.store(f, relaxed);
    frequency.store(f, relaxed);

    // Q and gain come back from their remembered values, so a re-prepare keeps the user's settings
    // instead of resetting to defaults.
    const double remembered = rememberedQ.load(relaxed);
    qRamp.current.store(remembered, relaxed);
    qRamp.target.store(remembered, relaxed);
    q.store(remembered, relaxed);

    const double rememberedGain = rememberedGainDb.load(relaxed);
    gainRamp.current.store(rememberedGain, relaxed);
    gainRamp.target.store(rememberedGain, relaxed);
    gainDb.store(rememberedGain, relaxed);

    calculateCoefficients();
}

void BiquadFilter::reset()
{
    // The state is cleared and the coefficients are rebuilt from the working values as they stand.
    setPassThrough();
    calculateCoefficients();
}

void BiquadFilter::startRamp(Ramp& ramp, double newTarget)
{
    // An unchanged target does not restart the glide, so repeating a setter with the same value
    // never stretches a running ramp.
    if (newTarget == ramp.target.load(relaxed))
        return;
    ramp.target.store(newTarget, relaxed);
    const int rampLength = ramp.length.load(relaxed);
    // The step is taken from where the ramp stands now. With a length of 441, going from 0.1 to
    // 0.2 gives a step of about 0.000227 per sample.
    if (rampLength >= 1)
        ramp.step.store((newTarget - ramp.current.load(relaxed)) / rampLength, relaxed);
    else
        ramp.current.store(newTarget, relaxed);
    // This is stored last, after target and step, so skipRamp()'s compare-exchange on remaining
    // can notice a restart. A length under 1 leaves the ramp idle, with current already on the
    // target.
    ramp.remaining.store(rampLength, relaxed);
}

void BiquadFilter::stepRamp(Ramp& ramp, std::atomic<double>& workingValue)
{
    int remaining = ramp.remaining.load(relaxed);
    if (remaining > 0)
    {
        --remaining;
        ramp.remaining.store(remaining, relaxed);
        // The last step writes the target itself, so rounding added up over the steps never leaves
        // the value short of it.
        const double next =
            remaining > 0 ? ramp.current.load(relaxed) + ramp.step.load(relaxed) : ramp.target.load(relaxed);
        ramp.current.store(next, relaxed);
        workingValue.store(next, relaxed);
    }
    else
    {
        // An idle ramp pins its working value to the target on every call.
        workingValue.store(ramp.target.load(relaxed), relaxed);
    }
}

void BiquadFilter::setParameters(int newType, double newFrequency, double newQ, double newGainDb)
{
    // The working values are written directly and only the gain glides. The next advanceRamps()
    // that runs while any ramp is active sets frequency and Q to their own ramps' targets.
    type.store(newType, relaxed);
    frequency.store(newFrequency, relaxed);
    q.store(newQ, relaxed);
    rememberedGainDb.store(newGainDb, relaxed);
    startRamp(gainRamp, newGainDb);
}

void BiquadFilter::setFrequencyHz(double hz)
{
    // Clamped to at least 1 Hz and at most the limit. At 48 kHz, a request for 30000 Hz becomes
    // 22000 Hz, which is about 0.458 normalised.
    const double f = hz < 1.0 ? 1.0 : std::min(hz, frequencyLimitHz.load(relaxed));
    frequencyHz.store(f, relaxed);
    startRamp(frequencyRamp, f / sampleRate.load(relaxed));
}

void BiquadFilter::setGainDb(double dB)
{
    // Remembered so that prepare() restores it.
    rememberedGainDb.store(dB, relaxed);
    startRamp(gainRamp, dB);
}

void BiquadFilter::advanceRamps()
{
    // Returns early so that a filter at rest pays for no tan() or pow() per sample.
    if (!isRamping())
        return;
    // All three ramps are stepped so that the idle ones get their working values pinned as well.
    stepRamp(frequencyRamp, frequency);
    stepRamp(qRamp, q);
    stepRamp(gainRamp, gainDb);
    calculateCoefficients();
}

void BiquadFilter::finishRampsAtNextStep()
{
    // One step left lands a ramp exactly on its target, whichever target is current then.
    for (auto* ramp : {&frequencyRamp, &qRamp, &gainRamp})
        if (ramp->remaining.load(relaxed) > 1)
            ramp->remaining.store(1, relaxed);
}

void BiquadFilter::skipRamp(Ramp& ramp, std::atomic<double>& workingValue, int numSteps)
{
    const int remaining = ramp.remaining.load(relaxed);
    if (remaining <= 0)
    {
        // An idle ramp just pins its working value, as stepRamp() does.
        workingValue.store(ramp.target.load(relaxed), relaxed);
        return;
    }

    // Step by step, as stepRamp() does, so the values are the very same.
    const int steps = std::min(numSteps, remaining);
    const double step = ramp.step.load(relaxed);
    const double target = ramp.target.load(relaxed);
    double value = ramp.current.load(relaxed);
    int left = remaining;
    for (int i = 0; i < steps; ++i)
    {
        --left;
        value = left > 0 ? value + step : target;
    }

    // A setter that restarted the ramp meanwhile wins: its step was taken from the current value
    // that is still in place.
    int expected = remaining;
    if (ramp.remaining.compare_exchange_strong(expected, left, relaxed))
    {
        ramp.current.store(value, relaxed);
        workingValue.store(value, relaxed);
    }
}

void BiquadFilter::skipRamps(int numSamples)
{
    // advanceRamps() does nothing once every ramp has ended, so only the samples up to the end of
    // the longest ramp count.
    const int longest = std::max({frequencyRamp.remaining.load(relaxed), qRamp.remaining.load(relaxed),
                                  gainRamp.remaining.load(relaxed)});
    // With numSamples 512 and a longest remaining count of 100, only 100 steps are taken. If every
    // ramp is idle, the coefficients are left alone.
    const int steps = std::min(numSamples, longest);
    if (steps <= 0)
        return;
    skipRamp(frequencyRamp, frequency, steps);
    skipRamp(qRamp, q, steps);
    skipRamp(gainRamp, gainDb, steps);
    calculateCoefficients();
}

bool BiquadFilter::isQuieterThan(double limit) const
{
    for (int c = 0; c < 2; ++c)
        if (!(std::abs(z1[c]) < limit && std::abs(z2[c]) < limit))
            return false;
    return true;
}

void BiquadFilter::clearState()
{
    for (int c = 0; c < 2; ++c)
        z1[c] = z2[c] = 0.0;
}

void BiquadFilter::calculateCoefficients()
{
    // The clamped values are written back, so the atomics always hold the range that the
    // coefficients were built from. An f below 0.5 keeps tan(pi f) finite.
    const double f = std::clamp(frequency.load(relaxed), kMinimumFrequency, kMaximumFrequency);
    frequency.store(f, relaxed);
    const double qValue = std::clamp(q.load(relaxed), kMinimumQ, kMaximumQ);
    q.store(qValue, relaxed);
    const double gain = gainDb.load(relaxed);

    // Same value as a fresh pow(): the factor depends on nothing but the gain. A NaN gain never
    // compares equal, so it always recomputes.
    if (!(gain == cachedGainDb))
    {
        // A linear amplitude factor of the magnitude. For example, 6 dB gives about 1.995.
        cachedGainFactor = std::pow(10.0, std::abs(gain) / 20.0);
        cachedGainDb = gain;
    }
    const double v = cachedGainFactor;
    const double k = std::tan(kPi * f);
    const double kk = k * k;
    const double kOverQ = k / qValue;

    // If the type is unknown, the default branch keeps channel 0's current coefficients, and both
    // channels are then given those.
    double nb0 = b0[0], nb1 = b1[0], nb2 = b2[0], na1 = a1[0], na2 = a2[0];
    switch (type.load(relaxed))
    {
    // As an example, with f = 0.25 and Q = 0.707, k = 1, n is about 0.293, b0 = b2 ≈ 0.293, b1 ≈
    // 0.586, a1 = 0 and a2 ≈ 0.172. The DC gain is 1.172 / 1.172 = 1.
    case lowPass:
    {
        const double n = 1.0 / (1.0 + kOverQ + kk);
        nb0 = kk * n;
        nb1 = 2.0 * nb0;
        nb2 = nb0;
        na1 = 2.0 * (kk - 1.0) * n;
        na2 = (1.0 - kOverQ + kk) * n;
        break;
    }
    case highPass:
    {
        const double n = 1.0 / (1.0 + kOverQ + kk);
        nb0 = n;
        nb1 = -2.0 * nb0;
        nb2 = nb0;
        na1 = 2.0 * (kk - 1.0) * n;
        na2 = (1.0 - kOverQ + kk) * n;
        break;
    }
    case bandPass:
    {
        const double n = 1.0 / (1.0 + kOverQ + kk);
        nb0 = kOverQ * n;
        nb1 = 0.0;
        nb2 = -nb0;
        na1 = 2.0 * (kk - 1.0) * n;
        na2 = (1.0 - kOverQ + kk) * n;
        break;
    }
    case notch:
    {
        const double n = 1.0 / (1.0 + kOverQ + kk);
        nb0 = (1.0 + kk) * n;
        nb1 = 2.0 * (kk - 1.0) * n;
        nb2 = nb0;
        na1 = nb1;
        na2 = (1.0 - kOverQ + kk) * n;
        break;
    }
    case peak:
        if (gain >= 0.0)
        {
            const double n = 1.0 / (1.0 + kOverQ + kk);
            nb0 = (1.0 + v * kOverQ + kk) * n;
            nb1 = 2.0 * (kk - 1.0) * n;
            nb2 = (1.0 - v * kOverQ + kk) * n;
            na1 = nb1;
            na2 = (1.0 - kOverQ + kk) * n;
        }
        else
        {
            // A cut swaps the numerator and denominator of the boost of the same size, so −6 dB is
            // the exact inverse of +6 dB.
            const double n = 1.0 / (1.0 + v * kOverQ + kk);
            nb0 = (1.0 + kOverQ + kk) * n;
            nb1 = 2.0 * (kk - 1.0) * n;
            nb2 = (1.0 - kOverQ + kk) * n;
            na1 = nb1;
            na2 = (1.0 - v * kOverQ + kk) * n;
        }
        break;
    case lowShelf:
    {
        // The shelves use the fixed √2 term in place of qValue, so Q has no effect on them.
        const double sqrt2V = std::sqrt(2.0 * v);
        if (gain >= 0.0)
        {
            const double n = 1.0 / (1.0 + kSqrt2 * k + kk);
            nb0 = (1.0 + sqrt2V * k + v * kk) * n;
            nb1 = 2.0 * (v * kk - 1.0) * n;
            nb2 = (1.0 - sqrt2V * k + v * kk) * n;
            na1 = 2.0 * (kk - 1.0) * n;
            na2 = (1.0 - kSqrt2 * k + kk) * n;
        }
        else
        {
            const double n = 1.0 / (1.0 + sqrt2V * k + v * kk);
            nb0 = (1.0 + kSqrt2 * k + kk) * n;
            nb1 = 2.0 * (kk - 1.0) * n;
            nb2 = (1.0 - kSqrt2 * k + kk) * n;
            na1 = 2.0 * (v * kk - 1.0) * n;
            na2 = (1.0 - sqrt2V * k + v * kk) * n;
        }
        break;
    }
    case highShelf:
    {
        const double sqrt2V = std::sqrt(2.0 * v);
        if (gain >= 0.0)
        {
            const double n = 1.0 / (1.0 + kSqrt2 * k + kk);
            nb0 = (v + sqrt2V * k + kk) * n;
            nb1 = 2.0 * (kk - v) * n;
            nb2 = (v - sqrt2V * k + kk) * n;
            na1 = 2.0 * (kk - 1.0) * n;
            na2 = (1.0 - kSqrt2 * k + kk) * n;
        }
        else
        {
            const double n = 1.0 / (v + sqrt2V * k + kk);
            nb0 = (1.0 + kSqrt2 * k + kk) * n;
            nb1 = 2.0 * (kk - 1.0) * n;
            nb2 = (1.0 - kSqrt2 * k + kk) * n;
            na1 = 2.0 * (kk - v) * n;
            na2 = (v - sqrt2V * k + kk) * n;
        }
        break;
    }
    default:
        break;
    }

    // Both channels get identical coefficients; only their state differs.
    for (int c = 0; c < 2; ++c)
    {
        b0[c] = nb0;
        b1[c] = nb1;
        b2[c] = nb2;
        a1[c] = na1;
        a2[c] = na2;
    }
}

} // namespace tavir
