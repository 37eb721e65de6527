#pragma once

#include <atomic>

namespace tavir
{

// Amplitude envelope with exponential attack, decay and release segments whose lengths are in
// samples; each segment aims a little beyond its end level so that it ends after its length.
// Single precision throughout. The setters may run on another thread than process(), so the
// values they write are relaxed atomics.
class AdsrEnvelope
{
public:
    static constexpr int kStateIdle = 0;
    static constexpr int kStateDelay = 1;
    static constexpr int kStateAttack = 2;
    static constexpr int kStateDecay = 3;
    static constexpr int kStateSustain = 4;
    static constexpr int kStateRelease = 5;

    static constexpr float kMinimumTargetRatio = 1.0e-9f;

    AdsrEnvelope();

    void setAttackRate(float samples);
    void setDecayRate(float samples);
    void setReleaseRate(float samples);
    void setSustainLevel(float level);
    void setTargetRatioA(float ratio);
    void setTargetRatioDR(float ratio);
    // Samples to wait before the attack; 0 starts the attack at once.
    void setDelay(float samples);

    void start();
    void release();
    bool isActive() const { return state != kStateIdle; }
    float process();

    // Per-sample multiplier of a segment of `rate` samples aiming `targetRatio` beyond its end.
    static float calculateCoefficient(float rate, float targetRatio);

    int state = kStateIdle;
    float output = 0.0f;
    float delay = 0.0f;
    float delayRemaining = 0.0f;
    std::atomic<float> attackRate{1.0f};
    std::atomic<float> decayRate{1.0f};
    std::atomic<float> releaseRate{1.0f};
    std::atomic<float> attackCoef;
    std::atomic<float> decayCoef;
    std::atomic<float> releaseCoef;
    std::atomic<float> sustainLevel{1.0f};
    std::atomic<float> targetRatioA{0.01f};
    std::atomic<float> targetRatioDR{0.0001f};
    std::atomic<float> attackBase;
    std::atomic<float> decayBase;
    std::atomic<float> releaseBase;
};

} // namespace tavir
