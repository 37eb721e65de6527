/*
 * Exercises the notification panel by filling a tavir::NotificationWindow of fixed width with
 * entries and comparing its layout, pixels, icon choice, link launching, hover highlight and
 * click-limit closing against expected values or stored reference images. The fixture gives each
 * test a window with the anchor set, and its helpers reach the entries through the first viewport
 * among the window's children. Most checks read snapshots, so they depend on the look-and-feel
 * scope staying alive for the whole test.
 */
#include "ComponentSnapshot.h"
#include "DesktopLauncher.h"
#include "EmbeddedResources.h"
#include "MessagePump.h"
#include "MouseEvents.h"
#include "NotificationWindow.h"
#include "ReferenceImages.h"
#include "TavirLookAndFeelScope.h"
#include "WindowBackdrop.h"

#include <gtest/gtest.h>

namespace
{
using namespace plaudix::test;
using Entry = tavir::NotificationList::NotificationEntry;

// The plug-in window places the panel (300 wide) under the bell: anchor (546, 16), so the panel's
// corner is at (246, 40).
constexpr int panelWidth = 300;
constexpr juce::Point<int> anchor{546, 16};
constexpr int panelX = 246;
constexpr int panelY = 40;
// The dark sheet drawn over the rest of the window; the checks at (20, 300) and just outside the
// panel expect this colour.
constexpr juce::uint32 sheetColour = 0x73000000;
// The panel (0xFFD2D2D2 at 0.95) lies on the sheet.
const juce::Colour panelColour = juce::Colour(sheetColour).overlaidWith(juce::Colour(0xF2D2D2D2));
// Black in the icon artwork is replaced by this grey when the expected icon is drawn.
constexpr juce::uint32 inkColour = 0xFF202020;

class NotificationWindowTest : public ::testing::Test
{
protected:
    // The anchor is set before any showing, so every test finds the panel's corner at (panelX,
    // panelY).
    NotificationWindowTest()
    {
        window.setSize(620, 485);
        window.setAnchor(anchor.x, anchor.y);
    }

    // Entries are numbered from 1; the "#" link counts as no link, and the "news" tag gives the
    // newspaper icon.
    void addEntries(int count)
    {
        for (int i = 0; i < count; ++i)
            window.addEntry("Title " + juce::String(i + 1), "Message " + juce::String(i + 1), "#", "news");
    }

    // Returns the first viewport child; it throws rather than returning a reference to nothing, so
    // a missing viewport fails the test with an exception.
    juce::Viewport& viewport()
    {
        for (auto* child : window.getChildren())
            if (auto* v = dynamic_cast<juce::Viewport*>(child))
                return *v;
        throw std::runtime_error("the window has no viewport");
    }

    Entry& entry(int index)
    {
        // The index must name an existing child that is an Entry, or the null result of the cast
        // is dereferenced.
        return *dynamic_cast<Entry*>(viewport().getViewedComponent()->getChildComponent(index));
    }

    void showAndWaitForFadeIn(int clickLimit)
    {
        window.showNotifications(clickLimit);
        ASSERT_TRUE(window.isVisible());
        // The wait ends only when alpha is exactly 1, that is, when the fade-in has finished; a
        // failed ASSERT here leaves only this helper, not the test.
        ASSERT_TRUE(pumpMessagesUntil([this] { return window.getAlpha() == 1.0f; }, 3000));
    }

