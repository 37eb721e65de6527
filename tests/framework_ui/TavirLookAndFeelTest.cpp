#include "ComponentSnapshot.h"
#include "ReferenceImages.h"
#include "TavirLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using tavir::TavirLookAndFeel;

bool isOpenSans(const juce::Font& font, const char* style)
{
    const auto face = font.getTypefacePtr();
    return face != nullptr && face->getName() == "Open Sans" && face->getStyle() == style;
}

// A scroll bar over a long list (the news panel's, a chooser's) keeps a thumb a person can grab:
// never shorter than twice the bar is thick. It is drawn 1 pixel inside its place, and the
// rounded ends soften one pixel more at each end.
TEST(TavirLookAndFeelTest, ScrollBarThumbsStayTwiceAsLongAsTheBarIsThick)
{
    TavirLookAndFeel lookAndFeel;
    for (const bool vertical : {true, false})
    {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        juce::ScrollBar bar(vertical);
        bar.setLookAndFeel(&lookAndFeel);
        const int thickness = vertical ? 10 : 7;
        vertical ? bar.setSize(thickness, 200) : bar.setSize(300, thickness);
        bar.setRangeLimits(0.0, 100000.0);
        bar.setCurrentRange(0.0, 1.0);

        const auto image = plaudix::test::snapshotOf(bar);
        const juce::Colour thumb(0xFFA1A1A1);
        const auto along = vertical ? juce::Rectangle<int>(thickness / 2, 0, 1, image.getHeight())
                                    : juce::Rectangle<int>(0, thickness / 2, image.getWidth(), 1);
        EXPECT_EQ(plaudix::test::countPixelsNear(image, along, thumb, 4), 2 * thickness - 4);
        bar.setLookAndFeel(nullptr);
    }
}

TEST(TavirLookAndFeelTest, OnlyExactlyBoldFontsGetTheBoldFace)
{
    TavirLookAndFeel lookAndFeel;
    TavirLookAndFeel another;
    struct Case
    {
        int styleFlags;
        bool bold;
    };
    const Case cases[] = {
        {juce::Font::plain, false},
        {juce::Font::bold, true},
        {juce::Font::italic, false},
        {juce::Font::bold | juce::Font::italic, false},
        {juce::Font::bold | juce::Font::underlined, false},
        {juce::Font::underlined, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.styleFlags);
        const auto face = lookAndFeel.getTypefaceForFont(juce::Font(20.0f, c.styleFlags));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getName(), "Open Sans");
        EXPECT_EQ(face->getStyle(), c.bold ? "Bold" : "Regular");
        // One face per process, whichever instance asks.
        EXPECT_EQ(face.get(), another.getTypefaceForFont(juce::Font(20.0f, c.styleFlags)).get());
    }
}

TEST(TavirLookAndFeelTest, LabelFontsFollowTheLabelsName)
{
    TavirLookAndFeel lookAndFeel;
    const juce::Font serif(juce::Font::getDefaultSerifFontName(), 19.0f, juce::Font::bold);

    juce::Label pluginName("pluginName");
    pluginName.setFont(juce::Font(11.0f));
    const auto productFont = lookAndFeel.getLabelFont(pluginName);
    EXPECT_TRUE(isOpenSans(productFont, "Bold"));
    EXPECT_FLOAT_EQ(productFont.getHeight(), 27.0f);
    EXPECT_FLOAT_EQ(productFont.getExtraKerningFactor(), 0.01f);

    juce::Label ignoreFont("ignoreFont");
    ignoreFont.setFont(serif);
    EXPECT_EQ(lookAndFeel.getLabelFont(ignoreFont), serif);

    juce::Label ordinary("value");
    ordinary.setFont(serif);
    const auto drawn = lookAndFeel.getLabelFont(ordinary);
    EXPECT_TRUE(isOpenSans(drawn, "Bold"));
    EXPECT_NEAR(drawn.getHeightInPoints(), serif.getHeightInPoints(), 0.01f);

    ordinary.setFont(juce::Font(12.0f, juce::Font::italic));
    EXPECT_TRUE(isOpenSans(lookAndFeel.getLabelFont(ordinary), "Regular"));
}

