/*
 * Checks the window's small overlay widgets directly: timer and mouse handlers are called by hand,
 * and the components are rendered with snapshotOf. The renders are then probed pixel by pixel or
 * compared with stored reference images. A few layouts are drawn over the WindowBackdrop artwork
 * to produce reference pictures. TavirLookAndFeelScope supplies the look and feel where a widget
 * takes its colours from it.
 */
#include "ComponentSnapshot.h"
#include "LoadingOverlay.h"
#include "MouseEvents.h"
#include "Recorders.h"
#include "ReferenceImages.h"
#include "TavirBubble.h"
#include "TavirLookAndFeelScope.h"
#include "TavirTopBox.h"
#include "TavirTopNotificationAmount.h"
#include "WindowBackdrop.h"

#include <gtest/gtest.h>

namespace
{
using namespace plaudix::test;

// Expected colours of the loading overlay's translucent sheet and its dashed frame, compared with
// a small tolerance.
constexpr juce::uint32 loadingBackdrop = 0x8CC9C9C9;
constexpr juce::uint32 loadingInk = 0xFF3D3D3D;

// Counts pixels darker than half brightness and more than half opaque, so transparent black around
// the text does not count as ink.
int countDarkPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count +=
                image.getPixelAt(x, y).getBrightness() < 0.5f && image.getPixelAt(x, y).getAlpha() > 0x80;
    return count;
}

TEST(LoadingOverlayTest, DotsCountUpToThreeThenStartAgain)
{
    tavir::LoadingOverlay overlay;
    // No timer runs at construction, so the test drives each tick itself.
    EXPECT_TRUE(overlay.isAlwaysOnTop());
    EXPECT_FALSE(overlay.isTimerRunning());

    // Each tick adds a dot up to three, and the next tick empties the string, so the sequence
    // repeats every four ticks.
    const char* expected[] = {".", "..", "...", "", "."};
    for (const auto* dots : expected)
    {
        overlay.timerCallback();
        EXPECT_EQ(overlay.dots, dots);
    }
}

TEST(LoadingOverlayTest, DrawsTheCaptionEndingRightOfCentreWithItsDotsAfterIt)
{
    tavir::LoadingOverlay overlay;
    overlay.setSize(620, 485);
    // Text rows are h / 2 - 25 .. + 50; the caption ends, and the dots begin, at w / 2 + 50.
    const juce::Rectangle<int> captionArea(0, 217, 360, 50);
    const juce::Rectangle<int> dotsArea(360, 217, 240, 50);

    const auto noDots = snapshotOf(overlay);
    EXPECT_GT(countDarkPixels(noDots, captionArea), 200);
    // Without dots nothing dark lies right of where the caption ends.
    EXPECT_EQ(countDarkPixels(noDots, dotsArea), 0);

    overlay.dots = "...";
    const auto threeDots = snapshotOf(overlay);
    EXPECT_GT(countDarkPixels(threeDots, dotsArea.withWidth(60)), 20);

    // A translucent grey sheet with a dashed frame 7 pixels inside the edges: dashes of 12, gaps
    // of 12, 5 pixels thick.
    struct Probe
    {
        juce::Point<int> at;
        juce::uint32 colour;
    };
    // Along the top edge at y 7, dashes cover x 12 and 36 with a gap at 25; the same pattern runs
    // down the right edge at x 612 and along the bottom and left, while x 3 lies outside the
    // frame.
    const Probe probes[] = {
        {{100, 100}, loadingBackdrop}, {{12, 7}, loadingInk},   {{25, 7}, loadingBackdrop},
        {{36, 7}, loadingInk},         {{612, 12}, loadingInk}, {{612, 25}, loadingBackdrop},
        {{12, 477}, loadingInk},       {{7, 470}, loadingInk},  {{3, 12}, loadingBackdrop},
    };
    for (const auto& p : probes)
    {
        SCOPED_TRACE(p.at.toString());
        EXPECT_TRUE(coloursNear(threeDots.getPixelAt(p.at.x, p.at.y), juce::Colour(p.colour), 2))
            << threeDots.getPixelAt(p.at.x, p.at.y).toDisplayString(true);
    }
}

