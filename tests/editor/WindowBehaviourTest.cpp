// What the window does over time and by chance: the pad's flash with the output level, the
// randomiser's draws, the timers of its panels and labels, and the menus it closes with itself.
// The refresh is driven by calling its tick, so counts of ticks are exact.
#include "EditorFixture.h"
#include "LoadingOverlay.h"
#include "MouseEvents.h"
#include "ParameterLock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace plaudix::test;

class WindowBehaviourTest : public EditorFixture
{
protected:
    void tick() { window().timerCallback(PlaudixPluginWindow::refreshTimerId); }
};

// The menus open in an editor's window, shown on the desktop or not.
int menusIn(PlaudixEditor& editor)
{
    int menus = 0;
    for (auto* child : editor.window->getChildren())
        menus += child->getName() == "menu" && child->isVisible() && child->isCurrentlyModal(false) ? 1 : 0;
    return menus;
}

// Above a tenth of full scale the pad lights up, fading in over 35 ms; once the level falls it
// fades out (JUCE hides the pad and fades a picture of it). A level of exactly a tenth does not light it.
TEST_F(WindowBehaviourTest, PadLightsUpWithTheOutputLevelOverThirtyFiveMilliseconds)
{
    open();
    auto& pad = partOf<Pad>(window());
    processor->outputPeak = 0.0f;
    tick();
    EXPECT_FALSE(pad.isVisible());

    processor->outputPeak = 0.1f;
    tick();
    pumpMessagesFor(60);
    EXPECT_FALSE(pad.isVisible()) << "a level of a tenth is not above it";

    // From the tick that starts the fade to its end: not at once, and over within a few of its own
    // lengths (a fade ten times as long would not be).
    processor->outputPeak = 0.5f;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    tick();
    EXPECT_TRUE(pad.isVisible());
    EXPECT_TRUE(pad.animator.isAnimating(&pad)) << "a fade, not a jump";
    EXPECT_LT(pad.getAlpha(), 1.0f);
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return pad.getAlpha() == 1.0f && !pad.animator.isAnimating(&pad); }, 3000));
    const double fadeIn = juce::Time::getMillisecondCounterHiRes() - started;
    EXPECT_GE(fadeIn, 30.0);
    EXPECT_LT(fadeIn, 200.0);

    processor->outputPeak = 0.05f;
    tick();
    EXPECT_FALSE(pad.isVisible());
}

// The randomiser's rule, worked independently of the window with a generator of the same seed: the
// knobs draw in the order Decay, Tone Freq, Tone Gain, Repetitions Amount, Repetitions Rate,
// Randomness, Reverb, Gain, Source; a locked knob draws nothing; a draw is a hundredth step below
// 1; Gain sends 1 - draw / 2; Source draws again below 0.25, at most twice.
struct Sent
{
    juce::String parameter;
    float value;
};

std::vector<Sent> expectedRoll(juce::int64 seed, const juce::StringArray& locked, int& sourceDraws)
{
    juce::Random random(seed);
    const auto draw = [&random] { return std::floor(random.nextFloat() * 100.0f) / 100.0f; };
    std::vector<Sent> sent;
    sourceDraws = 0;
    for (const auto* name : {"Decay", "Tone Freq", "Tone Gain", "Repetitions Amount", "Repetitions Rate",
                             "Randomness", "Reverb", "Gain", "Source"})
    {
        if (locked.contains(name))
            continue;
        float value = draw();
        if (juce::String(name) == "Gain")
            value = 1.0f - 0.5f * value;
        if (juce::String(name) == "Source")
            for (sourceDraws = 1; sourceDraws < 3 && value < 0.25f; ++sourceDraws)
                value = draw();
        sent.push_back({name, value});
    }
    return sent;
}

// Every value the window sends to any parameter, in order.
struct SentRecorder : juce::AudioProcessorParameter::Listener
{
    explicit SentRecorder(juce::AudioProcessor& p) : processor(p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener(this);
    }
    ~SentRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener(this);
    }
    void parameterValueChanged(int index, float value) override
    {
        sent.push_back({processor.getParameters()[index]->getName(50), value});
    }
    void parameterGestureChanged(int, bool) override { ++gestures; }

    juce::AudioProcessor& processor;
    std::vector<Sent> sent;
    int gestures = 0;
};

