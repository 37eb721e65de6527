// The editor a host opens: the window's layout at its design size, the shell's scaling and timed
// save, and the paths from the controls to the processor that the generic editor used to give.
#include "ComponentSnapshot.h"
#include "ReferenceImages.h"
#include "DataFolders.h"
#include "DesktopLauncher.h"
#include "EditorFixture.h"
#include "MessagePump.h"
#include "MouseEvents.h"
#include "PlaudixEditor.h"
#include "ProcessorFixture.h"
#include "Recorders.h"
#include "SettingsKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using plaudix::test::GestureRecorder;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

bool takesClicks(const juce::Component& component)
{
    bool self = false;
    bool children = false;
    component.getInterceptsMouseClicks(self, children);
    return self;
}
using plaudix::test::ProcessorFixture;

class EditorTest : public plaudix::test::EditorFixture
{
protected:
    // The plug-in settings file as it is on disk.
    std::unique_ptr<juce::XmlElement> settingsOnDisk() const
    {
        return juce::parseXML(juce::File(tavir::getPluginSettingsFile(processor->globalSettings)));
    }
};

TEST_F(EditorTest, ProcessorHandsTheHostThePlugInsOwnEditor)
{
    EXPECT_TRUE(processor->hasEditor());
    auto& e = open();
    EXPECT_EQ(e.getWidth(), 620);
    EXPECT_EQ(e.getHeight(), 485);
    EXPECT_EQ(window().getBounds(), juce::Rectangle<int>(0, 0, 620, 485));
    EXPECT_TRUE(e.isResizable());
    EXPECT_EQ(processor->getActiveEditor(), &e);
}

// Every control where the layout puts it, in window coordinates; the numbers are the design's.
TEST_F(EditorTest, EveryControlStandsWhereTheDesignPutsIt)
{
    open();
    auto& w = window();
    const struct
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    } expected[] = {
        {"background", &w.backgroundImage, {0, 0, 620, 485}},
        {"product name", &w.pluginNameLabel, {39, 1, 160, 46}},
        {"logo area", &w.logoButton, {0, 0, 230, 46}},
        {"preset bar", &w.presetBarBox, {219, 9, 295, 29}},
        {"previous", &w.prevPresetButton, {221, 10, 21, 12}},
        {"next", &w.nextPresetButton, {221, 24, 21, 12}},
        {"preset box", &w.presetBox, {242, 10, 175, 25}},
        {"save", &w.savePresetButton, {418, 10, 31, 25}},
        {"delete", &w.deletePresetButton, {450, 10, 31, 25}},
        {"randomiser", &w.randomizeButton, {482, 10, 31, 25}},
        {"utility bar", &w.utilityBarBox, {522, 9, 92, 29}},
        {"bell", &w.notificationsButton, {527, 13, 20, 20}},
        {"badge", &w.notificationAmount, {539, 10, 11, 16}},
        {"options", &w.optionsButton, {557, 13, 20, 20}},
        {"bypass", &w.bypassButton, {587, 13, 20, 20}},
        {"pad", &w.pad, {9, 344, 602, 134}},
        {"about", &w.aboutWindow, {0, 0, 620, 485}},
        {"notifications", &w.notificationWindow, {0, 0, 620, 485}},
        {"drop zone", &w.dropZone, {0, 0, 620, 485}},
        {"loading", &w.loadingOverlay, {0, 0, 620, 485}},
        {"sample label", &w.customSampleLabel, {350, 300, 190, 20}},
    };
    for (const auto& e : expected)
    {
        EXPECT_EQ(e.component->getBounds(), e.bounds) << e.what;
        EXPECT_EQ(e.component->getParentComponent(), &w) << e.what;
    }

    // Knobs: top-left corners from the layout, sizes from the filmstrips drawn at half size.
    const struct
    {
        tavir::TavirKnob* knob;
        const char* parameter;
        juce::Point<int> topLeft;
    } knobs[] = {
        {&w.toneFreqKnob, "Tone Freq", {29, 85}},
        {&w.toneGainKnob, "Tone Gain", {161, 85}},
        {&w.decayKnob, "Decay", {292, 85}},
        {&w.sourceKnob, "Source", {416, 74}},
        {&w.reverbKnob, "Reverb", {512, 85}},
        {&w.repetitionsAmountKnob, "Repetitions Amount", {29, 225}},
        {&w.repetitionsRateKnob, "Repetitions Rate", {161, 225}},
        {&w.randomnessKnob, "Randomness", {292, 225}},
        {&w.gainKnob, "Gain", {512, 225}},
    };
    ASSERT_EQ(w.knobList.size(), 9);
    for (int i = 0; i < 9; ++i)
    {
        const auto& k = knobs[i];
        EXPECT_EQ(w.knobList[i], k.knob) << k.parameter << " in layout order";
        ASSERT_NE(k.knob->parameter, nullptr);
        EXPECT_EQ(k.knob->parameter->getName(50), k.parameter);
        EXPECT_EQ(k.knob->getPosition(), k.topLeft) << k.parameter;
        EXPECT_EQ(k.knob->getWidth(), std::lround(k.knob->frameWidth / 2.0)) << k.parameter;
        EXPECT_EQ(k.knob->lockOverlay.getBounds(),
                  juce::Rectangle<int>(k.topLeft.x + 2, k.topLeft.y + 2, 13, 13))
            << k.parameter;
    }
    EXPECT_EQ(w.loadButton.getPosition(), juce::Point<int>(408, 220));
    EXPECT_EQ(w.loadButton.getWidth(), w.loadButton.imageWidth / 2);
    EXPECT_EQ(w.sourceKnob.getInterval(), 0.25);
    EXPECT_EQ(w.repetitionsAmountKnob.getMaximum(), 0.6);
}

