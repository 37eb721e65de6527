#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // True when the states that the next step carries over are smaller in magnitude than limit.
    bool isQuieterThan(float limit) const;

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

    // Four independent filters stepped side by side, their state held in registers between samples
    // (load once, step per sample, store once): the per-sample chain is latency-bound, and a round
    // trip of the state through memory every sample would sit on it. Per filter the operations and
    // their rounding are those of process(), the double-precision sum included.
    class FourLanes
    {
    public:
        explicit FourLanes(SvfFilter* const (&filtersToRun)[4]) : filters(filtersToRun)
        {
            loadState();
            loadCoefficients();
        }

        // Re-reads the coefficients after a filter's updateCoefficient().
        void loadCoefficients()
        {
#if defined(__SSE2__)
            coefficient = _mm_setr_ps(filters[0]->coefficient, filters[1]->coefficient,
                                      filters[2]->coefficient, filters[3]->coefficient);
            damping = _mm_setr_ps(filters[0]->damping, filters[1]->damping, filters[2]->damping,
                                  filters[3]->damping);
#endif
        }

        // Steps every filter by one sample: lane f of x is filter f's input, lane f of y its output.
        void process(const float (&x)[4], float (&y)[4])
        {
#if defined(__SSE2__)
            const __m128 input = _mm_loadu_ps(x);
            const __m128d guard = _mm_set1_pd(kDenormalGuard);
            for (int pass = 0; pass < kOversampling; ++pass)
            {
                const __m128 product = _mm_mul_ps(coefficient, band);
                const __m128d sumLow =
                    _mm_add_pd(_mm_add_pd(_mm_cvtps_pd(low), _mm_cvtps_pd(product)), guard);
                const __m128d sumHigh = _mm_add_pd(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(low, low)),
                                                              _mm_cvtps_pd(_mm_movehl_ps(product, product))),
                                                   guard);
                low = _mm_movelh_ps(_mm_cvtpd_ps(sumLow), _mm_cvtpd_ps(sumHigh));
                high = _mm_sub_ps(_mm_sub_ps(input, low), _mm_mul_ps(damping, band));
                band = _mm_add_ps(band, _mm_mul_ps(coefficient, high));
            }
            _mm_storeu_ps(y, low);
#else
            for (int f = 0; f < 4; ++f)
                y[f] = filters[f]->process(x[f]);
#endif
        }

        // Writes the state back to the filters.
        void storeState()
        {
#if defined(__SSE2__)
            float lowOut[4], highOut[4], bandOut[4];
            _mm_storeu_ps(lowOut, low);
            _mm_storeu_ps(highOut, high);
            _mm_storeu_ps(bandOut, band);
            for (int f = 0; f < 4; ++f)
            {
                filters[f]->low = lowOut[f];
                filters[f]->high = highOut[f];
                filters[f]->band = bandOut[f];
                filters[f]->notch = highOut[f] + lowOut[f];
            }
#endif
        }

    private:
        void loadState()
        {
#if defined(__SSE2__)
            low = _mm_setr_ps(filters[0]->low, filters[1]->low, filters[2]->low, filters[3]->low);
            band = _mm_setr_ps(filters[0]->band, filters[1]->band, filters[2]->band, filters[3]->band);
            high = _mm_setr_ps(filters[0]->high, filters[1]->high, filters[2]->high, filters[3]->high);
#endif
        }

        SvfFilter* const (&filters)[4];
#if defined(__SSE2__)
        __m128 low, band, high, coefficient, damping;
#endif
    };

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