    // Declared before the window, so it is built first and destroyed last, and the window never
    // outlives its look-and-feel.
    TavirLookAndFeelScope lookAndFeel;
    tavir::NotificationWindow window{panelWidth};
};

TEST_F(NotificationWindowTest, PanelGrowsWithTheEntriesAndScrollsFromThreeOn)
{
    struct Case
    {
        int entries;
        int panelHeight;
        bool scrollBar;
    };
    const Case cases[] = {{0, 66, false}, {1, 66, false}, {2, 130, false}, {3, 130, true}, {5, 130, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entries);
        // Clearing on each pass keeps the entry counts of earlier cases from adding up.
        window.clearEntries();
        addEntries(c.entries);
        window.showNotifications(1);

        auto& v = viewport();
        // For one entry this is (250, 44, 294, 58); the viewed width of 282 is the viewport's 294
        // less the 12-pixel scroll bar.
        EXPECT_EQ(v.getBounds(),
                  juce::Rectangle<int>(panelX + 4, panelY + 4, panelWidth - 6, c.panelHeight - 8));
        EXPECT_EQ(v.getScrollBarThickness(), 12);
        EXPECT_EQ(v.getVerticalScrollBar().isVisible(), c.scrollBar);
        EXPECT_FALSE(v.getHorizontalScrollBar().isVisible());
        EXPECT_EQ(v.getViewedComponent()->getBounds(),
                  juce::Rectangle<int>(0, 0, panelWidth - 18, 64 * c.entries));
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ(entry(i).getBounds(), juce::Rectangle<int>(0, 64 * i, panelWidth - 18, 64));

        // The drawn panel: its bottom edge, and on its right 10 pixels narrower without a scroll bar.
        const auto image = snapshotOf(window);
        const auto at = [&image](int x, int y) { return image.getPixelAt(x, y); };
        EXPECT_TRUE(coloursNear(at(panelX + 2, panelY + c.panelHeight / 2), panelColour, 2));
        EXPECT_TRUE(coloursNear(at(panelX + 150, panelY + c.panelHeight - 2), panelColour, 2));
        EXPECT_TRUE(coloursNear(at(panelX + 150, panelY + c.panelHeight + 1), juce::Colour(sheetColour), 2));
        EXPECT_TRUE(coloursNear(at(panelX - 2, panelY + 20), juce::Colour(sheetColour), 2));
        // x = panelX + 294 lies in the panel's last 10 columns, so it shows the sheet exactly when
        // there is no scroll bar.
        EXPECT_TRUE(coloursNear(at(panelX + 294, panelY + 20), juce::Colour(sheetColour), 2) != c.scrollBar);
        EXPECT_TRUE(coloursNear(at(20, 300), juce::Colour(sheetColour), 2));
    }
}

TEST_F(NotificationWindowTest, OnlyEntriesWithASuccessorDrawTheSeparator)
{
    addEntries(2);
    window.showNotifications(1);

    // Only the final entry is marked last, and it is the one that should draw no separator.
    EXPECT_FALSE(entry(0).last);
    EXPECT_TRUE(entry(1).last);
    // A 1-pixel line centred on y = 61 shades rows 60 and 61 half each, across the whole width.
    const auto lineShading = [](const juce::Image& image)
    {
        int count = 0;
        for (int y = 60; y <= 61; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt(x, y);
                // A pixel counts as line shading when it is mostly opaque and dark.
                count += pixel.getAlpha() >= 0x60 && pixel.getBrightness() < 0.2f;
            }
        return count;
    };
    // Two rows of 282 pixels less 4 gives 560, leaving slack for the line's ends.
    EXPECT_GE(lineShading(snapshotOf(entry(0))), 2 * (panelWidth - 18) - 4);
    EXPECT_EQ(lineShading(snapshotOf(entry(1))), 0);
}

TEST_F(NotificationWindowTest, TheTagChoosesTheIcon)
{
    struct Icon
    {
        const char* name;
        const char* data;
        int size;
    };
    const Icon download{"download", EmbeddedResources::download_svg, EmbeddedResources::download_svgSize};
    const Icon neutralFace{"neutral face", EmbeddedResources::mehblank_svg,
                           EmbeddedResources::mehblank_svgSize};
    const Icon newspaper{"newspaper", EmbeddedResources::newspaper_svg, EmbeddedResources::newspaper_svgSize};
    const Icon* const icons[] = {&download, &neutralFace, &newspaper};

    // The icon as it should look: the artwork in dark grey, centred in the 15-pixel square at (5, 5).
    const auto drawn = [](const Icon& icon)
    {
        juce::Image image(juce::Image::ARGB, 15, 15, true);
        juce::Graphics g(image);
        auto drawable = juce::Drawable::createFromImageData(icon.data, size_t(icon.size));
        // Recolouring here is why the check after the loop expects no black pixel in the shown
        // icon.
        drawable->replaceColour(juce::Colours::black, juce::Colour(inkColour));
        drawable->drawWithin(g, {0.0f, 0.0f, 15.0f, 15.0f}, juce::RectanglePlacement::centred, 1.0f);
        return image;
    };

    struct Case
    {
        const char* tag;
        const Icon& expected;
    };
    // The cases expect a case-insensitive substring match, with "update" taking precedence over
    // "status" ("update status" gives the download icon); a truncated word such as "updat" falls
    // back to the newspaper icon.
    const Case cases[] = {
        {"update", download},    {"Major UPDATE", download},   {"update status", download},
        {"status", neutralFace}, {"feed-Status", neutralFace}, {"news", newspaper},
        {"", newspaper},         {"updat", newspaper},         {"stat", newspaper},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tag);
        window.clearEntries();
        window.addEntry("Title", "Message", "#", c.tag);
        // Only the 15-pixel square at (5, 5) is compared, where the icon is drawn.
        const auto shown = snapshotOf(entry(0), {5, 5, 15, 15});
        for (const auto* icon : icons)
        {
            SCOPED_TRACE(icon->name);
            // With a per-pixel tolerance of 24, the right icon may differ in at most 2 pixels and
            // each wrong one must differ in more than 10.
            const int differing = countDifferingPixels(shown, drawn(*icon), shown.getBounds(), 24);
            if (icon == &c.expected)
                EXPECT_LE(differing, 2);
            else
                EXPECT_GT(differing, 10);
        }
        EXPECT_EQ(countPixelsNear(shown, shown.getBounds(), juce::Colours::black, 8), 0);
    }
}

