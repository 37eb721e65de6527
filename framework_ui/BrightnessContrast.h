#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tavir
{
// Returns an adjusted copy of source: each colour channel c becomes
// (c - 128) * F + 128 + brightness * 128, clamped to 0..255, where the contrast factor
// F = (100 contrast + 255) * 259 / ((259 - 100 contrast) * 255). Alpha is left as it is.
juce::Image applyBrightnessContrast(const juce::Image& source, float brightness, float contrast);
} // namespace tavir