TEST_F(EditorTest, CaptionsReadAsDesignedAndOnlyTheSourceChoicesTakeClicks)
{
    open();
    auto& w = window();
    const auto texts = [](const juce::OwnedArray<TavirLabel>& list)
    {
        juce::StringArray result;
        for (auto* label : list)
            result.add(label->getText());
        return result.joinIntoString(",");
    };
    EXPECT_EQ(texts(w.titleCaptions), "TONE,SOURCE,REPETITIONS");
    EXPECT_EQ(texts(w.nameCaptions), "FREQUENCY,GAIN,DECAY,REVERB,AMOUNT,RATE,RANDOMNESS,GAIN");
    EXPECT_EQ(texts(w.sourceCaptions), "808,909,PX2,CUSTOM");
    EXPECT_EQ(texts(w.rangeCaptions), "500Hz,12kHz,0dB,6dB,0ms,2sec,0%,100%,1,7,0ms,30ms,0%,100%,-inf,6dB");

    // A few positions worked out by hand from the knobs' bounds (Tone Freq at 29, 85, 60 x 60).
    const auto tf = w.toneFreqKnob.getBounds();
    EXPECT_EQ(w.nameCaptions[0]->getBounds(),
              juce::Rectangle<int>(tf.getX() - 10, tf.getBottom() + 4, tf.getWidth() + 20, 24));
    EXPECT_EQ(w.rangeCaptions[0]->getBounds(),
              juce::Rectangle<int>(tf.getX() - 24, tf.getBottom() - 13, 40, 20));
    EXPECT_EQ(w.rangeCaptions[1]->getBounds(),
              juce::Rectangle<int>(tf.getRight() - 17, tf.getBottom() - 13, 40, 20));
    const auto gain = w.gainKnob.getBounds();
    EXPECT_EQ(w.rangeCaptions[14]->getBounds(),
              juce::Rectangle<int>(gain.getX() - 20, gain.getBottom() - 12, 40, 20));
    EXPECT_EQ(w.titleCaptions[1]->getBounds(), juce::Rectangle<int>(407, 54, 70, 24));
    EXPECT_EQ(w.sourceCaptions[1]->getBounds(), juce::Rectangle<int>(463, 117, 35, 24));
    const auto b = w.loadButton.getBounds();
    EXPECT_EQ(w.sourceCaptions[3]->getBounds(),
              juce::Rectangle<int>(b.getX(), b.getBottom() - 36, b.getWidth(), 24));

    for (auto* list : {&w.titleCaptions, &w.nameCaptions, &w.rangeCaptions})
        for (auto* label : *list)
            EXPECT_FALSE(takesClicks(*label)) << label->getText();
    for (auto* label : w.sourceCaptions)
        EXPECT_TRUE(takesClicks(*label)) << label->getText();
    EXPECT_FALSE(w.customSampleLabel.isVisible());
    EXPECT_EQ(w.pluginNameLabel.getText(), "PLAUDIX");
    EXPECT_FALSE(takesClicks(w.pluginNameLabel));
}

