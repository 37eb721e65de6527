/*
 * Checks that XTestInput's events reach a real on-screen component the way a person's would.
 * PressProbe records each press, double click, wheel turn and key, including the live modifier
 * state read inside mouseDown. The fixture shows the probe at (100, 100) before every test. A
 * separate test checks that the snapshot helpers read the probe's red fill at scales 1 and 2.
 */
#include "ComponentSnapshot.h"
#include "MessagePump.h"
#include "XTestInput.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{
using plaudix::test::XTestInput;

// Remembers what JUCE said about the mouse and keys when it was pressed, live and from the event.
class PressProbe : public juce::Component
{
public:
    PressProbe() { setSize(120, 80); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::red); }

    void mouseDown(const juce::MouseEvent& e) override
    {
        ++presses;
        // Read inside the handler, so it gives the server's button and modifier state at the
        // moment of the press rather than the event's copy.
        realtime = juce::ModifierKeys::getCurrentModifiersRealtime();
        position = e.getPosition();
    }

    void mouseDoubleClick(const juce::MouseEvent&) override { ++doubleClicks; }

    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override
    {
        wheelDeltaY += wheel.deltaY;
    }

    bool keyPressed(const juce::KeyPress& key) override
    {
        keys.add(key);
        // Returning true consumes every key.
        return true;
    }

    int presses = 0;
    int doubleClicks = 0;
    float wheelDeltaY = 0.0f;
    juce::ModifierKeys realtime;
    juce::Point<int> position;
    juce::Array<juce::KeyPress> keys;
};

class XTestInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fails before the probe is shown when no display offers the extension.
        ASSERT_TRUE(input.isAvailable()) << "no X display with the test extension";
        // Lets the probe take the focus that the key test grabs later.
        probe.setWantsKeyboardFocus(true);
        ASSERT_TRUE(input.showOnDesktop(probe, {100, 100}));
    }

    XTestInput input;
    PressProbe probe;
};

TEST_F(XTestInputTest, PressesReachTheComponentWithTheirLiveButtonAndModifierState)
{
    struct Case
    {
        XTestInput::Button button;
        juce::ModifierKeys mods;
        int expectedFlags;
    };
    const Case cases[] = {
        {XTestInput::left, {}, juce::ModifierKeys::leftButtonModifier},
        {XTestInput::right, {}, juce::ModifierKeys::rightButtonModifier},
        {XTestInput::left, juce::ModifierKeys::shiftModifier,
         juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier},
        {XTestInput::left, juce::ModifierKeys::ctrlModifier,
         juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier},
        {XTestInput::right, juce::ModifierKeys::altModifier,
         juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier},
    };

    for (const auto& c : cases)
    {
        // Labels any failure with the expected raw flags.
        SCOPED_TRACE(c.expectedFlags);
        const int before = probe.presses;
        // (30, 20) is in the probe's own coordinates, and the event must report the same point
        // back.
        input.click(probe, {30, 20}, c.button, c.mods);
        ASSERT_TRUE(plaudix::test::pumpMessagesUntil([&] { return probe.presses == before + 1; }, 3000));
        // Must equal exactly the clicked button plus the held modifier, since both are still down
        // when mouseDown runs.
        EXPECT_EQ(probe.realtime.getRawFlags(), c.expectedFlags);
        EXPECT_EQ(probe.position, juce::Point<int>(30, 20));
    }
}

TEST_F(XTestInputTest, DoubleClicksWheelAndKeysArrive)
{
    input.doubleClick(probe, {10, 10});
    EXPECT_TRUE(plaudix::test::pumpMessagesUntil([&] { return probe.doubleClicks == 1; }, 3000));

    input.wheel(probe, {10, 10}, 2);
    EXPECT_TRUE(plaudix::test::pumpMessagesUntil([&] { return probe.wheelDeltaY > 0.0f; }, 3000));

    // Keys go to the focused component, so the probe takes the focus first.
    probe.grabKeyboardFocus();
    input.tapKey(XK_Return);
    input.tapKey(XK_Left);
    ASSERT_TRUE(plaudix::test::pumpMessagesUntil([&] { return probe.keys.size() == 2; }, 3000));
    EXPECT_EQ(probe.keys[0].getKeyCode(), juce::KeyPress::returnKey);
    EXPECT_EQ(probe.keys[1].getKeyCode(), juce::KeyPress::leftKey);
}

TEST(ComponentSnapshotTest, ProbesReadWhatTheComponentPaintsAtEveryScale)
{
    PressProbe probe;
    for (const float scale : {1.0f, 2.0f})
    {
        const auto image = plaudix::test::snapshotOf(probe, scale);
        // 120 pixels wide at scale 1 and 240 at scale 2.
        EXPECT_EQ(image.getWidth(), juce::roundToInt(120 * scale));
        // Averaged over the whole image, so unpainted pixels would pull the average away from red.
        EXPECT_TRUE(plaudix::test::coloursNear(plaudix::test::averageColour(image, image.getBounds()),
                                               juce::Colours::red, 1));
    }
    // Saves an artefact named support-probe at the default scale and checks that the file exists.
    EXPECT_TRUE(
        plaudix::test::saveArtefact(plaudix::test::snapshotOf(probe), "support-probe").existsAsFile());
}
} // namespace
