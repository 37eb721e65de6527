#pragma once

namespace tavir
{

// Two-channel attack/release level follower (exponential or linear slew) with a ramped output
// gain and linear and dB read-outs for a meter.
class EnvelopeFollower
{
public:
    // Linear glide of the output gain, advanced once per read-out or gain-applying step.
    struct GainRamp
    {
        float current = 0.01f;
        float target = 1.0f;
        float step = 0.0225f;
        int remaining = 44;
        int length = 44;

        float next();
        void rampTo(float newTarget);
    };

    EnvelopeFollower();

    void prepare(int newSampleRate, double newAttackMs, double newReleaseMs, double newGain);
    void reset();
    void setAttack(double ms);
    void setRelease(double ms);
    void setGain(double newGain);

    void processBlock(int numSamples, float* const* channels, bool mono);
    float processSample(float x);
    float processSample(int channel, float x);
    float processSampleWithGain(float x);
    float processSlewWithGain(float x);
    float processSlew(float x);

    float getLevel();
    float getLevel(int channel);
    float getLevelDb(int channel);

    double envelope[2] = {0.0, 0.0};
    double attackCoef;
    double releaseCoef;
    double attackMs = 5.0;
    double releaseMs = 100.0;
    double attackSlope;
    double releaseSlope;
    double sampleRate = 44100.0;
    double rampSampleRate = 44100.0;
    GainRamp gain;

private:
    void updateAttack();
    void updateRelease();
    void slewStep(float x);
};

} // namespace tavir