TEST_F(EditorTest, SourceChoicesSetTheSourceInOneGestureAndCustomDoesNothing)
{
    open();
    auto& w = window();
    GestureRecorder gestures(*processor->sourceParam);
    const struct
    {
        int caption;
        float value;
    } cases[] = {{0, 1.0f}, {1, 0.7f}, {2, 0.4f}};
    for (const auto& c : cases)
    {
        gestures.clear();
        w.sourceCaptions[c.caption]->mouseDown(
            plaudix::test::leftPressAt(*w.sourceCaptions[c.caption], {5, 5}));
        EXPECT_EQ(gestures.describe(), juce::String("begin,value ") + juce::String(c.value) + ",end")
            << w.sourceCaptions[c.caption]->getText();
    }
    gestures.clear();
    w.sourceCaptions[3]->mouseDown(plaudix::test::leftPressAt(*w.sourceCaptions[3], {5, 5}));
    EXPECT_TRUE(gestures.events.empty());
}

TEST_F(EditorTest, KnobsAndTheSourceSelectorShowBubblesAsDesigned)
{
    open();
    for (auto* knob : window().knobList)
    {
        const bool source = knob == &window().sourceKnob;
        EXPECT_EQ(knob->displayMode, source ? tavir::TavirKnob::plainMode : tavir::TavirKnob::bubbleMode);
        EXPECT_EQ(knob->editValueEnabled, !source);
        EXPECT_EQ(knob->owner, source ? nullptr : &window());
        EXPECT_EQ(knob->imageScale, 2);
        EXPECT_TRUE(knob->lockEnabled);
    }
}

// A layout run again (after every image reload) rebuilds the lists instead of adding to them.
TEST_F(EditorTest, RepeatedLayoutKeepsEachControlOnceAndTheLinksMenuWhole)
{
    open();
    auto& w = window();
    for (int run = 0; run < 3; ++run)
    {
        w.initTopBar();
        w.initUI();
    }
    EXPECT_EQ(w.knobList.size(), 9);
    for (auto* knob : w.knobList)
        EXPECT_EQ(std::count(w.knobList.begin(), w.knobList.end(), knob), 1);
    ASSERT_EQ(w.parameterButtonList.size(), 1);
    EXPECT_EQ(w.parameterButtonList[0], &w.bypassButton);
    EXPECT_EQ(w.titleCaptions.size(), 3);
    EXPECT_EQ(w.nameCaptions.size(), 8);
    EXPECT_EQ(w.sourceCaptions.size(), 4);
    EXPECT_EQ(w.rangeCaptions.size(), 16);

    int logos = 0;
    for (auto* child : w.getChildren())
        logos += dynamic_cast<juce::Drawable*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(logos, 1);

    juce::StringArray entries;
    for (juce::PopupMenu::MenuItemIterator it(w.linksPopupMenu); it.next();)
        entries.add(it.getItem().isSeparator ? "-" : it.getItem().text);
    EXPECT_EQ(entries.joinIntoString("|"),
              "www.morvantile.com|-|Join our Discord server|Follow us on Instagram|"
              "Follow us on Bluesky|Follow us on Facebook|Watch us on Youtube");

    // One change reaches the processor once, however often the layout ran.
    GestureRecorder gestures(*processor->bypassParam);
    click(w.bypassButton);
    EXPECT_EQ(gestures.describe(), "begin,value 1,end");
}

TEST_F(EditorTest, LinksOpenTheirAddressesWithoutAShell)
{
    open();
    juce::StringArray launched;
    tavir::DesktopLauncher::ScopedLaunchOverride override(
        [&](const juce::StringArray& arguments)
        {
            launched.add(arguments.joinIntoString(" "));
            return juce::Result::ok();
        });
    for (juce::PopupMenu::MenuItemIterator it(window().linksPopupMenu); it.next();)
        if (it.getItem().action)
            it.getItem().action();
    ASSERT_EQ(launched.size(), 6);
    for (const auto& line : launched)
        EXPECT_TRUE(line.startsWith("xdg-open https://")) << line;
}

//==================================================================================================
// From the window to the processor and back

TEST_F(EditorTest, BypassButtonSetsBypassInOneGestureEachWay)
{
    open();
    GestureRecorder gestures(*processor->bypassParam);
    click(window().bypassButton);
    click(window().bypassButton);
    EXPECT_EQ(gestures.describe(), "begin,value 1,end,begin,value 0,end");
}

