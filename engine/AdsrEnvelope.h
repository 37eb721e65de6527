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

    // Steps the envelope through a block with its state and settings in locals (load once, step per
    // sample, store when it goes), so that a step waits on neither a memory round trip nor an atomic
    // load. The settings are read when the block starts: a setter that lands mid-block takes effect
    // from the next block. The envelope itself must not be touched while a Block runs it.
    class Block
    {
    public:
        explicit Block(AdsrEnvelope& envelopeToRun)
            : envelope(envelopeToRun), state(envelopeToRun.state), output(envelopeToRun.output),
              delayRemaining(envelopeToRun.delayRemaining),
              attackCoef(envelopeToRun.attackCoef.load(std::memory_order_relaxed)),
              attackBase(envelopeToRun.attackBase.load(std::memory_order_relaxed)),
              decayCoef(envelopeToRun.decayCoef.load(std::memory_order_relaxed)),
              decayBase(envelopeToRun.decayBase.load(std::memory_order_relaxed)),
              sustainLevel(envelopeToRun.sustainLevel.load(std::memory_order_relaxed)),
              releaseCoef(envelopeToRun.releaseCoef.load(std::memory_order_relaxed)),
              releaseBase(envelopeToRun.releaseBase.load(std::memory_order_relaxed))
        {
        }

        ~Block()
        {
            envelope.state = state;
            envelope.output = output;
            envelope.delayRemaining = delayRemaining;
        }

        float process()
        {
            switch (state)
            {
            case kStateDelay:
                delayRemaining -= 1.0f;
                if (delayRemaining <= 0.0f)
                    state = kStateAttack;
                break;
            case kStateAttack:
                output = output * attackCoef + attackBase;
                if (output >= 1.0f)
                {
                    output = 1.0f;
                    state = kStateDecay;
                }
                break;
            case kStateDecay:
                output = output * decayCoef + decayBase;
                if (output <= sustainLevel)
                {
                    output = sustainLevel;
                    state = kStateSustain;
                }
                break;
            case kStateRelease:
                output = output * releaseCoef + releaseBase;
                if (output <= 0.0f)
                {
                    output = 0.0f;
                    state = kStateIdle;
                }
                break;
            default:
                break;
            }
            return output;
        }

        // Idle or sustaining: every further step gives the same level.
        bool isAtRest() const { return state == kStateIdle || state == kStateSustain; }

        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

    private:
        AdsrEnvelope& envelope;
        int state;
        float output;
        float delayRemaining;
        float attackCoef;
        float attackBase;
        float decayCoef;
        float decayBase;
        float sustainLevel;
        float releaseCoef;
        float releaseBase;
    };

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