TEST(TavirLookAndFeelTest, MenusOpenInsideTheTargetsParent)
{
    TavirLookAndFeel lookAndFeel;
    juce::Component window, control, elsewhere, loose;
    window.addChildComponent(control);

    struct Case
    {
        const char* what;
        juce::PopupMenu::Options options;
        juce::Component* expected;
    };
    const Case cases[] = {
        {"target with a parent",
         juce::PopupMenu::Options().withTargetComponent(&control).withParentComponent(&elsewhere), &window},
        {"target without a parent",
         juce::PopupMenu::Options().withTargetComponent(&loose).withParentComponent(&elsewhere), &elsewhere},
        {"no target", juce::PopupMenu::Options().withParentComponent(&elsewhere), &elsewhere},
        {"nothing", juce::PopupMenu::Options(), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookAndFeel.getParentComponentForMenuOptions(c.options), c.expected) << c.what;
}

TEST(TavirLookAndFeelTest, ComboBoxTextFillsTheBoxAndItsMenuMatchesIt)
{
    TavirLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setSize(180, 30);
    juce::Label label;

    lookAndFeel.positionComboBoxText(box, label);
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(1, 1, 180, 28));
    EXPECT_TRUE(isOpenSans(label.getFont(), "Regular"));
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 14.0f);

    box.addItem("one", 1);
    box.setSelectedId(1);
    const auto options = lookAndFeel.getOptionsForComboBoxPopupMenu(box, label);
    EXPECT_FLOAT_EQ(label.getFont().getExtraKerningFactor(), 0.01f);
    EXPECT_EQ(options.getTargetComponent(), &box);
    EXPECT_EQ(options.getMinimumWidth(), 180);
    EXPECT_EQ(options.getMaximumNumColumns(), 1);
    EXPECT_EQ(options.getStandardItemHeight(), 28);
    EXPECT_EQ(options.getInitiallySelectedItemId(), 0);
    EXPECT_EQ(options.getItemThatMustBeVisible(), 0);
}

TEST(TavirLookAndFeelTest, TooltipsOpenAwayFromThePointerAndStayInside)
{
    TavirLookAndFeel lookAndFeel;
    const juce::Rectangle<int> parent(0, 0, 600, 400);
    const juce::String tip = "Randomise the unlocked knobs";

    // The size comes from the text alone; the placement rule is checked around it.
    const auto size = lookAndFeel.getTooltipBounds(tip, {100, 100}, parent).withZeroOrigin();
    ASSERT_GT(size.getWidth(), 18);
    ASSERT_GT(size.getHeight(), 9);
    const int w = size.getWidth(), h = size.getHeight();

    struct Case
    {
        juce::Point<int> mouse;
        juce::Point<int> expected;
    };
    const Case cases[] = {
        {{100, 100}, {124, 106}},          // upper left: right of and below the pointer
        {{400, 100}, {400 - w - 12, 106}}, // right half: to the left
        {{100, 300}, {124, 300 - h - 6}},  // lower half: above
        {{590, 395}, {590 - w - 12, 395 - h - 6}},
        {{295, 395}, {319, 395 - h - 6}},
        {{580, 10}, {580 - w - 12, 16}},
        {{300 - 1, 50}, {juce::jmin(323, 600 - w), 56}}, // pushed back inside on the right
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookAndFeel.getTooltipBounds(tip, c.mouse, parent),
                  juce::Rectangle<int>(c.expected.x, c.expected.y, w, h))
            << c.mouse.toString();
}

// Records the tick box a toggle button asks for, to check the toggle's geometry through the
// look-and-feel's own override point.
class TickBoxProbe : public TavirLookAndFeel
{
public:
    void drawTickBox(juce::Graphics& g, juce::Component& c, float x, float y, float w, float h, bool ticked,
                     bool enabled, bool highlighted, bool down) override
    {
        box = {x, y, w, h};
        TavirLookAndFeel::drawTickBox(g, c, x, y, w, h, ticked, enabled, highlighted, down);
    }

    juce::Rectangle<float> box;
};

// First column, from the left, holding a pixel within tolerance of colour; -1 when none does.
int firstColumnWith(const juce::Image& image, juce::Colour colour, int tolerance, int fromX = 0)
{
    for (int x = fromX; x < image.getWidth(); ++x)
        if (plaudix::test::countPixelsNear(image, {x, 0, 1, image.getHeight()}, colour, tolerance) > 0)
            return x;
    return -1;
}