TEST_F(EditorTest, RefreshPullsHostAutomationIntoTheControlsButNotIntoAHeldKnob)
{
    open();
    auto& w = window();
    w.decayKnob.mouseHeld = true;
    processor->toneFreqParam->setValueNotifyingHost(0.25f);
    processor->decayParam->setValueNotifyingHost(0.75f);
    processor->bypassParam->setValueNotifyingHost(1.0f);
    pumpMessagesFor(3 * processor->uiRefreshIntervalMs);

    EXPECT_NEAR(w.toneFreqKnob.getValue(), processor->toneFreqParam->getValue(), 1e-6);
    EXPECT_NE(w.decayKnob.getValue(), processor->decayParam->getValue()) << "held by the user";
    EXPECT_TRUE(w.bypassButton.getToggleState());

    w.decayKnob.mouseHeld = false;
    pumpMessagesFor(3 * processor->uiRefreshIntervalMs);
    EXPECT_NEAR(w.decayKnob.getValue(), processor->decayParam->getValue(), 1e-6);
}

TEST_F(EditorTest, KnobDragReachesTheHostAsOneGesture)
{
    open();
    auto& knob = window().reverbKnob;
    GestureRecorder gestures(*processor->reverbParam);
    // What juce::Slider does for a drag: start, values, end.
    window().sliderDragStarted(&knob);
    knob.setValue(0.3, juce::sendNotificationSync);
    knob.setValue(0.6, juce::sendNotificationSync);
    window().sliderDragEnded(&knob);
    EXPECT_EQ(gestures.describe(), "begin,value 0.3,value 0.6,end");
    EXPECT_FLOAT_EQ(processor->reverbParam->getValue(), 0.6f);
}

TEST_F(EditorTest, PresetChosenWithNextAndPreviousIsLoadedAndShownAtOnce)
{
    const auto folder = tavir::getPresetsFolder(processor->globalSettings);
    ASSERT_TRUE(folder.createDirectory());
    // Two presets that differ in Decay.
    processor->decayParam->setValueNotifyingHost(0.2f);
    ASSERT_TRUE(processor->savePresetToFile(folder.getChildFile("A.mvp")).wasOk());
    processor->decayParam->setValueNotifyingHost(0.9f);
    ASSERT_TRUE(processor->savePresetToFile(folder.getChildFile("B.mvp")).wasOk());
    processor->setPresetName(folder.getChildFile("A.mvp").getFullPathName());
    processor->decayParam->setValueNotifyingHost(0.5f);

    open();
    auto& w = window();
    click(w.nextPresetButton);
    EXPECT_EQ(processor->getPresetName(), folder.getChildFile("B.mvp").getFullPathName());
    EXPECT_NEAR(processor->decayParam->getValue(), 0.9f, 1e-6);
    EXPECT_NEAR(w.decayKnob.getValue(), 0.9, 1e-6) << "the knob follows without waiting for the refresh";

    click(w.prevPresetButton);
    EXPECT_EQ(processor->getPresetName(), folder.getChildFile("A.mvp").getFullPathName());
    EXPECT_NEAR(w.decayKnob.getValue(), 0.2, 1e-6);
}

//==================================================================================================
// Scale and the timed save

TEST_F(EditorTest, StoredScaleGivesTheEditorSizeAndTheWindowTransform)
{
    const struct
    {
        double stored;
        int width;
        int height;
    } cases[] = {{0.75, 465, 363}, {1.0, 620, 485}, {1.25, 775, 606}, {2.0, 1240, 970}, {0.5, 310, 242}};
    for (const auto& c : cases)
    {
        processor->windowScale = c.stored;
        auto& e = open();
        EXPECT_EQ(e.getWidth(), c.width) << c.stored;
        EXPECT_EQ(e.getHeight(), c.height) << c.stored;
        EXPECT_EQ(window().getBounds(), juce::Rectangle<int>(0, 0, 620, 485))
            << "laid out at the design size";
        const auto corner = juce::Point<float>(620.0f, 485.0f).transformedBy(window().getTransform());
        EXPECT_NEAR(corner.x, 620.0 * c.stored, 1e-3) << c.stored;
        EXPECT_NEAR(corner.y, 485.0 * c.stored, 1e-3) << c.stored;
        editor.reset();
    }
}

