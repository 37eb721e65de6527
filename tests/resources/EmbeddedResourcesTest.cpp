/*
 * Checks that each embedded resource decodes as its kind of file and has the shape the interface
 * expects. Images must load at their listed pixel sizes, with each filmstrip checked for repeated
 * frames. SVG icons must parse with their viewBox and contain black for recolouring, and both
 * embedded fonts must load as typefaces. The image and icon tables feed parameterised tests, while
 * the filmstrips and fonts loop over local tables inside one test each.
 */
#include "EmbeddedResources.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <ostream>

namespace
{
struct ImageCase
{
    const char* name;
    const char* data;
    int size;
    int width;
    int height;
};

void PrintTo(const ImageCase& c, std::ostream* os)
{
    *os << c.name;
}

#define PLAUDIX_IMAGE(id, w, h)                                                                              \
    ImageCase                                                                                                \
    {                                                                                                        \
#id, EmbeddedResources::id, EmbeddedResources::id##Size, w, h                                        \
    }

// Filmstrip heights are written as frames times frame height: the standard knob is 129 frames of
// 160 px, 20640 in all.
const ImageCase kImages[] = {
    PLAUDIX_IMAGE(lock_png, 64, 64),
    PLAUDIX_IMAGE(unlock_png, 64, 64),
    PLAUDIX_IMAGE(background_png, 1240, 970),
    PLAUDIX_IMAGE(slider_png, 151, 4 * 381),
    PLAUDIX_IMAGE(standard_knob_png, 160, 129 * 160),
    PLAUDIX_IMAGE(stepped_knob_png, 160, 7 * 160),
    PLAUDIX_IMAGE(button_on_png, 141, 179),
    PLAUDIX_IMAGE(button_off_png, 141, 179),
    PLAUDIX_IMAGE(prev_on_2x_png, 42, 24),
    PLAUDIX_IMAGE(prev_off_2x_png, 42, 24),
    PLAUDIX_IMAGE(next_on_2x_png, 42, 24),
    PLAUDIX_IMAGE(next_off_2x_png, 42, 24),
    PLAUDIX_IMAGE(save_on_2x_png, 62, 50),
    PLAUDIX_IMAGE(save_off_2x_png, 62, 50),
    PLAUDIX_IMAGE(delete_on_2x_png, 62, 50),
    PLAUDIX_IMAGE(delete_off_2x_png, 62, 50),
    PLAUDIX_IMAGE(random_on_2x_png, 62, 50),
    PLAUDIX_IMAGE(random_off_2x_png, 62, 50),
    PLAUDIX_IMAGE(bell_on_2x_png, 40, 40),
    PLAUDIX_IMAGE(bell_off_2x_png, 40, 40),
    PLAUDIX_IMAGE(more_on_2x_png, 40, 40),
    PLAUDIX_IMAGE(more_off_2x_png, 40, 40),
    PLAUDIX_IMAGE(bypass_on_2x_png, 40, 40),
    PLAUDIX_IMAGE(bypass_off_2x_png, 40, 40),
};

class EmbeddedImage : public testing::TestWithParam<ImageCase>
{
};

TEST_P(EmbeddedImage, DecodesToItsListedPixelSize)
{
    const auto& c = GetParam();
    const auto image = juce::ImageFileFormat::loadFrom(c.data, size_t(c.size));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), c.width);
    EXPECT_EQ(image.getHeight(), c.height);
}

