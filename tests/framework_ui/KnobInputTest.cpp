#include "ComponentSearch.h"
#include "ComponentSnapshot.h"
#include "EmbeddedResources.h"
#include "InputTestSupport.h"
#include "ParameterHost.h"
#include "TavirKnob.h"
#include "WindowManagerGrab.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{
using framework_ui_test::expectClosesAfter;
using framework_ui_test::FocusedWindow;
using framework_ui_test::ParameterHost;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;
using plaudix::test::XTestInput;

constexpr float kDefault = 0.1f; // the test parameter's default
constexpr double kStart = 0.5;
// One notch of an X wheel is 50/256 of a turn to JUCE; a rotary slider moves 0.15 of its range per turn.
constexpr double kWheelNotch = 50.0 / 256.0 * 0.15;

// Writes the knob's parameter as the main window does: begin on drag start, set on every
// change, end on drag end.
class GestureWriter : public juce::Slider::Listener
{
public:
    explicit GestureWriter(juce::AudioProcessorParameter& p) : parameter(p) {}
    void sliderDragStarted(juce::Slider*) override { parameter.beginChangeGesture(); }
    void sliderValueChanged(juce::Slider* s) override
    {
        parameter.setValueNotifyingHost(static_cast<float>(s->getValue()));
    }
    void sliderDragEnded(juce::Slider*) override { parameter.endChangeGesture(); }

private:
    juce::AudioProcessorParameter& parameter;
};

// A knob set up as the main window sets up its nine: 2x standard filmstrip, value bubble,
// offsets (1, -8), lock icon on the window. It sits in the lower right of the window, so that a
// menu opened at the pointer opens up and to the left of it, not under it: a menu under the
// pointer would take the release of a slow click as the choice of the item there.
class KnobInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(input.isAvailable()) << "no X display with the test extension";
        window.addAndMakeVisible(knob);
        knob.setup(host.amount, filmstrip, 129, 260, 160, juce::Slider::RotaryHorizontalVerticalDrag);
        knob.showValueInBubble(window, {1.0f, -8.0f}, 0.95f);
        knob.setImageScale(2);
        knob.attachLockOverlay();
        knob.addListener(&writer);
        knob.addActionListener(&messages);
        ASSERT_TRUE(window.show(input));
        setStart();
    }

    void setStart(double value = kStart)
    {
        knob.setValue(value, juce::dontSendNotification);
        host.amount->setValueNotifyingHost(static_cast<float>(value));
    }

    juce::Point<int> centre() const { return knob.getLocalBounds().getCentre(); }

    bool editBoxShown() const { return knob.getEditBox() != nullptr && knob.getEditBox()->isVisible(); }

    // Closes the menu, the bubble and the box the previous case left open, and ends their fades.
    void settle()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesFor(10);
        if (knob.getBubble() != nullptr)
        {
            knob.getBubble()->timerCallback();
            knob.getBubble()->animator.cancelAllAnimations(true);
        }
        if (knob.getEditBox() != nullptr)
        {
            knob.getEditBox()->timerCallback();
            knob.getEditBox()->animator.cancelAllAnimations(true);
        }
    }

    ParameterHost host;
    FocusedWindow window{400, 300};
    const juce::Image filmstrip = framework_ui_test::loadImageResource(
        EmbeddedResources::standard_knob_png, EmbeddedResources::standard_knob_pngSize);
    tavir::TavirKnob knob{""};
    GestureWriter writer{*host.amount};
    plaudix::test::ActionRecorder messages;
    XTestInput input;
};

