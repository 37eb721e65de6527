/*
 * Makes a brightness- and contrast-adjusted copy of an image, pixel by pixel.
 * applyBrightnessContrast works out one factor and one offset shared by every pixel, and
 * adjustChannel maps and clamps each colour channel with them.
 */
#include "BrightnessContrast.h"

namespace tavir
{
namespace
{
constexpr float channelMidpoint = 128.0f;
constexpr float brightnessScale = 128.0f;
constexpr float contrastScale = 100.0f;

juce::uint8 adjustChannel(juce::uint8 channel, float factor, float offset)
{
    // Scaling about the midpoint keeps 128 fixed before the offset is added. With factor 1 and
    // brightness 0.5 (offset 64), a channel of 200 gives 264, which clamps to 255.
    const auto value = (static_cast<float>(channel) - channelMidpoint) * factor + channelMidpoint + offset;

    if (value <= 0.0f)
        return 0;

    if (value > 255.0f)
        return 255;

    return static_cast<juce::uint8>(value);
}
} // namespace

juce::Image applyBrightnessContrast(const juce::Image& source, float brightness, float contrast)
{
    const auto offset = brightness * brightnessScale;
    // A contrast of 0 gives a factor of exactly 1, so channels change only by the brightness
    // offset.
    const auto factor =
        (contrastScale * contrast + 255.0f) * 259.0f / ((259.0f - contrastScale * contrast) * 255.0f);

    auto result = source.createCopy();

    // An empty copy has no pixels to adjust, so it is returned unchanged.
    if (result.isNull() || result.getWidth() <= 0 || result.getHeight() <= 0)
        return result;

    juce::Image::BitmapData pixels(result, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto colour = pixels.getPixelColour(x, y);
            pixels.setPixelColour(x, y,
                                  juce::Colour::fromRGBA(adjustChannel(colour.getRed(), factor, offset),
                                                         adjustChannel(colour.getGreen(), factor, offset),
                                                         adjustChannel(colour.getBlue(), factor, offset),
                                                         colour.getAlpha()));
        }
    }

    return result;
}
} // namespace tavir