TEST(TavirLookAndFeelTest, TogglesDrawARoundTickBeforeTheirTextAndTextButtonsKeepTheirTextColourWhenOn)
{
    TickBoxProbe lookAndFeel;
    const juce::Colour text(TavirLookAndFeel::darkTextGrey);

    juce::ToggleButton toggle("Round robin");
    toggle.setLookAndFeel(&lookAndFeel);
    toggle.setSize(160, 30);
    toggle.setToggleState(true, juce::dontSendNotification);
    const auto toggleImage = plaudix::test::snapshotOf(toggle);
    // A 30-pixel toggle: font size 14, tick box 15.4 wide, text from x = 20.
    EXPECT_FLOAT_EQ(lookAndFeel.box.getWidth(), 15.4f);
    EXPECT_FLOAT_EQ(lookAndFeel.box.getX(), 4.0f);
    EXPECT_FLOAT_EQ(lookAndFeel.box.getY(), 7.3f);
    const int textStart = firstColumnWith(toggleImage, text, 40, 16);
    EXPECT_GE(textStart, 20);
    EXPECT_LE(textStart, 23);
    // The ticked dot fills the ring's centre.
    const float centreX = 4.0f - 2.0f + 0.7f * 15.4f / 2.0f;
    EXPECT_TRUE(plaudix::test::coloursNear(toggleImage.getPixelAt(juce::roundToInt(centreX), 15), text, 40));
    toggle.setLookAndFeel(nullptr);

    // A text button's text keeps its colour when the button is toggled on: the darkest pixel of
    // the text is the text colour on the light and on the dark background alike.
    juce::TextButton button("Save");
    button.setLookAndFeel(&lookAndFeel);
    button.setSize(120, 32);
    const auto darkest = [](const juce::Image& image, juce::Rectangle<int> area)
    {
        juce::Colour result(0xFFFFFFFF);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto c = image.getPixelAt(x, y);
                    c.getAlpha() == 0xFF && c.getBrightness() < result.getBrightness())
                    result = c;
        return result;
    };
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on);
        button.setToggleState(on, juce::dontSendNotification);
        const auto image = plaudix::test::snapshotOf(button);
        // Over white, as the translucent off colour is meant to be seen on a light panel.
        juce::Image flat(juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
        {
            juce::Graphics g(flat);
            g.fillAll(juce::Colours::white);
            g.drawImageAt(image, 0, 0);
        }
        EXPECT_TRUE(plaudix::test::coloursNear(darkest(flat, {30, 6, 60, 20}), text, 12));
        // Rounded corners: the very corner stays clear of the fill.
        EXPECT_LT(image.getPixelAt(0, 0).getAlpha(), 60);
        if (!on)
        {
            // A dialog's button: the light panel grey at half strength (less a tenth), which on
            // white comes out at 235.
            EXPECT_TRUE(plaudix::test::coloursNear(flat.getPixelAt(10, 16), juce::Colour(0xFFEBEBEB), 2))
                << flat.getPixelAt(10, 16).toDisplayString(true);
            // As a dialog shows it on its panel: outline, corners, and its text's face and size.
            juce::Image onPanel(juce::Image::ARGB, 4 * button.getWidth(), 4 * button.getHeight(), true);
            {
                juce::Graphics g(onPanel);
                g.fillAll(lookAndFeel.findColour(juce::AlertWindow::backgroundColourId));
                g.drawImageAt(plaudix::test::snapshotOf(button, 4.0f), 0, 0);
            }
            EXPECT_TRUE(plaudix::test::matchesReference(onPanel, "dialog-button-4x"));
        }
    }
    button.setLookAndFeel(nullptr);
}

// Draws one menu item of 200 x 24 (or a separator of 12) as JUCE's menu window would.
juce::Image drawMenuItem(TavirLookAndFeel& lookAndFeel, bool separator, bool active, bool highlighted,
                         bool ticked, bool subMenu, const juce::Drawable* icon = nullptr,
                         const juce::String& shortcut = {})
{
    const juce::Rectangle<int> area(0, 0, 200, separator ? 12 : 24);
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g(image);
    lookAndFeel.drawPopupMenuItem(g, area, separator, active, highlighted, ticked, subMenu, "Round Robin",
                                  shortcut, icon, nullptr);
    return image;
}

