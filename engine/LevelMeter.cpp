/*
 * Follows the latest magnitude with a one-pole attack/release level, storing that magnitude as
 * input. prepare zeroes both coefficients, so setTimes must follow it; until then the level equals
 * the last magnitude.
 */
#include "LevelMeter.h"

#include <cmath>

namespace tavir
{

void LevelMeter::reset()
{
    input = level = attackCoef = releaseCoef = 0.0f;
}

void LevelMeter::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    reset();
}

void LevelMeter::setTimes(float attackMs, float releaseMs)
{
    // After attackMs of rising input the remaining gap has shrunk to 1/e.
    attackCoef = static_cast<float>(std::exp(-1.0 / (static_cast<double>(attackMs) * sampleRate * 0.001)));
    releaseCoef = static_cast<float>(std::exp(-1.0 / (static_cast<double>(releaseMs) * sampleRate * 0.001)));
}

void LevelMeter::process(float x)
{
    const float magnitude = std::abs(x);
    input = magnitude;
    level = magnitude + (level - magnitude) * (magnitude > level ? attackCoef : releaseCoef);
}

} // namespace tavir
