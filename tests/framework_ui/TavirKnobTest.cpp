/*
 * Exercises tavir::TavirKnob, a filmstrip slider, on a Backdrop owner that uses the custom
 * look-and-feel. The tests cover which frame it paints for a value, how its image scale rounds its
 * bounds, and what setup takes from a bound parameter or falls back to without one. They also
 * cover linear drag sensitivity, the edit and lock menu and its results, the value bubble and edit
 * box, and the embedded artwork. The fixture knob shows its value in a bubble on the owner and
 * reports menu results to an ActionRecorder. Most tests call setup again on it, and tests that
 * check defaults use fresh knobs instead. Numbered filmstrips store each frame's index in the red
 * channel, so one pixel of a snapshot tells which frame was drawn.
 */
#include "ComponentSnapshot.h"
#include "ControlTestSupport.h"
#include "EmbeddedResources.h"
#include "ParameterHost.h"
#include "ReferenceImages.h"
#include "TavirKnob.h"
#include "TavirLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using framework_ui_test::Backdrop;
using framework_ui_test::describeMenu;
using framework_ui_test::ParameterHost;
using plaudix::test::ActionRecorder;

// A strip whose frame i is filled with red level i, so the painted frame can be read back.
juce::Image makeNumberedFilmstrip(int frames, int frameSize)
{
    // Frames are stacked vertically, each frameSize square, so the strip is frameSize wide and
    // frames * frameSize tall.
    juce::Image strip(juce::Image::ARGB, frameSize, frameSize * frames, true);
    juce::Graphics g(strip);
    for (int i = 0; i < frames; ++i)
    {
        // Red is cast to uint8, so frame numbers can be read back only up to 255. The largest
        // strip used here has 129 frames.
        g.setColour(juce::Colour(static_cast<juce::uint8>(i), juce::uint8(40), juce::uint8(200)));
        g.fillRect(0, i * frameSize, frameSize, frameSize);
    }
    return strip;
}

// Members are destroyed in reverse order: the recorder, knob and owner go before the look-and-feel
// they use.
class TavirKnobTest : public testing::Test
{
protected:
    // The bubble is attached to the owner before any setup, and the recorder listens for the
    // messages that menu results send.
    TavirKnobTest()
    {
        owner.setLookAndFeel(&lookAndFeel);
        owner.setSize(300, 200);
        owner.addAndMakeVisible(knob);
        knob.showValueInBubble(owner, {}, 0.95f);
        knob.addActionListener(&messages);
    }

    // Closes menus left open by a test, lets pending messages run, then detaches the look-and-feel
    // from the owner before teardown.
    ~TavirKnobTest() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        plaudix::test::pumpMessagesFor(10);
        owner.setLookAndFeel(nullptr);
    }

    tavir::TavirLookAndFeel lookAndFeel;
    ParameterHost host;
    Backdrop owner;
    tavir::TavirKnob knob{""};
    ActionRecorder messages;
};

// Each row's expected frame matches the value's proportion of the range times (frames - 1),
// rounded down. For example, 0.999 of 129 frames gives 127.87, which is frame 127. On a 4-frame
// strip over 0 to 1, 0.25 gives 0.75, which is frame 0, and 0.5 gives 1.5, which is frame 1.
TEST_F(TavirKnobTest, PaintsTheFilmstripFrameOfItsValue)
{
    struct Case
    {
        int frames;
        double minimum, maximum, interval; // interval 0: the parameter's own range
        double value;
        int expectedFrame;
    };
    const Case cases[] = {
        {129, 0, 1, 0, 0.0, 0},   {129, 0, 1, 0, 1.0, 128}, {129, 0, 1, 0, 0.999, 127},
        {129, 0, 1, 0, 0.5, 64},  {7, 0, 0.6, 0.1, 0.0, 0}, {7, 0, 0.6, 0.1, 0.1, 1},
        {7, 0, 0.6, 0.1, 0.2, 2}, {7, 0, 0.6, 0.1, 0.3, 3}, {7, 0, 0.6, 0.1, 0.4, 4},
        {7, 0, 0.6, 0.1, 0.5, 5}, {7, 0, 0.6, 0.1, 0.6, 6}, {4, 0, 1, 0.25, 0.25, 0},
        {4, 0, 1, 0.25, 0.5, 1},  {4, 0, 1, 0.25, 0.75, 2}, {4, 0, 1, 0.25, 1.0, 3},
    };

    // Frames drawn at twice the on-screen size, as the window's filmstrips are.
    constexpr int frameSize = 8;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.frames) + " frames, value " + juce::String(c.value));
        knob.setup(host.amount, makeNumberedFilmstrip(c.frames, frameSize), c.frames, 10, 10,
                   juce::Slider::RotaryHorizontalVerticalDrag);
        // Scale 2 halves the 8-pixel frames to a 4 x 4 knob, so the pixel at (2, 2) lies inside
        // the single painted frame.
        knob.setImageScale(2);
        // Rows with interval 0 keep the range setup takes from the parameter. The others replace
        // it with the row's minimum, maximum and step.
        if (c.interval > 0.0)
            knob.setKnobRange(c.minimum, c.maximum, c.interval);
        // Set without notification, so no listener or host sees these test values.
        knob.setValue(c.value, juce::dontSendNotification);

        const auto image = plaudix::test::snapshotOf(knob);
        ASSERT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, frameSize / 2, frameSize / 2));
        EXPECT_EQ(image.getPixelAt(2, 2).getRed(), c.expectedFrame);
    }
}