TEST(TavirLookAndFeelTest, MenuItemsDrawTheirMarksInTheirPlaces)
{
    TavirLookAndFeel lookAndFeel;
    const juce::Colour text(TavirLookAndFeel::darkTextGrey);
    const auto maxAlpha = [](const juce::Image& image, juce::Rectangle<int> area)
    {
        int alpha = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                alpha = juce::jmax(alpha, int(image.getPixelAt(x, y).getAlpha()));
        return alpha;
    };

    // Text starts after the square column on the left (22 wide) and a 7-pixel gap, whether or not
    // there is an icon or a tick.
    const auto plain = drawMenuItem(lookAndFeel, false, true, false, false, false);
    const auto ticked = drawMenuItem(lookAndFeel, false, true, false, true, false);
    const int textStart = firstColumnWith(plain, text, 60, 0);
    EXPECT_GE(textStart, 30);
    EXPECT_LE(textStart, 33);
    EXPECT_EQ(plaudix::test::countDifferingPixels(plain, ticked, {30, 0, 170, 24}), 0);
    // The tick: a 6-pixel dot at (14, 8).
    EXPECT_TRUE(plaudix::test::coloursNear(ticked.getPixelAt(17, 11), text, 10));
    EXPECT_EQ(maxAlpha(plain, {0, 0, 29, 24}), 0);

    // Inactive: text and tick at 30 % opacity.
    const auto inactive = drawMenuItem(lookAndFeel, false, false, false, true, false);
    EXPECT_NEAR(maxAlpha(inactive, {30, 0, 170, 24}), 77, 3);
    EXPECT_NEAR(inactive.getPixelAt(17, 11).getAlpha(), 77, 3);

    // Highlighted: a slightly darker panel behind the item.
    const auto highlighted = drawMenuItem(lookAndFeel, false, true, true, false, false);
    EXPECT_EQ(highlighted.getPixelAt(8, 6), juce::Colour(0xFFC6C6C6));
    EXPECT_EQ(highlighted.getPixelAt(2, 1).getAlpha(), 0);

    // Sub-menu arrow near the right edge, vertically centred.
    const auto withArrow = drawMenuItem(lookAndFeel, false, true, false, false, true);
    EXPECT_GT(maxAlpha(withArrow, {180, 10, 12, 4}), 200);
    EXPECT_EQ(maxAlpha(plain, {180, 0, 20, 24}), 0);

    // Icon inside the column, inset 8 from the left and 4 from the top.
    juce::DrawableRectangle icon;
    icon.setRectangle(juce::Parallelogram<float>({0.0f, 0.0f, 10.0f, 10.0f}));
    icon.setFill(juce::Colours::red);
    const auto withIcon = drawMenuItem(lookAndFeel, false, true, false, false, false, &icon);
    EXPECT_TRUE(plaudix::test::coloursNear(withIcon.getPixelAt(16, 12), juce::Colours::red, 4));
    EXPECT_EQ(maxAlpha(withIcon, {0, 0, 8, 24}), 0);

    // Shortcut text right-aligned in the same row.
    const auto withShortcut = drawMenuItem(lookAndFeel, false, true, false, false, false, nullptr, "Ctrl+R");
    EXPECT_GT(maxAlpha(withShortcut, {150, 0, 40, 24}), 200);

    // Separator: one faint line half-way down, 5 pixels in from either side.
    const auto separator = drawMenuItem(lookAndFeel, true, true, false, false, false);
    EXPECT_NEAR(separator.getPixelAt(100, 6).getAlpha(), 77, 2);
    EXPECT_EQ(separator.getPixelAt(100, 5).getAlpha(), 0);
    EXPECT_EQ(separator.getPixelAt(100, 7).getAlpha(), 0);
    EXPECT_EQ(separator.getPixelAt(3, 6).getAlpha(), 0);
}

TEST(TavirLookAndFeelTest, PanelsAndTheResizeCornerUseTheLightGreys)
{
    TavirLookAndFeel lookAndFeel;

    juce::Image menu(juce::Image::ARGB, 120, 80, true);
    {
        juce::Graphics g(menu);
        lookAndFeel.drawPopupMenuBackground(g, 120, 80);
    }
    EXPECT_EQ(menu.getPixelAt(60, 40), juce::Colour(0xFFD2D2D2));

    juce::Image tooltip(juce::Image::ARGB, 160, 30, true);
    {
        juce::Graphics g(tooltip);
        lookAndFeel.drawTooltip(g, "Tip", 160, 30);
    }
    EXPECT_EQ(tooltip.getPixelAt(10, 15), juce::Colour(0xFFD2D2D2));
    EXPECT_GT(plaudix::test::countPixelsNear(tooltip, {60, 5, 40, 20}, juce::Colour(0xFF202020), 40), 5);

    // The corner's stripes: light grey under the mouse, faint otherwise; nothing drawn outside
    // the 2-pixel margin.
    for (const bool over : {true, false})
    {
        SCOPED_TRACE(over);
        juce::Image corner(juce::Image::ARGB, 24, 24, true);
        {
            juce::Graphics g(corner);
            lookAndFeel.drawCornerResizer(g, 24, 24, over, false);
        }
        const auto stripe = corner.getPixelAt(20, 20);
        EXPECT_EQ(stripe.getAlpha(), over ? 0xFF : 0x4C);
        EXPECT_TRUE(
            plaudix::test::coloursNear(stripe.withAlpha(juce::uint8(0xFF)), juce::Colours::lightgrey, 2));
        EXPECT_EQ(corner.getPixelAt(1, 23).getAlpha(), 0);
        EXPECT_EQ(corner.getPixelAt(2, 2).getAlpha(), 0);
    }
}
} // namespace