TEST(LoadingOverlayTest, ArtefactShowsTheOverlayOnTheWindowArtwork)
{
    WindowBackdrop window;
    tavir::LoadingOverlay overlay;
    window.addAndMakeVisible(overlay);
    overlay.setBounds(window.getLocalBounds());
    overlay.dots = "..";
    EXPECT_TRUE(matchesReference(snapshotOf(window), "loading-overlay"));
}

TEST(TavirBubbleTest, StartsHiddenAndTransparentAndIgnoresClicksUntilFadedIn)
{
    TavirLookAndFeelScope lookAndFeel;
    tavir::TavirBubble bubble;
    ChangeRecorder changes;
    bubble.addChangeListener(&changes);
    bubble.setBounds(0, 0, 210, 38);

    EXPECT_FALSE(bubble.isVisible());
    EXPECT_EQ(bubble.getAlpha(), 0.0f);
    EXPECT_TRUE(bubble.isAlwaysOnTop());

    // Made visible by hand but never faded in: still fully transparent, so a click does nothing.
    bubble.setVisible(true);
    bubble.mouseDown(leftPressAt(bubble, {20, 20}));
    // Delivers pending change messages at once, so the count can be checked without a message
    // loop.
    bubble.dispatchPendingMessages();
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_EQ(changes.count, 0);

    // Only when opaque does a click hide the bubble and send one change message naming it as the
    // source.
    bubble.setAlpha(1.0f);
    bubble.mouseDown(leftPressAt(bubble, {20, 20}));
    bubble.dispatchPendingMessages();
    EXPECT_FALSE(bubble.isVisible());
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(changes.lastSource, &bubble);
    bubble.removeChangeListener(&changes);
}

TEST(TavirBubbleTest, DrawsItsTextCentredOnTheLookAndFeelsBubbleColours)
{
    TavirLookAndFeelScope lookAndFeel;
    tavir::TavirBubble bubble;
    bubble.setBounds(0, 0, 210, 38);
    bubble.text = "You are uncommonly curious!";
    bubble.font = juce::Font(14.0f);
    bubble.setAlpha(1.0f);
    bubble.setVisible(true);

    const auto image = snapshotOf(bubble);
    // The light grey fill at the left edge and top centre of the 210 by 38 bubble.
    EXPECT_TRUE(coloursNear(image.getPixelAt(4, 19), juce::Colour(0xF2D2D2D2), 2));
    EXPECT_TRUE(coloursNear(image.getPixelAt(105, 2), juce::Colour(0xF2D2D2D2), 2));
    // The text in the tooltip text colour (0xFF202020), centred both ways.
    EXPECT_GT(countPixelsNear(image, {30, 10, 150, 18}, juce::Colour(0xFF202020), 40), 20);
    // The bounding box of every dark pixel; its centre must sit near the bubble's centre, 105 by
    // 19.
    juce::Rectangle<int> ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getBrightness() < 0.5f)
                ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({x, y, 1, 1});
    EXPECT_NEAR(ink.getCentreX(), 105, 3);
    EXPECT_NEAR(ink.getCentreY(), 19, 3);
}