// The cases use rounding away from zero: 161 / 2 = 80.5 gives 81, and 381 / 2 = 190.5 gives 191.
// Meanwhile 100 / 3 = 33.3 and 101 / 3 = 33.7 give 33 and 34. A scale of 1 keeps the frame size.
TEST_F(TavirKnobTest, ScaledBoundsRoundHalvesAwayFromZero)
{
    struct Case
    {
        int frameWidth, frameHeight, scale;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {160, 160, 2, 80, 80}, {161, 161, 2, 81, 81},   {151, 381, 2, 76, 191},
        {100, 101, 3, 33, 34}, {160, 160, 1, 160, 160},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.frameWidth) + "x" + juce::String(c.frameHeight) + " / " +
                     juce::String(c.scale));
        // The strip is three frames tall, so each frame is frameWidth x frameHeight, and this call
        // replaces only the filmstrip, not the parameter.
        knob.setFilmstrip(framework_ui_test::solidImage(c.frameWidth, c.frameHeight * 3, juce::Colours::grey),
                          3);
        // The position is set before the scale, and the scale change must keep that top-left.
        knob.setTopLeftPosition(17, 23);
        knob.setImageScale(c.scale);
        EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(17, 23, c.expectedWidth, c.expectedHeight));
    }
}

// Bound to amount, the knob gets 0 to 1 with an interval of 1 / 2147483647, value 0.1 and text
// "50%" at 0.5. Bound to bypass, it steps by 0.5 and shows "on" at 1. With nullptr it falls back
// to interval 0.001, value and reset 0.5, text "na", no title and no menu facilities. In all three
// cases the range is 0 to 1, double-click return is on and the text box is 0 wide.
TEST_F(TavirKnobTest, SetupBindsTheParameterOrFallsBackToAPlainKnob)
{
    struct Case
    {
        juce::RangedAudioParameter* parameter;
        double interval, value, resetValue, textValue;
        const char* text;
        const char* title;
        bool offersMenu;
    };
    const Case cases[] = {
        {host.amount, 1.0 / 2147483647.0, 0.1, 0.1, 0.5, "50%", "Randomness", true},
        {host.bypass, 0.5, 0.0, 0.0, 1.0, "on", "Bypass", true},
        {nullptr, 0.001, 0.5, 0.5, 0.5, "na", "", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // A fresh knob per row, so the fixture knob's bubble, range or earlier setup cannot affect
        // the defaults checked here.
        tavir::TavirKnob fresh("");
        fresh.setup(c.parameter, makeNumberedFilmstrip(4, 8), 4, 0, 0,
                    juce::Slider::RotaryHorizontalVerticalDrag);

        EXPECT_DOUBLE_EQ(fresh.getInterval(), c.interval);
        EXPECT_DOUBLE_EQ(fresh.getMinimum(), 0.0);
        EXPECT_DOUBLE_EQ(fresh.getMaximum(), 1.0);
        EXPECT_NEAR(fresh.getValue(), c.value, 1.0e-6);
        EXPECT_TRUE(fresh.isDoubleClickReturnEnabled());
        EXPECT_NEAR(fresh.getDoubleClickReturnValue(), c.resetValue, 1.0e-6);
        EXPECT_EQ(fresh.getTextFromValue(c.textValue), c.text);
        EXPECT_EQ(fresh.getTitle(), c.title);
        EXPECT_EQ(fresh.canLock(), c.offersMenu);
        EXPECT_EQ(fresh.isEditValueEnabled(), c.offersMenu);
        EXPECT_EQ(fresh.canRandomLock(), c.offersMenu);
        EXPECT_EQ(fresh.getTextBoxWidth(), 0);
    }
}

// Linear styles drag over half the frame's length along their axis, with a floor of 8 in these
// rows. A 120-high vertical frame gives 60, while 15 gives 7.5, raised to 8. A 90-wide horizontal
// frame gives 45, while 14 gives 7, raised to 8.
TEST_F(TavirKnobTest, LinearStripsDragAtHalfTheirLengthAndRotaryKnobsKeepTheirOwn)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        int frameWidth, frameHeight;
        int sensitivity;
    };
    // Read from a plain juce::Slider, so the rotary expectation is the library's own default
    // rather than a fixed number.
    const int rotaryDefault = juce::Slider().getMouseDragSensitivity();
    const Case cases[] = {
        {juce::Slider::LinearVertical, 40, 120, 60},
        {juce::Slider::LinearVertical, 40, 15, 8},
        {juce::Slider::LinearHorizontal, 90, 20, 45},
        {juce::Slider::LinearHorizontal, 14, 20, 8},
        {juce::Slider::RotaryHorizontalVerticalDrag, 80, 80, rotaryDefault},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.frameWidth) + "x" + juce::String(c.frameHeight));
        tavir::TavirKnob fresh("");
        fresh.setup(host.amount,
                    framework_ui_test::solidImage(c.frameWidth, c.frameHeight * 2, juce::Colours::grey), 2, 0,
                    0, c.style);
        EXPECT_EQ(fresh.getMouseDragSensitivity(), c.sensitivity);
    }
}