TEST_F(EditorTest, HostSizesBecomeScalesWithinHalfAndDouble)
{
    auto& e = open();
    const struct
    {
        int width;
        int height;
        double scale;
    } cases[] = {{1240, 970, 2.0}, {930, 728, 1.5}, {620, 485, 1.0}, {310, 242, 0.5}};
    for (const auto& c : cases)
    {
        e.setSize(c.width, c.height);
        EXPECT_DOUBLE_EQ(processor->windowScale, c.scale) << c.width;
    }
    // A host that forces a size past the limits still gets a scale within them.
    e.setBoundsConstrained({0, 0, 300, 234});
    e.juce::Component::setSize(300, 234);
    EXPECT_DOUBLE_EQ(processor->windowScale, 0.5);
    e.juce::Component::setSize(1600, 1252);
    EXPECT_DOUBLE_EQ(processor->windowScale, 2.0);

    auto* constrainer = e.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 620.0 / 485.0);
    EXPECT_EQ(constrainer->getMinimumWidth(), 310);
    EXPECT_EQ(constrainer->getMaximumHeight(), 970);
}

// The timed save writes the scale alone: another instance's choices saved meanwhile survive.
TEST_F(EditorTest, ResizesAreSavedOnceAfterTheFirstStepAndOnlyTheScale)
{
    auto& e = open();
    pumpMessagesUntil([&] { return !e.isTimerRunning(); }, 3000); // the save every opening ends in

    // Another instance turns velocity on and saves, after this one loaded its settings.
    tavir::GlobalSettings other;
    other.loadPluginSettings(true);
    other.setPluginInt(tavir::SettingsKeys::velocity, 1, true);

    e.setSize(775, 606);
    pumpMessagesFor(500);
    e.setSize(930, 728);
    EXPECT_TRUE(e.isTimerRunning());
    EXPECT_EQ(e.getTimerInterval(), PlaudixEditor::kSaveDelayMs);
    // Not yet on disk: the first step was 500 ms ago.
    EXPECT_NE(settingsOnDisk()->getDoubleAttribute(tavir::SettingsKeys::windowSize), 1.5);

    ASSERT_TRUE(pumpMessagesUntil([&] { return !e.isTimerRunning(); }, 3000));
    const auto saved = settingsOnDisk();
    ASSERT_NE(saved, nullptr);
    EXPECT_DOUBLE_EQ(saved->getDoubleAttribute(tavir::SettingsKeys::windowSize), 1.5);
    EXPECT_EQ(saved->getIntAttribute(tavir::SettingsKeys::velocity), 1) << "the other instance's choice";
}

TEST_F(EditorTest, ClosingBeforeTheSaveWritesNothing)
{
    auto& e = open();
    pumpMessagesUntil([&] { return !e.isTimerRunning(); }, 3000);
    const auto before =
        juce::File(tavir::getPluginSettingsFile(processor->globalSettings)).loadFileAsString();
    e.setSize(775, 606);
    editor.reset();
    pumpMessagesFor(1700);
    EXPECT_EQ(juce::File(tavir::getPluginSettingsFile(processor->globalSettings)).loadFileAsString(), before);
    EXPECT_DOUBLE_EQ(processor->windowScale, 1.25) << "kept for the next save";
}

TEST_F(EditorTest, OpeningEditorsRepeatedlyAndSeveralAtOnceLeavesNothingBehind)
{
    for (int round = 0; round < 3; ++round)
    {
        open();
        pumpMessagesFor(60);
        editor.reset();
    }
    auto second = fixture.createProcessor();
    open();
    std::unique_ptr<juce::AudioProcessorEditor> other(second->createEditorIfNeeded());
    ASSERT_NE(other, nullptr);
    pumpMessagesFor(120);
    other.reset();
    editor.reset();
    pumpMessagesFor(20);
    EXPECT_EQ(processor->getActiveEditor(), nullptr);
}

TEST_F(EditorTest, SnapshotsAtOneAndTwiceTheDesignSize)
{
    auto& e = open();
    pumpMessagesFor(100);
    const auto oneX = plaudix::test::snapshotOf(e);
    EXPECT_TRUE(plaudix::test::matchesReference(oneX, "editor-1x"));
    e.setSize(1240, 970);
    const auto twoX = plaudix::test::snapshotOf(e);
    EXPECT_TRUE(plaudix::test::matchesReference(twoX, "editor-2x"));
    EXPECT_EQ(twoX.getWidth(), 1240);

    // The artwork fills the window: no corner shows the editor's own fill.
    for (const auto corner : {juce::Point<int>(2, 2), juce::Point<int>(1236, 966)})
        EXPECT_FALSE(plaudix::test::coloursNear(twoX.getPixelAt(corner.x, corner.y),
                                                juce::Colour(PlaudixEditor::kBackgroundColour), 2))
            << corner.toString();
}
} // namespace
