#include "SvfFilter.h"

#include <cmath>

void SvfFilter::updateCoefficient()
{
    coefficient = static_cast<float>(2.0 * std::sin(kPi * static_cast<double>(cutoff) / oversampledRate));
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