INSTANTIATE_TEST_SUITE_P(AllImages, EmbeddedImage, testing::ValuesIn(kImages),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The knobs pick a frame from the value; a strip with repeated frames would show a control that
// sticks while it is turned.
TEST(Filmstrips, EveryFrameDiffersFromTheOneBefore)
{
    const struct
    {
        const char* name;
        const char* data;
        int size;
        int frames;
    } strips[] = {
        {"standard_knob_png", EmbeddedResources::standard_knob_png, EmbeddedResources::standard_knob_pngSize,
         129},
        {"stepped_knob_png", EmbeddedResources::stepped_knob_png, EmbeddedResources::stepped_knob_pngSize, 7},
        {"slider_png", EmbeddedResources::slider_png, EmbeddedResources::slider_pngSize, 4}};
    for (const auto& strip : strips)
    {
        const auto image = juce::ImageFileFormat::loadFrom(strip.data, size_t(strip.size));
        ASSERT_TRUE(image.isValid()) << strip.name;
        // Integer division; the listed heights are exact multiples, so 20640 / 129 gives frames of
        // 160 rows.
        const int frameHeight = image.getHeight() / strip.frames;
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
        for (int frame = 1; frame < strip.frames; ++frame)
        {
            bool differs = false;
            // Compares frames row by row and stops at the first row that differs. A frame passes
            // as soon as any byte in any of its rows differs from the frame before.
            for (int y = 0; y < frameHeight && !differs; ++y)
                differs = std::memcmp(pixels.getLinePointer(frame * frameHeight + y),
                                      pixels.getLinePointer((frame - 1) * frameHeight + y),
                                      size_t(pixels.width * pixels.pixelStride)) != 0;
            EXPECT_TRUE(differs) << strip.name << " frame " << frame;
        }
    }
}

struct IconCase
{
    const char* name;
    const char* data;
    int size;
    const char* viewBox;
};

void PrintTo(const IconCase& c, std::ostream* os)
{
    *os << c.name;
}

#define PLAUDIX_ICON(id, box)                                                                                \
    IconCase                                                                                                 \
    {                                                                                                        \
#id, EmbeddedResources::id, EmbeddedResources::id##Size, box                                         \
    }

const IconCase kIcons[] = {
    PLAUDIX_ICON(corner_svg, "0 0 512 512"),           PLAUDIX_ICON(locksolid_svg, "0 0 448 512"),
    PLAUDIX_ICON(unlocksolid_svg, "0 0 448 512"),      PLAUDIX_ICON(newspaper_svg, "0 0 576 512"),
    PLAUDIX_ICON(mehblank_svg, "0 0 496 512"),         PLAUDIX_ICON(download_svg, "0 0 512 512"),
    PLAUDIX_ICON(morvantilelogo_svg, "0 0 1500 1500"), PLAUDIX_ICON(discord_svg, "0 0 640 512"),
    PLAUDIX_ICON(facebook_svg, "0 0 512 512"),         PLAUDIX_ICON(instagram_svg, "0 0 448 512"),
    PLAUDIX_ICON(twitter_svg, "0 0 512 512"),          PLAUDIX_ICON(youtube_svg, "0 0 576 512"),
    PLAUDIX_ICON(settings_svg, "0 0 640 512"),
};

class EmbeddedIcon : public testing::TestWithParam<IconCase>
{
};

// The interface tints every icon by replacing black, so an icon without black would stay
// invisible on the dark panels.
TEST_P(EmbeddedIcon, ParsesWithItsViewBoxAndCanBeRecoloured)
{
    const auto& c = GetParam();
    // The SVG data is not zero-terminated, so the byte count bounds the text.
    const auto text = juce::String::fromUTF8(c.data, c.size);
    const auto xml = juce::XmlDocument::parse(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("svg"));
    EXPECT_EQ(xml->getStringAttribute("viewBox"), c.viewBox);

    auto drawable = juce::Drawable::createFromImageData(c.data, size_t(c.size));
    ASSERT_NE(drawable, nullptr);
    // A drawable with empty bounds would draw nothing at any size.
    EXPECT_FALSE(drawable->getDrawableBounds().isEmpty());
    EXPECT_TRUE(drawable->replaceColour(juce::Colours::black, juce::Colours::red));
}

INSTANTIATE_TEST_SUITE_P(AllIcons, EmbeddedIcon, testing::ValuesIn(kIcons),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(EmbeddedFonts, BothOpenSansFacesLoadAsTypefaces)
{
    const struct
    {
        const char* data;
        int size;
        const char* style;
    } fonts[] = {
        {EmbeddedResources::OpenSansBold_ttf, EmbeddedResources::OpenSansBold_ttfSize, "Bold"},
        {EmbeddedResources::OpenSansRegular_ttf, EmbeddedResources::OpenSansRegular_ttfSize, "Regular"}};
    for (const auto& f : fonts)
    {
        // Builds each face from the embedded bytes; the family and style names come from the font
        // data itself.
        const auto typeface = juce::Typeface::createSystemTypefaceFor(f.data, size_t(f.size));
        ASSERT_NE(typeface, nullptr) << f.style;
        EXPECT_EQ(typeface->getName(), "Open Sans");
        EXPECT_EQ(typeface->getStyle(), f.style);
        // A positive string width shows the face has usable glyph metrics, not just readable name
        // tables.
        EXPECT_GT(juce::Font(typeface).getStringWidthFloat("FREQUENCY"), 0.0f);
    }
}
} // namespace
