#include "SvfFilter.h"

#include <algorithm>
#include <cmath>

void SvfFilter::updateCoefficient()
{
    // Four passes with damping 2 are stable only while the coefficient stays below 2 (sqrt(2) - 1),
    // a cutoff of about 0.54 of the rate: the reverb's cutoffs pass that below about 31 kHz. Held at
    // the Nyquist frequency, the coefficient is at most 2 sin(pi / 8) = 0.765. A cutoff that is not
    // above 0, or NaN, stops the filter: a negative coefficient would make it grow.
    const float nyquist = oversampledRate / (2.0f * kOversampling);
    const float bounded = std::max(0.0f, std::min(cutoff, nyquist));
    coefficient = static_cast<float>(2.0 * std::sin(kPi * static_cast<double>(bounded) / oversampledRate));
}

void SvfFilter::setSampleRate(float sampleRateHz)
{
    oversampledRate = static_cast<float>(kOversampling) * sampleRateHz;
}

void SvfFilter::clearState()
{
    low = high = band = notch = 0.0f;
}

bool SvfFilter::isQuieterThan(float limit) const
{
    // high and notch are recomputed before they are read.
    return std::abs(low) < limit && std::abs(band) < limit;
}
