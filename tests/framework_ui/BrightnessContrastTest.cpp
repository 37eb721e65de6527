/*
 * Checks applyBrightnessContrast against channel values worked out by hand. Each colour channel is
 * adjusted on its own, results are clamped to 0..255, alpha is kept, the source image is left
 * unchanged, and a null image gives a null result. Rows of grey pixels let each input level be
 * traced to one output level per case.
 */
#include "BrightnessContrast.h"

#include <gtest/gtest.h>

namespace
{
juce::Image rowOfGreys(std::initializer_list<int> levels, juce::uint8 alpha = 255)
{
    // The final true clears the new image. There is one pixel per level along a single row, so the
    // levels map to x positions in order.
    juce::Image image(juce::Image::ARGB, static_cast<int>(levels.size()), 1, true);
    int x = 0;
    for (const auto level : levels)
    {
        // Levels are narrowed to 8 bits without a range check, so callers pass values in 0..255.
        const auto v = static_cast<juce::uint8>(level);
        image.setPixelAt(x++, 0, juce::Colour::fromRGBA(v, v, v, alpha));
    }
    return image;
}

TEST(BrightnessContrastTest, ChannelsFollowTheWorkedValues)
{
    struct Case
    {
        const char* name;
        float brightness;
        float contrast;
        int in;
        int out;
    };
    // Contrast 0.3 pushes levels away from 128, which stays fixed: 200 is 72 above 128 and comes
    // out 91 above it, while 10 would fall below 0 and is clamped to 0. Brightness 0.3 moves a
    // level by about 38.
    const Case cases[] = {
        {"contrast lifts a light channel", 0.0f, 0.3f, 200, 219},
        {"contrast clamps a dark channel", 0.0f, 0.3f, 10, 0},
        {"contrast keeps the midpoint", 0.0f, 0.3f, 128, 128},
        {"brightness lifts black", 0.3f, 0.0f, 0, 38},
        {"brightness clamps near white", 0.3f, 0.0f, 250, 255},
        {"negative brightness", -0.3f, 0.0f, 100, 61},
        {"negative contrast", 0.0f, -0.3f, 228, 207},
        {"neutral", 0.0f, 0.0f, 77, 77},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto source = rowOfGreys({c.in});
        const auto result = juce::Image(tavir::applyBrightnessContrast(source, c.brightness, c.contrast));
        const auto pixel = result.getPixelAt(0, 0);
        EXPECT_EQ(pixel.getRed(), c.out);
        EXPECT_EQ(pixel.getGreen(), c.out);
        EXPECT_EQ(pixel.getBlue(), c.out);
        // Reading the source after the call shows that the function returns a new image rather
        // than editing its input.
        EXPECT_EQ(source.getPixelAt(0, 0).getRed(), c.in);
    }
}

TEST(BrightnessContrastTest, ChannelsAreAdjustedSeparatelyAndAlphaIsKept)
{
    juce::Image source(juce::Image::ARGB, 2, 1, true);
    source.setPixelAt(0, 0, juce::Colour::fromRGBA(200, 10, 128, 255));
    source.setPixelAt(1, 0, juce::Colour::fromRGBA(200, 200, 200, 64));

    const auto result = tavir::applyBrightnessContrast(source, 0.0f, 0.3f);
    EXPECT_EQ(result.getPixelAt(0, 0), juce::Colour::fromRGBA(219, 0, 128, 255));
    EXPECT_EQ(result.getPixelAt(1, 0).getAlpha(), 64);
    EXPECT_EQ(source.getPixelAt(0, 0), juce::Colour::fromRGBA(200, 10, 128, 255));
}

TEST(BrightnessContrastTest, EmptyImageGivesAnEmptyCopy)
{
    // A default juce::Image is null, and the result must be null too, with width 0.
    const auto result = tavir::applyBrightnessContrast(juce::Image(), 0.3f, 0.3f);
    EXPECT_TRUE(result.isNull());
    EXPECT_EQ(result.getWidth(), 0);
}
} // namespace