// Edit Value (ID 8) appears when editing is enabled. The Parameter Lock submenu with IDs 1 to 4
// appears when the parameter lock is. A separator is added only when both are present. The
// randomiser lock adds no items of its own, so the last row, with only that flag set, gives an
// empty menu.
TEST_F(TavirKnobTest, LockMenuOffersWhatTheFlagsAllow)
{
    struct Case
    {
        bool editValueEnabled, lockEnabled, randomLockEnabled, locked;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, true, false,
         "8 Edit Value | --- | Parameter Lock > [1 Lock (icon) | --- | 3 Lock All | 4 Unlock All]"},
        {true, true, true, true,
         "8 Edit Value | --- | Parameter Lock > [2 Unlock (icon) | --- | 3 Lock All | 4 Unlock All]"},
        {false, true, false, false, "Parameter Lock > [1 Lock (icon) | --- | 3 Lock All | 4 Unlock All]"},
        {true, false, true, false, "8 Edit Value"},
        {false, false, true, false, ""},
    };

    // One setup for all rows, and each row changes only the flags and the lock state before
    // opening the menu.
    knob.setup(host.amount, makeNumberedFilmstrip(4, 8), 4, 10, 10,
               juce::Slider::RotaryHorizontalVerticalDrag);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        knob.setEditValueEnabled(c.editValueEnabled);
        knob.setLockFacilities(c.lockEnabled, c.randomLockEnabled);
        knob.setLocked(c.locked);

        knob.showPopupMenu();
        EXPECT_EQ(describeMenu(knob.getMenu()), c.expected);
        // A menu with no items does not open at all.
        EXPECT_EQ(juce::PopupMenu::dismissAllActiveMenus(), juce::String(c.expected).isNotEmpty());
        plaudix::test::pumpMessagesFor(10);
    }
    // Dismissing reports result 0, which changes nothing and says nothing.
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_FALSE(knob.isLocked());
}