TEST(TopBarDecorationTest, BoxAndBadgeLetClicksThroughWhileOverlaysTakeThem)
{
    tavir::TavirTopBox box;
    tavir::TavirTopNotificationAmount badge;
    tavir::LoadingOverlay overlay;
    tavir::TavirBubble bubble;
    // Made opaque, since a transparent bubble ignores clicks.
    bubble.setAlpha(1.0f);

    struct Case
    {
        const char* name;
        juce::Component* component;
        bool letsClicksThrough;
    };
    const Case cases[] = {
        {"top box", &box, true},
        {"badge", &badge, true},
        {"loading overlay", &overlay, false},
        {"bubble", &bubble, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::Component window;
        window.setSize(200, 100);
        window.setVisible(true);
        window.addAndMakeVisible(c.component);
        c.component->setBounds(20, 10, 60, 30);
        // getComponentAt returns the parent when the child refuses clicks, so the box and badge
        // pass them to whatever lies beneath.
        EXPECT_EQ(window.getComponentAt(40, 20), c.letsClicksThrough ? &window : c.component);
        // Detached before this case's window goes out of scope, since the widgets outlive it.
        window.removeChildComponent(c.component);
    }
}

TEST(TavirTopBoxTest, ShowsTheOuterOutlineAlongTheBottomOnly)
{
    tavir::TavirTopBox box;
    // Telling colours: red outer outline, green inner outline, blue fill.
    box.setSize(92, 29);
    // Arguments go fill, inner outline, outer outline, as the colour note above shows.
    box.setColours(juce::Colours::blue, juce::Colour(0xFF00FF00), juce::Colours::red);
    const auto image = snapshotOf(box);

    EXPECT_EQ(image.getPixelAt(46, 14), juce::Colours::blue);
    const auto top = image.getPixelAt(46, 1);
    // Along the top only the inner green outline shows.
    EXPECT_GT(top.getGreen(), top.getRed());
    const auto bottom = image.getPixelAt(46, 28);
    EXPECT_GT(bottom.getRed(), 0x40);
    // Along the bottom the red outer outline shows with no green.
    EXPECT_EQ(bottom.getGreen(), 0);
}

TEST(TavirTopNotificationAmountTest, DrawsNothingAtZeroAndTheCountOnRedAboveIt)
{
    tavir::TavirTopNotificationAmount badge;
    badge.setSize(11, 16);
    EXPECT_EQ(badge.getCount(), 0);

    const auto empty = snapshotOf(badge);
    // At zero all 11 by 16 pixels stay fully transparent.
    EXPECT_EQ(countPixelsNear(empty, empty.getBounds(), juce::Colours::transparentBlack, 0), 11 * 16);

    badge.setCount(1);
    const auto one = snapshotOf(badge);
    EXPECT_GT(countPixelsNear(one, one.getBounds(), juce::Colour(0xFFE74F47), 2), 60);
    // The digit in near-white (white darkened by 0.05) inside the fill, the outer ring left clear.
    EXPECT_GT(countPixelsNear(one, {2, 2, 7, 12}, juce::Colour(0xFFF2F2F2), 40), 3);
    // Columns 0 and 10 at mid-height stay clear around the red disc.
    EXPECT_EQ(one.getPixelAt(0, 8).getAlpha(), 0);
    EXPECT_EQ(one.getPixelAt(10, 8).getAlpha(), 0);
    EXPECT_TRUE(matchesReference(snapshotOf(badge, 4.0f), "notification-badge-4x"));
}

TEST(TopBarDecorationTest, ArtefactShowsBothTopBoxesAndTheBadgeOnTheWindowArtwork)
{
    WindowBackdrop window;
    tavir::TavirTopBox presetBarBox;
    tavir::TavirTopBox utilityBarBox;
    tavir::TavirTopNotificationAmount badge;
    // As the top bar sets them up.
    for (auto* box : {&presetBarBox, &utilityBarBox})
    {
        // The same fill, inner and outer colours for both boxes.
        box->setColours(juce::Colour(0xFF232323), juce::Colour(0xFF0A0A0B),
                        juce::Colour(0xFF333535).withAlpha(0.7f));
        window.addAndMakeVisible(box);
    }
    presetBarBox.setBounds(219, 9, 295, 29);
    utilityBarBox.setBounds(522, 9, 92, 29);
    window.addAndMakeVisible(badge);
    badge.setBounds(539, 10, 11, 16);
    badge.setCount(1);

    // Only the strip holding the boxes and badge is captured, at twice the scale, for the
    // reference.
    const auto strip = snapshotOf(window, {200, 0, 420, 48}, 2.0f);
    EXPECT_TRUE(matchesReference(strip, "top-boxes-2x"));
}
} // namespace
