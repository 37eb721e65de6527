#pragma once

#include <utility>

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

    // Recomputes `coefficient` from `cutoff`, held at the Nyquist frequency so that the filter stays
    // stable at any rate, and `oversampledRate`. `cutoff` itself keeps the value it was given.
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
        explicit FourLanes(SvfFilter* const (&filtersToRun)[4])
            : filters(filtersToRun), first(filtersToRun[0], filtersToRun[1]),
              second(filtersToRun[2], filtersToRun[3])
        {
        }

        // Re-reads the coefficients after a filter's updateCoefficient().
        void loadCoefficients()
        {
            first.loadCoefficients(filters[0], filters[1]);
            second.loadCoefficients(filters[2], filters[3]);
        }

        // Steps every filter by one sample: lane f of x is filter f's input, lane f of y its output.
        void process(const float (&x)[4], float (&y)[4])
        {
#if defined(__SSE2__)
            first.process(x[0], x[1], y[0], y[1]);
            second.process(x[2], x[3], y[2], y[3]);
#else
            for (int f = 0; f < 4; ++f)
                y[f] = filters[f]->process(x[f]);
#endif
        }

        // Writes the state back to the filters.
        void storeState()
        {
            first.storeState(filters[0], filters[1]);
            second.storeState(filters[2], filters[3]);
        }

    private:
        // Two filters in the low lanes of each register. A pair converts to and from double without
        // the shuffles that splitting four lanes into two double registers would put on the chain.
        class Pair
        {
        public:
            Pair(const SvfFilter* a, const SvfFilter* b)
            {
#if defined(__SSE2__)
                low = _mm_setr_ps(a->low, b->low, 0.0f, 0.0f);
                band = _mm_setr_ps(a->band, b->band, 0.0f, 0.0f);
                high = _mm_setr_ps(a->high, b->high, 0.0f, 0.0f);
#endif
                loadCoefficients(a, b);
            }

            void loadCoefficients([[maybe_unused]] const SvfFilter* a, [[maybe_unused]] const SvfFilter* b)
            {
#if defined(__SSE2__)
                coefficient = _mm_setr_ps(a->coefficient, b->coefficient, 0.0f, 0.0f);
                damping = _mm_setr_ps(a->damping, b->damping, 0.0f, 0.0f);
#endif
            }

#if defined(__SSE2__)
            void process(float xa, float xb, float& ya, float& yb)
            {
                const __m128 input = _mm_setr_ps(xa, xb, 0.0f, 0.0f);
                const __m128d guard = _mm_set1_pd(kDenormalGuard);
                for (int pass = 0; pass < kOversampling; ++pass)
                {
                    const __m128d sum = _mm_add_pd(
                        _mm_add_pd(_mm_cvtps_pd(low), _mm_cvtps_pd(_mm_mul_ps(coefficient, band))), guard);
                    low = _mm_cvtpd_ps(sum);
                    high = _mm_sub_ps(_mm_sub_ps(input, low), _mm_mul_ps(damping, band));
                    band = _mm_add_ps(band, _mm_mul_ps(coefficient, high));
                }
                ya = _mm_cvtss_f32(low);
                yb = _mm_cvtss_f32(_mm_shuffle_ps(low, low, _MM_SHUFFLE(1, 1, 1, 1)));
            }
#endif

            void storeState([[maybe_unused]] SvfFilter* a, [[maybe_unused]] SvfFilter* b) const
            {
#if defined(__SSE2__)
                float lowOut[4], highOut[4], bandOut[4];
                _mm_storeu_ps(lowOut, low);
                _mm_storeu_ps(highOut, high);
                _mm_storeu_ps(bandOut, band);
                for (auto [filter, lane] : {std::pair{a, 0}, std::pair{b, 1}})
                {
                    filter->low = lowOut[lane];
                    filter->high = highOut[lane];
                    filter->band = bandOut[lane];
                    filter->notch = highOut[lane] + lowOut[lane];
                }
#endif
            }

        private:
#if defined(__SSE2__)
            __m128 low, band, high, coefficient, damping;
#endif
        };

        SvfFilter* const (&filters)[4];
        Pair first;
        Pair second;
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