TEST_F(NotificationWindowTest, OnlyWebLinksOpenAndShowThePointingHand)
{
    std::vector<juce::StringArray> launches;
    // The lambda records each launch's argument list and reports success, so the test can read
    // what would have been launched.
    tavir::DesktopLauncher::ScopedLaunchOverride recorder(
        [&launches](const juce::StringArray& arguments)
        {
            launches.push_back(arguments);
            return juce::Result::ok();
        });

    struct Case
    {
        const char* link;
        bool hand;
        bool opens;
    };
    // "#" and an empty link are no link at all; a link that is not a web address looks like one
    // but the desktop launcher refuses it. Shell syntax in a link stays inside the one argument.
    const Case cases[] = {
        {"https://morvantile.example/plaudix/1.6.0", true, true},
        {"http://morvantile.example/a?b=c&d=\"$(reboot)\"", true, true},
        {"#", false, false},
        {"", false, false},
        {"file:///usr/bin/xterm", true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.link);
        launches.clear();
        window.clearEntries();
        window.addEntry("Title", "Message", c.link, "news");

        const auto expectedCursor =
            c.hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
        EXPECT_TRUE(entry(0).getMouseCursor() == juce::MouseCursor(expectedCursor));

        // The press is delivered straight to the entry at (100, 30), with no real pointer
        // involved.
        entry(0).mouseDown(leftPressAt(entry(0), {100, 30}));
        ASSERT_EQ(launches.size(), c.opens ? 1u : 0u);
        if (c.opens)
        {
            ASSERT_EQ(launches[0].size(), 2);
            EXPECT_EQ(launches[0][0], "xdg-open");
            // Only the part of the link before its first quote is compared, so the check holds
            // however the shell-like tail is carried inside the single argument.
            EXPECT_TRUE(
                launches[0][1].startsWith(juce::String(c.link).upToFirstOccurrenceOf("\"", false, false)))
                << launches[0][1];
        }
    }
}