// Result 1 sets the lock only where the parameter lock is enabled, and the randomiser lock only
// where that facility is. The padlock shows only for a visible knob that ends up locked. Result 2
// clears both. Results 1 and 2 send LockParameterUpdate in every row, even when no flag can
// change.
TEST_F(TavirKnobTest, MenuResultsSetTheLockFlagsAndTellTheListener)
{
    struct Case
    {
        int result;
        bool lockEnabled, randomLockEnabled, visible, lockedBefore;
        bool locked, randomLocked, iconShown;
        const char* message; // nullptr: none
    };
    const Case cases[] = {
        {1, true, true, true, false, true, true, true, "LockParameterUpdate"},
        {1, true, true, false, false, true, true, false, "LockParameterUpdate"},
        {1, false, true, true, false, false, true, false, "LockParameterUpdate"},
        {1, false, false, true, false, false, false, false, "LockParameterUpdate"},
        {2, true, true, true, true, false, false, false, "LockParameterUpdate"},
        // A knob without the parameter lock is never locked; its randomiser lock still goes.
        {2, false, true, true, true, false, false, false, "LockParameterUpdate"},
        // "Lock All" and "Unlock All" leave the flags to the listener.
        {3, true, true, true, false, false, false, false, "LockParameterAll"},
        {4, true, true, true, true, true, true, true, "unLockParameterAll"},
        {0, true, true, true, false, false, false, false, nullptr},
    };

    knob.setup(host.amount, makeNumberedFilmstrip(4, 8), 4, 30, 40,
               juce::Slider::RotaryHorizontalVerticalDrag);
    // attachLockOverlay puts the 13 x 13 padlock on the owner at the knob's top-left (30, 40) plus
    // 2 on each axis.
    knob.attachLockOverlay();
    EXPECT_EQ(knob.getPadlock().getParentComponent(), &owner);
    EXPECT_EQ(knob.getPadlock().getBounds(), juce::Rectangle<int>(32, 42, 13, 13));

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.result) + (c.lockEnabled ? " lockable" : "") +
                     (c.visible ? " visible" : ""));
        // Facilities, visibility and the prior lock state are set anew for each row on the same
        // knob.
        knob.setLockFacilities(c.lockEnabled, c.randomLockEnabled);
        knob.setVisible(c.visible);
        knob.setLocked(c.lockedBefore);
        // Cleared after setLocked, so only messages caused by handleMenuResult are compared.
        messages.messages.clear();

        tavir::TavirKnob::handleMenuResult(c.result, &knob);
        framework_ui_test::waitForActionMessages(messages, c.message != nullptr ? 1 : 0);

        EXPECT_EQ(knob.isLocked(), c.locked);
        EXPECT_EQ(knob.isRandomLocked(), c.randomLocked);
        EXPECT_EQ(knob.isPadlockShown(), c.iconShown);
        EXPECT_EQ(messages.messages, framework_ui_test::messagesOrNone(c.message));
    }

    framework_ui_test::expectLockIconFollowsVisibility(knob);
}

// Each strip is set up at image scale 2 and stepped through its values. Every value must paint
// more than 20 pixels differently from the one before, at a tolerance of 16. All snapshots are
// tiled onto a sheet.
TEST_F(TavirKnobTest, ArtworkFramesDifferAcrossTheRange)
{
    // The window's three strips, drawn at 2x: the standard knob, the stepped knob and the source
    // selector.
    struct Strip
    {
        juce::Image image;
        int frames;
        double maximum, interval;
        std::vector<double> values;
    };
    const Strip strips[] = {
        {framework_ui_test::loadImageResource(EmbeddedResources::standard_knob_png,
                                              EmbeddedResources::standard_knob_pngSize),
         129,
         1.0,
         0.0,
         {0.0, 0.25, 0.5, 0.75, 1.0}},
        {framework_ui_test::loadImageResource(EmbeddedResources::stepped_knob_png,
                                              EmbeddedResources::stepped_knob_pngSize),
         7,
         0.6,
         0.1,
         {0.0, 0.3, 0.6}},
        {framework_ui_test::loadImageResource(EmbeddedResources::slider_png,
                                              EmbeddedResources::slider_pngSize),
         4,
         1.0,
         0.25,
         {0.25, 0.5, 0.75, 1.0}},
    };

    // The scale enlarges the sheet, the gaps and the snapshots together, so the same layout is
    // saved once at each resolution.
    for (const float scale : {1.0f, 2.0f})
    {
        const int gap = juce::roundToInt(10 * scale);
        juce::Image sheet(juce::Image::ARGB, juce::roundToInt(470 * scale), juce::roundToInt(400 * scale),
                          true);
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(Backdrop::panelColour));

        int y = gap;
        for (const auto& strip : strips)
        {
            // Stops the test if an embedded image did not load, rather than comparing snapshots of
            // an empty knob.
            ASSERT_TRUE(strip.image.isValid());
            knob.setup(host.amount, strip.image, strip.frames, 0, 0,
                       juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setImageScale(2);
            // The standard strip has interval 0, so it keeps the parameter's 0 to 1 range. The
            // stepped knob and the selector get their own stepped ranges.
            if (strip.interval > 0.0)
                knob.setKnobRange(0.0, strip.maximum, strip.interval);

            // Starts invalid, so the first value of each strip is drawn without a comparison.
            juce::Image previous;
            int x = gap;
            for (const auto value : strip.values)
            {
                SCOPED_TRACE(juce::String(strip.frames) + " frames at " + juce::String(value));
                knob.setValue(value, juce::dontSendNotification);
                const auto image = plaudix::test::snapshotOf(knob, scale);
                if (previous.isValid())
                {
                    EXPECT_GT(plaudix::test::countDifferingPixels(previous, image, image.getBounds(), 16),
                              20);
                }
                previous = image;
                g.drawImageAt(image, x, y);
                x += image.getWidth() + gap;
            }
            // Rows advance by the last snapshot's height, since the same knob draws every value of
            // a strip.
            y += previous.getHeight() + gap;
        }
        plaudix::test::saveArtefact(sheet, scale > 1.0f ? "knob-filmstrips-2x" : "knob-filmstrips");
    }
}

