// What the window does over time and by chance: the pad's flash with the output level, the
// randomiser's draws and the timers of its panels and labels.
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

struct Sent
{
    juce::String parameter;
    float value;
};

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

const juce::StringArray kKnobParameters{
    "Decay",  "Tone Freq", "Tone Gain", "Repetitions Amount", "Repetitions Rate", "Randomness",
    "Reverb", "Gain",      "Source"};

// Over many rolls with random locks: each unlocked knob gets one bare value (no gesture), a locked
// one and Bypass none; the values are hundredths from 0 to 0.99, Gain's are 1 minus half of such a
// hundredth (0.505 to 1.0). Source is drawn again below a quarter, at most twice: of the rolls, a
// quarter cubed (1.6 %) leave it below a quarter, where one draw would leave a quarter of them,
// one redraw a sixteenth and a redraw until it is above none.
TEST_F(WindowBehaviourTest, RandomiserSendsHundredthsToUnlockedKnobsAndRarelyALowSource)
{
    open();
    auto& w = window();
    constexpr int kRolls = 2000;
    int lowSources = 0;
    juce::Random lockChoice(99);
    for (int roll = 0; roll < kRolls; ++roll)
    {
        SCOPED_TRACE("roll " + juce::String(roll));
        w.actionListenerCallback(tavir::ParameterLock::unlockAllMessage);
        juce::StringArray locked;
        // Source stays free, so that every roll counts towards its rule.
        for (int i = 0; i < kKnobParameters.size() - 1; ++i)
            if (lockChoice.nextInt(3) == 0)
                locked.add(kKnobParameters[i]);
        for (const auto& name : locked)
            knobOf(w, name).setLocked(true);

        SentRecorder recorder(*processor);
        w.seedRandomiser(roll);
        w.randomizeParameters();

        ASSERT_EQ(recorder.gestures, 0);
        juce::StringArray sentTo;
        for (const auto& [parameter, value] : recorder.sent)
        {
            sentTo.add(parameter);
            const float hundredths = parameter == "Gain" ? (1.0f - value) * 200.0f : value * 100.0f;
            ASSERT_NEAR(hundredths, std::round(hundredths), 1.0e-3f) << parameter << " " << value;
            ASSERT_GE(hundredths, -1.0e-3f) << parameter;
            ASSERT_LE(hundredths, 99.0f + 1.0e-3f) << parameter;
            if (parameter == "Source" && value < 0.25f)
                ++lowSources;
        }
        for (const auto& name : kKnobParameters)
            ASSERT_EQ(sentTo.contains(name), !locked.contains(name)) << name;
        ASSERT_EQ(sentTo.size(), kKnobParameters.size() - locked.size()) << "once each, Bypass never";
    }
    EXPECT_GT(lowSources, kRolls / 128) << lowSources;
    EXPECT_LT(lowSources, kRolls / 40) << lowSources;
}

// One roll worked by hand from the generator's first draws with the seed 47 (as hundredths: 0, 35,
// 7, 52, 56, 91, 32, 1, 12, 78): the knobs draw in the order Decay, Tone Freq, Tone Gain,
// Repetitions Amount, Repetitions Rate, Randomness, Reverb, Gain, Source, a locked one drawing
// nothing; Gain sends 1 - 0.32 / 2; Source's 0.01 and 0.12 are drawn again and 0.78 stands.
TEST_F(WindowBehaviourTest, RandomiserRollWorkedByHandWithToneGainLocked)
{
    open();
    auto& w = window();
    w.actionListenerCallback(tavir::ParameterLock::unlockAllMessage);
    knobOf(w, "Tone Gain").setLocked(true);

    SentRecorder recorder(*processor);
    w.seedRandomiser(47);
    w.randomizeParameters();

    const Sent expected[] = {{"Decay", 0.0f},
                             {"Tone Freq", 0.35f},
                             {"Repetitions Amount", 0.07f},
                             {"Repetitions Rate", 0.52f},
                             {"Randomness", 0.56f},
                             {"Reverb", 0.91f},
                             {"Gain", 0.84f},
                             {"Source", 0.78f}};
    ASSERT_EQ(recorder.sent.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(recorder.sent[i].parameter, expected[i].parameter) << i;
        EXPECT_FLOAT_EQ(recorder.sent[i].value, expected[i].value) << expected[i].parameter;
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
} // namespace
