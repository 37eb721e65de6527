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

    // Four independent filters stepped side by side: the same arithmetic per filter, but their
    // serial chains sit next to each other so the processor can overlap them.
    static void processFour(SvfFilter* const (&filters)[4], const float (&x)[4], float (&y)[4])
    {
        float low[4], high[4], band[4], coefficient[4], damping[4];
        for (int f = 0; f < 4; ++f)
        {
            low[f] = filters[f]->low;
            high[f] = filters[f]->high;
            band[f] = filters[f]->band;
            coefficient[f] = filters[f]->coefficient;
            damping[f] = filters[f]->damping;
        }
        for (int pass = 0; pass < kOversampling; ++pass)
        {
            for (int f = 0; f < 4; ++f)
            {
                low[f] = static_cast<float>(static_cast<double>(low[f]) +
                                            static_cast<double>(coefficient[f] * band[f]) + kDenormalGuard);
                high[f] = x[f] - low[f] - damping[f] * band[f];
                band[f] = band[f] + coefficient[f] * high[f];
            }
        }
        for (int f = 0; f < 4; ++f)
        {
            filters[f]->low = low[f];
            filters[f]->high = high[f];
            filters[f]->band = band[f];
            filters[f]->notch = high[f] + low[f];
            y[f] = low[f];
        }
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