// At scale 2 the standard strip gives an 80 x 80 knob at (40, 30), so its bottom is at 110 and its
// centre x is 80. The bubble shows the knob's value 0.42 as "42%", while the edit box shows the
// parameter's own value. The bubble's fade is skipped to its end before the reference image is
// compared.
TEST_F(TavirKnobTest, BubbleAndEditBoxSitCentredBelowTheKnob)
{
    auto standard = framework_ui_test::loadImageResource(EmbeddedResources::standard_knob_png,
                                                         EmbeddedResources::standard_knob_pngSize);
    knob.setup(host.amount, standard, 129, 40, 30, juce::Slider::RotaryHorizontalVerticalDrag);
    knob.showValueInBubble(owner, {1.0f, -8.0f}, 0.95f);
    knob.setImageScale(2);
    knob.setValue(0.42, juce::dontSendNotification);
    ASSERT_EQ(knob.getBounds(), juce::Rectangle<int>(40, 30, 80, 80));

    // Refreshes the bubble for the value that was set without notification above.
    knob.updateBubble();
    ASSERT_NE(knob.getBubble(), nullptr);
    EXPECT_EQ(knob.getBubble()->getParentComponent(), &owner);
    EXPECT_EQ(knob.getBubble()->text, "42%");
    const auto bubble = knob.getBubble()->getBounds();
    // A 14-pixel font: 25 high; 3 pixels up into the knob's bottom; centred 1 pixel right.
    EXPECT_EQ(bubble.getHeight(), 25);
    EXPECT_EQ(bubble.getY(), 110 - 3);
    EXPECT_NEAR(bubble.getCentreX(), 80 + 1, 1);
    EXPECT_EQ(bubble.getWidth(), knob.getBubble()->font.getStringWidth("42%") + 21);

    knob.showEditBox();
    ASSERT_NE(knob.getEditBox(), nullptr);
    EXPECT_EQ(knob.getEditBox()->getParentComponent(), &owner);
    // The box is as wide as the 80-pixel knob and 28 high. It sits at x 41, with the same 1-pixel
    // shift as the bubble, and at y 107, the bubble's top.
    EXPECT_EQ(knob.getEditBox()->getBounds(), juce::Rectangle<int>(41, 107, 80, 28));
    EXPECT_EQ(knob.getEditBox()->editor.getText(), "10%"); // the parameter's value, not the knob's

    // Both jump to the end of their fades for the picture, the box set beside the bubble: the
    // bubble's panel, value text and font, and the box's field showing the panel through it with
    // its selected text.
    knob.getBubble()->animator.cancelAllAnimations(true);
    knob.getEditBox()->animator.cancelAllAnimations(true);
    knob.getEditBox()->setTopLeftPosition(knob.getEditBox()->getX() + 100, knob.getEditBox()->getY());
    EXPECT_GT(knob.getBubble()->getAlpha(), 0.94f);
    EXPECT_TRUE(plaudix::test::matchesReference(plaudix::test::snapshotOf(owner, {20, 20, 220, 130}, 2.0f),
                                                "knob-bubble-and-edit-box-2x"));

    // A knob narrower than the box: the 50-pixel box stays centred.
    knob.setBounds(40, 30, 40, 40);
    // Worked numbers: (40 - 50) / 2 = -5 for the centred 50-pixel box, plus the 1-pixel shift, and
    // 30 + 40 - 3 places it 3 pixels up into the knob's bottom.
    knob.showEditBox();
    EXPECT_EQ(knob.getEditBox()->getBounds(), juce::Rectangle<int>(40 + 1 - 5, 30 + 40 - 3, 50, 28));
}
} // namespace
