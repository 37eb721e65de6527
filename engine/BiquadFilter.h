#pragma once

#include <atomic>

namespace tavir
{

// Two-channel second-order filter (low/high/band-pass, notch, peak, shelves) in transposed direct
// form II with double-precision state. Frequency, Q and gain glide through linear ramps; the
// coefficients are recalculated only while a ramp runs. The setters may run on another thread
// than the render thread, so everything they write is a relaxed atomic.
class BiquadFilter
{
public:
    enum FilterType : int
    {
        lowPass = 0,
        highPass = 1,
        bandPass = 2,
        notch = 3,
        peak = 4,
        lowShelf = 5,
        highShelf = 6
    };

    static constexpr int kDefaultRampLengthSamples = 441;
    static constexpr double kMinimumFrequency = 4.0e-8;
    static constexpr double kMaximumFrequency = 0.49999999;
    static constexpr double kMinimumQ = 0.1;
    static constexpr double kMaximumQ = 10.0;
    static constexpr double kHighestFrequencyHz = 22000.0;

    // A linear glide of one working value: `step` per sample for `remaining` samples, landing
    // exactly on `target`; `remaining` of 0 or less means idle.
    struct Ramp
    {
        Ramp(double initial) : current(initial), target(initial) {}

        std::atomic<double> current;
        std::atomic<double> target;
        std::atomic<double> step{0.0};
        std::atomic<int> remaining{-1};
        std::atomic<int> length{kDefaultRampLengthSamples};
    };

    BiquadFilter();

    void prepare(double newSampleRate, float rampSeconds);
    void reset();
    void setParameters(int newType, double newFrequency, double newQ, double newGainDb);
    void setFrequencyHz(double hz);
    void setGainDb(double dB);
    void advanceRamps();
    void calculateCoefficients();

    // Makes every running ramp land on its target at the next advanceRamps(), for a filter that
    // nothing is heard through at the moment. A setter that starts a ramp meanwhile still has its
    // ramp end on its own target.
    void finishRampsAtNextStep();

    // Leaves the filter as numSamples calls of advanceRamps() would, paying for the coefficients
    // once: they depend on nothing but the working values that the last step leaves.
    void skipRamps(int numSamples);
    // True when both channels' state is smaller in magnitude than limit (a NaN is not).
    bool isQuieterThan(double limit) const;
    // Zeroes the state of both channels; the coefficients stay.
    void clearState();

    double processSample(int channel, double x)
    {
        const double y = b0[channel] * x + z1[channel];
        z1[channel] = b1[channel] * x + z2[channel] - a1[channel] * y;
        z2[channel] = b2[channel] * x - a2[channel] * y;
        return y;
    }

    // The filter stepped in place, sample by sample, as a block in which a ramp runs needs it; the
    // same calls as Steady, so one render loop serves both.
    class InPlace
    {
    public:
        explicit InPlace(BiquadFilter& filterToRun) : filter(filterToRun) {}
        void advanceRamps() { filter.advanceRamps(); }
        double processSample(int channel, double x) { return filter.processSample(channel, x); }

    private:
        BiquadFilter& filter;
    };

    // Both channels stepped with the coefficients they keep while no ramp runs, copied into locals
    // for a block (load once, step per sample, store when it goes) so that the state stays in
    // registers. Per channel the operations are those of processSample(). Only for a block that
    // starts with no ramp running; the filter itself must not be touched while a Steady runs it.
    class Steady
    {
    public:
        explicit Steady(BiquadFilter& filterToRun) : filter(filterToRun)
        {
            for (int c = 0; c < 2; ++c)
            {
                b0[c] = filter.b0[c];
                b1[c] = filter.b1[c];
                b2[c] = filter.b2[c];
                a1[c] = filter.a1[c];
                a2[c] = filter.a2[c];
                z1[c] = filter.z1[c];
                z2[c] = filter.z2[c];
            }
        }

        ~Steady()
        {
            for (int c = 0; c < 2; ++c)
            {
                filter.z1[c] = z1[c];
                filter.z2[c] = z2[c];
            }
        }

        // Nothing to do: no ramp runs.
        void advanceRamps() {}

        double processSample(int channel, double x)
        {
            const double y = b0[channel] * x + z1[channel];
            z1[channel] = b1[channel] * x + z2[channel] - a1[channel] * y;
            z2[channel] = b2[channel] * x - a2[channel] * y;
            return y;
        }

        Steady(const Steady&) = delete;
        Steady& operator=(const Steady&) = delete;

    private:
        BiquadFilter& filter;
        double b0[2], b1[2], b2[2], a1[2], a2[2], z1[2], z2[2];
    };

    bool isRamping() const
    {
        return frequencyRamp.remaining.load(std::memory_order_relaxed) > 0 ||
               qRamp.remaining.load(std::memory_order_relaxed) > 0 ||
               gainRamp.remaining.load(std::memory_order_relaxed) > 0;
    }

    std::atomic<int> type{lowPass};
    double b0[2] = {1.0, 1.0};
    double b1[2] = {0.0, 0.0};
    double b2[2] = {0.0, 0.0};
    double a1[2] = {0.0, 0.0};
    double a2[2] = {0.0, 0.0};
    std::atomic<double> frequency{0.4999};
    std::atomic<double> q{0.707};
    std::atomic<double> gainDb{0.0};
    double z1[2] = {0.0, 0.0};
    double z2[2] = {0.0, 0.0};
    std::atomic<double> frequencyHz{20000.0};
    std::atomic<double> rememberedQ{0.707};
    std::atomic<double> rememberedGainDb{0.0};
    Ramp frequencyRamp{0.4999};
    Ramp qRamp{0.707};
    Ramp gainRamp{0.0};
    std::atomic<double> frequencyLimitHz{kHighestFrequencyHz};
    std::atomic<double> sampleRate{44100.0};

private:
    static void startRamp(Ramp& ramp, double newTarget);
    static void stepRamp(Ramp& ramp, std::atomic<double>& workingValue);
    static void skipRamp(Ramp& ramp, std::atomic<double>& workingValue, int numSteps);
    void setPassThrough();

    // The gain's linear factor, kept from the last calculation: while only the frequency ramps
    // (the common case) the gain is unchanged and pow() need not run again every sample.
    double cachedGainDb = 0.0;
    double cachedGainFactor = 1.0;
};

} // namespace tavir