TEST_F(KnobInputTest, PressesRouteByButtonModifierAndHand)
{
    enum class Outcome
    {
        turns,
        menu,
        editBox,
        reset
    };
    struct Case
    {
        const char* what;
        bool leftHanded, editValueEnabled, drag;
        XTestInput::Button button;
        int mods;
        Outcome outcome;
    };
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const Case cases[] = {
        {"left drag turns", false, true, true, XTestInput::left, 0, Outcome::turns},
        {"right click opens the menu", false, true, false, XTestInput::right, 0, Outcome::menu},
        {"shift-click opens the edit box", false, true, false, XTestInput::left, shift, Outcome::editBox},
        {"shift-right-click opens the edit box, not the menu", false, true, false, XTestInput::right, shift,
         Outcome::editBox},
        {"alt-click resets", false, true, false, XTestInput::left, alt, Outcome::reset},
        {"ctrl-drag still turns", false, true, true, XTestInput::left, ctrl, Outcome::turns},
        {"left-handed: left click opens the menu", true, true, false, XTestInput::left, 0, Outcome::menu},
        {"left-handed: right drag turns", true, true, true, XTestInput::right, 0, Outcome::turns},
        {"left-handed: shift-click opens the edit box", true, true, false, XTestInput::left, shift,
         Outcome::editBox},
        {"left-handed: alt-right-click resets", true, true, false, XTestInput::right, alt, Outcome::reset},
        // A press the knob takes for itself is not followed by turning.
        {"shift-drag opens the edit box and leaves the value", false, true, true, XTestInput::left, shift,
         Outcome::editBox},
        {"alt-drag resets and leaves the value there", false, true, true, XTestInput::left, alt,
         Outcome::reset},
        {"no edit box: shift-drag turns", false, false, true, XTestInput::left, shift, Outcome::turns},
        {"no edit box: right click opens the lock menu", false, false, false, XTestInput::right, 0,
         Outcome::menu},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        knob.setLeftHanded(c.leftHanded);
        knob.setEditValueEnabled(c.editValueEnabled);
        setStart();

        // Presses alternate between two points far enough apart that no two make a double click.
        const auto at = centre() + juce::Point<int>((&c - cases) % 2 == 0 ? -15 : 15, 10);
        if (c.drag)
            input.drag(knob, at, at - juce::Point<int>(0, 40), 8, c.button, juce::ModifierKeys(c.mods));
        else
            input.click(knob, at, c.button, juce::ModifierKeys(c.mods));
        pumpMessagesFor(30);

        const bool menuOpen = !window.openMenus().isEmpty();
        EXPECT_EQ(menuOpen, c.outcome == Outcome::menu);
        EXPECT_EQ(editBoxShown(), c.outcome == Outcome::editBox);
        if (c.outcome == Outcome::turns)
        {
            EXPECT_GT(knob.getValue(), kStart + 0.001);
            EXPECT_FLOAT_EQ(host.amount->getValue(), static_cast<float>(knob.getValue()));
        }
        else if (c.outcome == Outcome::reset)
        {
            EXPECT_NEAR(knob.getValue(), kDefault, 1.0e-6);
            EXPECT_NEAR(host.amount->getValue(), kDefault, 1.0e-6);
        }
        else
        {
            EXPECT_NEAR(knob.getValue(), kStart, 1.0e-6);
        }
        EXPECT_FALSE(knob.isHeld());
        settle();
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(KnobInputTest, BubbleStaysWhileHeldAndFadesAfterReleaseWheelDoubleClickAndExit)
{
    const auto bubbleHidden = [this]
    { return !knob.getBubble()->isVisible() && knob.getBubble()->getAlpha() == 0.0f; };

    // Held: the bubble shows the value and follows the drag, with no hide pending.
    input.moveTo(knob, centre());
    input.pressButton(XTestInput::left);
    ASSERT_NE(knob.getBubble(), nullptr);
    EXPECT_TRUE(knob.getBubble()->isVisible());
    EXPECT_EQ(knob.getBubble()->text, "50%");
    EXPECT_TRUE(knob.isHeld());
    EXPECT_TRUE(pumpMessagesUntil([this] { return knob.getBubble()->getAlpha() > 0.94f; }, 3000))
        << "no fade-in";
    input.moveTo(knob, centre() - juce::Point<int>(0, 30));
    EXPECT_EQ(knob.getBubble()->text, knob.getTextFromValue(knob.getValue()));
    EXPECT_NE(knob.getBubble()->text, "50%");
    EXPECT_FALSE(knob.getBubble()->isTimerRunning()) << "a hide is pending while the button is held";
    EXPECT_TRUE(knob.getBubble()->isVisible());

    // Released: 500 ms, then a fade to nothing.
    input.releaseButton(XTestInput::left);
    EXPECT_FALSE(knob.isHeld());
    expectClosesAfter(*knob.getBubble(), 500, bubbleHidden);

    // Wheel: 600 ms.
    input.wheel(knob, centre(), 1);
    EXPECT_TRUE(knob.getBubble()->isVisible());
    expectClosesAfter(*knob.getBubble(), 600, bubbleHidden);

    // Double-click: back to the default, and 600 ms.
    input.doubleClick(knob, centre());
    EXPECT_TRUE(pumpMessagesUntil([this] { return knob.getBubble()->text == "10%"; }, 3000));
    EXPECT_NEAR(knob.getValue(), kDefault, 1.0e-6);
    expectClosesAfter(*knob.getBubble(), 600, bubbleHidden);

    // Leaving the knob while the bubble shows: 500 ms.
    input.wheel(knob, centre(), 1);
    input.moveTo(window, {380, 280});
    expectClosesAfter(*knob.getBubble(), 500, bubbleHidden);
}

TEST_F(KnobInputTest, EditBoxAppliesTypedValuesInOneGestureAndClosesOnItsTimers)
{
    // The box's own timers: a window that took the focus on every click would close it after the
    // 500 ms of a lost focus instead.
    window.setWantsKeyboardFocus(false);
    plaudix::test::GestureRecorder gestures(*host.amount);
    const auto box = [this] { return knob.getEditBox(); };
    const auto boxHidden = [&box] { return !box()->isVisible() && box()->getAlpha() == 0.0f; };
    const auto openBox = [&]
    {
        input.click(knob, centre(), XTestInput::left, juce::ModifierKeys::shiftModifier);
        ASSERT_TRUE(box() != nullptr && box()->isVisible());
        ASSERT_TRUE(pumpMessagesUntil([&box] { return box()->editor.hasKeyboardFocus(false); }, 3000));
    };

    openBox();
    EXPECT_EQ(box()->editor.getText(), "50%");
    EXPECT_EQ(box()->editor.getHighlightedRegion(), juce::Range<int>(0, 3));
    EXPECT_TRUE(pumpMessagesUntil([&box] { return box()->getAlpha() > 0.94f; }, 3000)) << "no fade-in";

    // With the focus in it the field still draws no frame over the bubble, and its caret is a
    // grey between the text's and the field's.
    {
        auto& field = box()->editor;
        juce::Image frame(juce::Image::ARGB, field.getWidth(), field.getHeight(), true);
        {
            juce::Graphics g(frame);
            field.getLookAndFeel().drawTextEditorOutline(g, field.getWidth(), field.getHeight(), field);
        }
        EXPECT_EQ(
            plaudix::test::countPixelsNear(frame, frame.getBounds(), juce::Colours::transparentBlack, 0),
            frame.getWidth() * frame.getHeight());
        auto* caret = plaudix::test::findPart<juce::CaretComponent>(field);
        ASSERT_NE(caret, nullptr);
        const auto caretImage = plaudix::test::snapshotOf(*caret);
        EXPECT_EQ(caretImage.getPixelAt(caretImage.getWidth() / 2, caretImage.getHeight() / 2),
                  juce::Colour(0xFF535353));
    }

    // Return applies the parameter's reading of the text, shows the result selected, stays open.
    struct Typed
    {
        const char* text;
        float value;
        const char* shown;
    };
    // A lone comma is the decimal point; "nan" leaves the value as it was.
    const Typed typed[] = {{"75", 0.75f, "75%"},
                           {"abc", 0.0f, "0%"},
                           {"62,5", 0.625f, "62%"},
                           {"250", 1.0f, "100%"},
                           {"nan", 1.0f, "100%"}};
    for (const auto& t : typed)
    {
        SCOPED_TRACE(t.text);
        gestures.clear();
        input.typeText(t.text);
        input.tapKey(XK_Return);
        ASSERT_TRUE(pumpMessagesUntil([&] { return box()->editor.getText() == t.shown; }, 3000))
            << box()->editor.getText();
        EXPECT_FLOAT_EQ(host.amount->getValue(), t.value);
        EXPECT_EQ(gestures.count(plaudix::test::GestureRecorder::Kind::begin), 1);
        EXPECT_TRUE(gestures.valuesInsideGestures());
        EXPECT_EQ(box()->editor.getHighlightedRegion(),
                  juce::Range<int>(0, box()->editor.getText().length()));
        EXPECT_TRUE(box()->isVisible());
        EXPECT_TRUE(box()->editor.hasKeyboardFocus(false));
    }

    // Escape: 250 ms.
    input.tapKey(XK_Escape);
    expectClosesAfter(*box(), 250, boxHidden);

    // "Edit Value" from the menu opens it again, with the parameter's text.
    tavir::TavirKnob::handleMenuResult(8, &knob);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->editor.getText(), "100%");

    // A plain press on the knob in bubble mode: 250 ms.
    input.click(knob, centre());
    expectClosesAfter(*box(), 250, boxHidden);

    // The wheel: 150 ms.
    openBox();
    input.wheel(knob, centre(), -1);
    expectClosesAfter(*box(), 150, boxHidden);

    // Focus taken by another editor: 500 ms.
    juce::TextEditor elsewhere;
    window.addAndMakeVisible(elsewhere);
    elsewhere.setBounds(20, 20, 100, 24);
    openBox();
    input.click(elsewhere, {10, 10});
    expectClosesAfter(*box(), 500, boxHidden);

    // A drag closes it at once.
    openBox();
    input.drag(knob, centre(), centre() - juce::Point<int>(0, 20), 2);
    EXPECT_FALSE(box()->isVisible());

    // Outside bubble mode a plain press gives 150 ms.
    settle();
    knob.showNoValue();
    openBox();
    input.click(knob, centre());
    expectClosesAfter(*box(), 150, boxHidden);
}

TEST_F(KnobInputTest, WheelMovesOneStepOrAFixedShareOfTheRange)
{
    struct Case
    {
        double maximum, interval; // interval 0: the parameter's own range
        double start;
        int notches;
        double expected;
    };
    const Case cases[] = {
        {1.0, 0.0, 0.5, 1, 0.5 + kWheelNotch},
        {1.0, 0.0, 0.5, -1, 0.5 - kWheelNotch},
        {1.0, 0.0, 0.99, 1, 1.0},
        {0.6, 0.1, 0.3, 1, 0.4},
        {0.6, 0.1, 0.3, -1, 0.2},
        {1.0, 0.25, 0.5, 1, 0.75},
        {1.0, 0.25, 0.0, -1, 0.0},
    };

    plaudix::test::GestureRecorder gestures(*host.amount);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.start) + " by " + juce::String(c.notches));
        knob.setup(host.amount, filmstrip, 129, 260, 160, juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setImageScale(2);
        if (c.interval > 0.0)
            knob.setKnobRange(0.0, c.maximum, c.interval);
        setStart(c.start);
        gestures.clear();

        input.wheel(knob, centre(), c.notches);
        EXPECT_NEAR(knob.getValue(), c.expected, 1.0e-6);
        if (c.expected != c.start)
        {
            EXPECT_NEAR(host.amount->getValue(), c.expected, 1.0e-6);
            EXPECT_EQ(gestures.count(plaudix::test::GestureRecorder::Kind::begin), 1);
            EXPECT_TRUE(gestures.valuesInsideGestures());
        }
        else
        {
            EXPECT_TRUE(gestures.events.empty());
        }
        settle();
    }
}