TEST_F(NotificationWindowTest, HoveredEntryIsHighlighted)
{
    addEntries(1);
    window.showNotifications(1);
    // Left of the text, under the icon.
    const juce::Rectangle<int> margin(2, 30, 20, 20);
    // The expected hover colour: the panel grey brightened by 0.08 at 0.95 alpha.
    const auto highlight = juce::Colour(0xFFD2D2D2).brighter(0.08f).withAlpha(0.95f);

    EXPECT_EQ(countPixelsNear(snapshotOf(entry(0)), margin, highlight, 2), 0);
    entry(0).mouseEnter(leftPressAt(entry(0), {5, 30}));
    EXPECT_TRUE(entry(0).hovered);
    // 400 is the whole 20 by 20 margin, so the highlight must fill it.
    EXPECT_EQ(countPixelsNear(snapshotOf(entry(0)), margin, highlight, 2), 400);
    entry(0).mouseExit(leftPressAt(entry(0), {5, 30}));
    EXPECT_FALSE(entry(0).hovered);
    EXPECT_EQ(countPixelsNear(snapshotOf(entry(0)), margin, highlight, 2), 0);
}

TEST_F(NotificationWindowTest, ClosesAtTheClickLimitAndCountsAfreshOnEachShowing)
{
    // No entries: the empty panel still closes on the first click.
    showAndWaitForFadeIn(1);
    // (20, 300) lies on the sheet, well outside the panel.
    window.mouseDown(leftPressAt(window, {20, 300}));
    EXPECT_FALSE(window.isVisible());

    addEntries(2);
    showAndWaitForFadeIn(2);
    window.mouseDown(leftPressAt(window, {20, 300}));
    EXPECT_TRUE(window.isVisible());
    // Showing again starts a fresh count, so the click inside the panel below counts as the first
    // and the click on the sheet after it as the second, which closes the panel.
    showAndWaitForFadeIn(2);
    window.mouseDown(leftPressAt(window, {panelX + 2, panelY + 2}));
    EXPECT_TRUE(window.isVisible());
    window.mouseDown(leftPressAt(window, {20, 300}));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(NotificationWindowTest, ArtefactShowsThePanelWithEntriesUnderTheBell)
{
    WindowBackdrop backdrop;
    // The window becomes a child of the backdrop so the reference snapshots include the backdrop
    // behind the sheet.
    backdrop.addChildComponent(window);
    window.setBounds(backdrop.getLocalBounds());
    window.addEntry("New Version Available: v.1.6.0", "Log in to your account to download the new version.",
                    "https://morvantile.example/account", "update");
    window.addEntry("Plaudix 1.5 Sound Pack", "Forty new claps recorded in a concrete stairwell.",
                    "https://morvantile.example/news", "news");
    window.addEntry("News feed is off", "Switch the news feed on in the options menu to see news.", "#",
                    "status");
    showAndWaitForFadeIn(1);
    // Hovering the middle entry puts its highlight into the reference image.
    entry(1).mouseEnter(leftPressAt(entry(1), {5, 30}));

    EXPECT_TRUE(matchesReference(snapshotOf(backdrop), "notification-window-three-entries"));
    // This region at scale 2 covers the panel and the area around the bell anchor.
    EXPECT_TRUE(
        matchesReference(snapshotOf(backdrop, {200, 0, 420, 200}, 2.0f), "notification-window-panel-2x"));

    window.clearEntries();
    window.addEntry("No news", "There is nothing new at the moment. Check back soon.", "#", "status");
    window.showNotifications(1);
    EXPECT_TRUE(
        matchesReference(snapshotOf(backdrop, {200, 0, 420, 200}, 2.0f), "notification-window-one-entry-2x"));
}
} // namespace
