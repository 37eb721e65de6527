/*
 * Checks three editor widgets by painting them into images with snapshotOf and by calling their
 * mouse handlers directly. The Pad is checked for refusing clicks and for painting only a rounded
 * outline. The DragDropRect is checked for its notice, its translucent veil and its dashed frame,
 * and for hiding on a press. TavirLabel is checked for running onClick and showing a pointing hand
 * only when an action is set. A last test lays the Pad and then the drop zone over the window
 * artwork and compares each result with a stored reference image.
 */
#include "ComponentSnapshot.h"
#include "DragDropRect.h"
#include "MouseEvents.h"
#include "Pad.h"
#include "ReferenceImages.h"
#include "TavirLabel.h"
#include "WindowBackdrop.h"

#include <gtest/gtest.h>

namespace
{
using namespace plaudix::test;

constexpr juce::uint32 padBlue = 0xFF68B4E1;
constexpr juce::uint32 lightGrey = 0xFFD2D2D2;

TEST(PadTest, DrawsOnlyItsRoundedOutlineAndLetsClicksThrough)
{
    juce::Component window;
    window.setSize(620, 485);
    window.setVisible(true);
    Pad pad;
    window.addAndMakeVisible(pad);
    pad.setBounds(9, 344, 602, 134);

    // All three points lie inside the pad's bounds (x 9 to 611, y 344 to 478), so the window being
    // returned means the pad's hit test refuses them and clicks fall through to what lies beneath
    // it.
    for (const auto at : {juce::Point<int>(11, 400), juce::Point<int>(300, 345), juce::Point<int>(300, 420)})
        EXPECT_EQ(window.getComponentAt(at), &window) << at.toString();

    const auto image = snapshotOf(pad);
    // A 2-pixel line centred 2 pixels inside the edges, rounded with a radius of 20; nothing inside.
    EXPECT_TRUE(coloursNear(image.getPixelAt(2, 67), juce::Colour(padBlue), 8));
    EXPECT_TRUE(coloursNear(image.getPixelAt(300, 131), juce::Colour(padBlue), 8));
    EXPECT_EQ(image.getPixelAt(300, 67).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(5, 67).getAlpha(), 0);
    // (3, 3) lies outside the arc of radius 20, so a transparent pixel there shows the corner is
    // cut away rather than square.
    EXPECT_EQ(image.getPixelAt(3, 3).getAlpha(), 0);
}

TEST(DragDropRectTest, ShowsTheNoticeInADashedFrameAndHidesOnAClick)
{
    DragDropRect dropZone;
    dropZone.setSize(620, 485);
    dropZone.setVisible(true);

    const auto image = snapshotOf(dropZone);
    // "Drop Sample Here" across the middle in light grey, on a dark veil that lets the window
    // show through.
    EXPECT_GT(countPixelsNear(image, {100, 217, 420, 50}, juce::Colour(lightGrey), 8), 500);
    // (100, 100) is clear of both the text and the frame, so it samples the veil alone; an alpha
    // strictly between 128 and 255 means mostly opaque yet still translucent.
    const auto veil = image.getPixelAt(100, 100);
    EXPECT_GT(veil.getAlpha(), 128);
    EXPECT_LT(veil.getAlpha(), 255);
    EXPECT_LT(veil.getBrightness(), 0.2f);
    struct Probe
    {
        juce::Point<int> at;
        bool dash;
    };
    // The frame runs along y 7 and y 477 and along x 7 and x 612; true marks a dash, false a gap,
    // with x 12 and 36 dashed and x 25 open between them; (3, 12) lies outside the frame
    // altogether.
    const Probe probes[] = {{{12, 7}, true},    {{25, 7}, false},  {{36, 7}, true},  {{612, 12}, true},
                            {{612, 25}, false}, {{12, 477}, true}, {{7, 470}, true}, {{3, 12}, false}};
    for (const auto& p : probes)
    {
        SCOPED_TRACE(p.at.toString());
        const auto pixel = image.getPixelAt(p.at.x, p.at.y);
        if (p.dash)
            EXPECT_TRUE(coloursNear(pixel, juce::Colour(lightGrey), 2)) << pixel.toDisplayString(true);
        else
            EXPECT_TRUE(coloursNear(pixel, veil, 2)) << pixel.toDisplayString(true);
    }

    dropZone.mouseDown(leftPressAt(dropZone, {300, 30}));
    EXPECT_FALSE(dropZone.isVisible());
}

TEST(TavirLabelTest, ClickActionAndPointingHandOnlyWithAnAction)
{
    for (const bool withAction : {false, true})
    {
        SCOPED_TRACE(withAction);
        TavirLabel label({}, "909");
        EXPECT_FALSE(label.onClick);
        label.setBounds(0, 0, 40, 20);
        // A crosshair set beforehand lets the check below tell whether the label changed the
        // cursor itself.
        label.setMouseCursor(juce::MouseCursor::CrosshairCursor);
        int clicks = 0;
        if (withAction)
            label.onClick = [&clicks] { ++clicks; };

        label.mouseDown(leftPressAt(label, {10, 10}));
        EXPECT_EQ(clicks, withAction ? 1 : 0);
        EXPECT_FALSE(label.isBeingEdited());

        // Once the pointer has entered a label with an action, the hand stays.
        label.mouseEnter(leftPressAt(label, {10, 10}));
        // The exit is at x 50, outside the 40-pixel-wide label.
        label.mouseExit(leftPressAt(label, {50, 10}));
        const auto expected =
            withAction ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::CrosshairCursor;
        EXPECT_TRUE(label.getMouseCursor() == juce::MouseCursor(expected));
    }
}

// The drop zone is added on top of the pad, so the second reference shows the veil covering the
// pad and the artwork.
TEST(EditorWidgetsArtefactTest, DropZoneAndPadOnTheWindowArtwork)
{
    WindowBackdrop window;
    Pad pad;
    window.addAndMakeVisible(pad);
    pad.setBounds(9, 344, 602, 134);
    EXPECT_TRUE(matchesReference(snapshotOf(window), "pad"));

    DragDropRect dropZone;
    window.addAndMakeVisible(dropZone);
    dropZone.setBounds(window.getLocalBounds());
    EXPECT_TRUE(matchesReference(snapshotOf(window), "drop-zone"));
}
} // namespace