TEST_F(KnobInputTest, LockMenuLocksAndUnlocksAndDropsResultsForADeletedKnob)
{
    // The menu chosen by keys as a user may: down to "Parameter Lock", right into it, Return.
    const auto chooseFirstLockItem = [this](const juce::String& artefact)
    {
        input.click(knob, centre(), XTestInput::right);
        ASSERT_EQ(window.openMenus().size(), 1) << "the menu opens inside the window";
        for (const int key : {XK_Down, XK_Down, XK_Right})
            input.tapKey(static_cast<unsigned long>(key));
        ASSERT_TRUE(pumpMessagesUntil([this] { return window.openMenus().size() == 2; }, 3000));
        if (artefact.isNotEmpty())
        {
            pumpMessagesFor(50);
            plaudix::test::saveArtefact(plaudix::test::snapshotOf(window, 2.0f), artefact);
        }
        input.tapKey(XK_Return);
        ASSERT_TRUE(pumpMessagesUntil([this] { return window.openMenus().isEmpty(); }, 3000));
    };

    chooseFirstLockItem("knob-lock-menu");
    framework_ui_test::waitForActionMessages(messages, 1);
    EXPECT_TRUE(knob.isLocked());
    EXPECT_TRUE(knob.isRandomLocked());
    EXPECT_TRUE(knob.isPadlockShown());
    EXPECT_EQ(knob.getPadlock().getBounds(), juce::Rectangle<int>(262, 162, 13, 13));
    EXPECT_EQ(messages.messages, juce::StringArray("LockParameterUpdate"));
    plaudix::test::saveArtefact(plaudix::test::snapshotOf(window, {240, 140, 120, 120}, 2.0f), "knob-locked");

    messages.messages.clear();
    chooseFirstLockItem("knob-unlock-menu");
    framework_ui_test::waitForActionMessages(messages, 1);
    EXPECT_FALSE(knob.isLocked());
    EXPECT_FALSE(knob.isPadlockShown());
    EXPECT_EQ(messages.messages, juce::StringArray("LockParameterUpdate"));

    // A knob deleted while its menu is open: the menu goes, its result reaches no one.
    messages.messages.clear();
    auto doomed = std::make_unique<tavir::TavirKnob>("");
    window.addAndMakeVisible(*doomed);
    doomed->setup(host.amount, filmstrip, 129, 160, 160, juce::Slider::RotaryHorizontalVerticalDrag);
    doomed->setImageScale(2);
    doomed->showValueInBubble(window, {}, 0.95f);
    doomed->addActionListener(&messages);
    input.click(*doomed, {40, 40}, XTestInput::right);
    ASSERT_EQ(window.openMenus().size(), 1);
    input.tapKey(XK_Down);
    doomed.reset();
    input.tapKey(XK_Return);
    EXPECT_TRUE(pumpMessagesUntil([this] { return window.openMenus().isEmpty(); }, 3000));
    pumpMessagesFor(50);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A right tap (move, press and release at once) opens one menu and leaves the value, however its
// events reach JUCE: straight from the server, or held by a window manager that focuses on click
// and passed on while JUCE handles the move.
TEST_F(KnobInputTest, ARightTapOpensOneMenuHoweverItsEventsArrive)
{
    struct Case
    {
        const char* what;
        bool leftHanded;
        XTestInput::Button button;
    };
    const Case cases[] = {
        {"right tap", false, XTestInput::right},
        {"left-handed: left tap", true, XTestInput::left},
    };

    for (const auto arrival : plaudix::test::tapArrivals)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.what) + ", " + plaudix::test::describe(arrival));
            knob.setLeftHanded(c.leftHanded);
            setStart();
            plaudix::test::GestureRecorder gestures(*host.amount);

            input.moveTo(window, {20, 20});
            plaudix::test::tap(input, arrival, knob, centre(), c.button);
            pumpMessagesFor(30);

            EXPECT_EQ(window.openMenus().size(), 1);
            EXPECT_NEAR(knob.getValue(), kStart, 1.0e-6);
            EXPECT_EQ(gestures.count(plaudix::test::GestureRecorder::Kind::begin), 0);
            EXPECT_FALSE(knob.isHeld());
            settle();
        }
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}
} // namespace
