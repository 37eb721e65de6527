#pragma once

// Chamberlin state-variable low-pass run four times per sample (4x oversampling by repetition),
// used by PlateReverb to band-limit its input and damp its tank.
class SvfFilter
{
public:
    static constexpr int kOversampling = 4;
    static constexpr double kPi = 3.141592654;

    // Recomputes `coefficient` from `cutoff` and `oversampledRate`.
    void updateCoefficient();
    void setSampleRate(float sampleRateHz);
    void clearState();

    float process(float x)
    {
        for (int pass = 0; pass < kOversampling; ++pass)
        {
            // Summed in double so the tiny offset that keeps the state out of denormals survives.
            low = static_cast<float>(static_cast<double>(low) + static_cast<double>(coefficient * band) +
                                     kDenormalGuard);
            high = x - low - damping * band;
            band = band + coefficient * high;
        }
        notch = high + low;
        return low;
    }

    float oversampledRate = 176400.0f;
    float cutoff = 1000.0f;
    float damping = 2.0f;
    float coefficient = 0.03561708f;
    float low = 0.0f;
    float high = 0.0f;
    float band = 0.0f;
    float notch = 0.0f;

private:
    static constexpr double kDenormalGuard = 1.0e-25;
};
