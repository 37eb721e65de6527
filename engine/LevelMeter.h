#pragma once

namespace tavir
{

// One-value attack/release level meter with exponential coefficients.
class LevelMeter
{
public:
    void reset();
    void prepare(double newSampleRate);
    void setTimes(float attackMs, float releaseMs);
    void process(float x);

    double sampleRate = 44100.0;
    float input = 0.0f;
    float level = 0.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
};

} // namespace tavir