TEST_F(WindowBehaviourTest, RandomiserDrawsKnobByKnobInItsOrderAndRedrawsALowSourceAtMostTwice)
{
    open();
    auto& w = window();
    w.actionListenerCallback(tavir::ParameterLock::unlockAllMessage);

    // Seeds that exercise Source's rule: no redraw, one, two that end above 0.25, and three low
    // draws in a row, where the third stands.
    const auto seedWith = [](int wantedDraws, bool endsLow)
    {
        for (juce::int64 seed = 1; seed < 100000; ++seed)
        {
            int draws = 0;
            const auto roll = expectedRoll(seed, {}, draws);
            if (draws == wantedDraws && (roll.back().value < 0.25f) == endsLow)
                return seed;
        }
        return juce::int64(-1);
    };
    const struct
    {
        const char* what;
        juce::int64 seed;
        juce::StringArray locked;
    } cases[] = {
        {"one draw", seedWith(1, false), {}},
        {"one redraw", seedWith(2, false), {}},
        {"two redraws", seedWith(3, false), {}},
        {"three low draws", seedWith(3, true), {}},
        {"Decay and Gain locked", 7, {"Decay", "Gain"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.seed, 0);
        w.actionListenerCallback(tavir::ParameterLock::unlockAllMessage);
        for (const auto& name : c.locked)
            knobOf(w, name).setLocked(true);
        int draws = 0;
        const auto expected = expectedRoll(c.seed, c.locked, draws);

        SentRecorder recorder(*processor);
        w.seedRandomiser(c.seed);
        w.randomizeParameters();

        ASSERT_EQ(recorder.sent.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(recorder.sent[i].parameter, expected[i].parameter) << i;
            EXPECT_EQ(recorder.sent[i].value, expected[i].value) << expected[i].parameter;
        }
        EXPECT_EQ(recorder.gestures, 0) << "the randomiser sends bare values, no gestures";
    }
}

// The custom sample's name shows for exactly 19 refresh ticks after an arrow step and hides on the
// 20th (about a second at 55 ms a tick).
TEST_F(WindowBehaviourTest, SampleNameShownByAnArrowStepHidesOnTheTwentiethTick)
{
    open();
    auto& area = partOf<CustomSampleArea>(window());
    area.showSampleNameBriefly();
    for (int ticks = 1; ticks <= 19; ++ticks)
    {
        tick();
        ASSERT_TRUE(area.getLabel().isVisible()) << "after tick " << ticks;
    }
    tick();
    EXPECT_FALSE(area.getLabel().isVisible());
}

// The timers that pace the window's panels, read from the timers themselves.
TEST_F(WindowBehaviourTest, LoadingDotsEditBoxAndGripResetRunOnTheirIntervals)
{
    auto& e = open();
    auto& w = window();

    // The loading overlay adds a dot every 350 ms while the images reload.
    w.setBrightness(0.1f);
    auto& overlay = partOf<tavir::LoadingOverlay>(w);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.getTimerInterval(), 350);
    EXPECT_TRUE(pumpMessagesUntil([&] { return !overlay.isVisible(); }, 30000));

    // A press in the window closes an open edit box 100 ms later.
    auto& decay = knobOf(w, "Decay");
    decay.showEditBox();
    ASSERT_NE(decay.getEditBox(), nullptr);
    w.mouseDown(leftPressAt(w, {300, 200}));
    EXPECT_EQ(decay.getEditBox()->getTimerInterval(), 100);

    // A double click on the corner grip resets the size 100 ms later.
    juce::Component* grip = nullptr;
    for (auto* child : e.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*>(child) != nullptr)
            grip = child;
    ASSERT_NE(grip, nullptr);
    const auto press = leftPressAt(*grip, {3, 3});
    e.mouseDown(press); // one click: nothing
    EXPECT_NE(e.getTimerInterval(), 100);
    const juce::MouseEvent doubleClick(press.source, press.position, press.mods, press.pressure,
                                       press.orientation, press.rotation, press.tiltX, press.tiltY, grip,
                                       grip, press.eventTime, press.mouseDownPosition, press.mouseDownTime, 2,
                                       false);
    e.mouseDown(doubleClick);
    EXPECT_EQ(e.getTimerInterval(), 100);
}

// Closing one plug-in window closes its own menus; a menu open in another instance's window stays
// open and usable.
TEST_F(WindowBehaviourTest, ClosingOneWindowLeavesAnotherInstancesMenuOpen)
{
    auto& mine = open();
    auto other = fixture.createProcessor();
    std::unique_ptr<PlaudixEditor> otherEditor(dynamic_cast<PlaudixEditor*>(other->createEditorIfNeeded()));
    ASSERT_NE(otherEditor, nullptr);

    mine.window->showOptionsMenu();
    otherEditor->window->showOptionsMenu();
    // Menus open at once; checked straight away, before JUCE's own watch on the application's focus
    // (nothing here is on the desktop) could close them.
    ASSERT_EQ(menusIn(mine), 1);
    ASSERT_EQ(menusIn(*otherEditor), 1);

    otherEditor.reset();
    EXPECT_EQ(menusIn(mine), 1) << "this window's menu stays open";
}
} // namespace
