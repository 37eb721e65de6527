// The editor on a real X window, driven by real pointer input: the corner grip's double click, a
// knob dragged by the user, and the top bar's menus as a user sees them.
#include "ComponentSnapshot.h"
#include "ReferenceImages.h"
#include "EditorFixture.h"
#include "DataFolders.h"
#include "LoadingOverlay.h"
#include "MessagePump.h"
#include "PlaudixEditor.h"
#include "ProcessorFixture.h"
#include "Recorders.h"
#include "SettingsKeys.h"
#include "WavFiles.h"
#include "WindowManagerGrab.h"
#include "XTestInput.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace
{
using namespace plaudix::test;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

class EditorInputTest : public plaudix::test::OnScreenEditorTest<>
{
};

TEST_F(EditorInputTest, DoubleClickOnTheGripResetsTheSizeAndSavesOnceElsewhereNothing)
{
    auto& e = show(1.25);
    ASSERT_EQ(e.getWidth(), 775);

    // A double click on the window itself (a blank stretch of the panel) changes nothing: timed,
    // longer than the reset would take, since that none comes is what is checked.
    input.doubleClick(e, {12, 200});
    pumpMessagesFor(300);
    EXPECT_EQ(e.getWidth(), 775);
    EXPECT_FALSE(e.isTimerRunning());

    auto& grip = partOf<juce::ResizableCornerComponent>(e);
    input.doubleClick(grip, grip.getLocalBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil([&] { return e.getWidth() == 620 && !e.isTimerRunning(); }, 3000));
    EXPECT_EQ(e.getHeight(), 485);
    EXPECT_DOUBLE_EQ(processor->windowScale, 1.0);
    const auto saved = pluginSettingsOnDisk();
    ASSERT_NE(saved, nullptr);
    EXPECT_DOUBLE_EQ(saved->getDoubleAttribute(tavir::SettingsKeys::windowSize, -1.0), 1.0);
    EXPECT_TRUE(e.window->getTransform().isIdentity());
}

// In an editor a host made wider than the window, the window stands centred, 140 pixels in: the
// pointer reaches the pad and the knobs where they are drawn, a click on the fill beside the window
// plays nothing, and the grip stays in the editor's corner.
TEST_F(EditorInputTest, PointerFindsTheWindowWhereItIsCentredAndTheGripInTheCorner)
{
    auto& e = show(1.0);
    e.setSize(900, 485);
    pumpMessagesFor(100);

    input.click(e, {70, 411});
    pumpMessagesFor(100);
    EXPECT_FALSE(processor->keyboardState.isNoteOn(1, 60)) << "beside the window";
    input.click(e, {450, 411});
    pumpMessagesUntil([this] { return processor->keyboardState.isNoteOn(1, 60); }, 3000);
    EXPECT_TRUE(processor->keyboardState.isNoteOn(1, 60)) << "the pad's middle plays middle C";

    plaudix::test::GestureRecorder gestures(*processor->reverbParam);
    // The reverb knob's centre, 512 + 40 in from the window's left edge.
    input.drag(e, {140 + 552, 125}, {140 + 552, 65});
    pumpMessagesFor(50);
    EXPECT_EQ(gestures.count(plaudix::test::GestureRecorder::Kind::begin), 1);

    input.doubleClick(e, {893, 478});
    ASSERT_TRUE(pumpMessagesUntil([&] { return e.getWidth() == 620 && !e.isTimerRunning(); }, 3000));
    EXPECT_EQ(e.getHeight(), 485);
}

TEST_F(EditorInputTest, DraggingAKnobIsOneGestureForTheHost)
{
    auto& e = show(1.0);
    plaudix::test::GestureRecorder gestures(*processor->reverbParam);
    auto& knob = knobOf(*e.window, "Reverb");
    const float before = processor->reverbParam->getValue();
    input.drag(knob, knob.getLocalBounds().getCentre(),
               knob.getLocalBounds().getCentre() + juce::Point<int>(0, -60));
    pumpMessagesFor(50);

    EXPECT_EQ(gestures.count(plaudix::test::GestureRecorder::Kind::begin), 1);
    EXPECT_EQ(gestures.count(plaudix::test::GestureRecorder::Kind::end), 1);
    EXPECT_GE(gestures.count(plaudix::test::GestureRecorder::Kind::value), 2);
    EXPECT_TRUE(gestures.valuesInsideGestures());
    EXPECT_GT(processor->reverbParam->getValue(), before);
    EXPECT_NEAR(knob.getValue(), processor->reverbParam->getValue(), 1e-6);
}

TEST_F(EditorInputTest, TopBarMenusAsTheUserSeesThem)
{
    savePresets({"Init.mvp", "Big Room.mvp", "Tight.mvp", "Drums/Snare Stack.mvp"}, "Big Room.mvp");

    for (const double scale : {1.0, 2.0})
    {
        // The pictures do not depend on the save every opening ends in.
        auto& e = show(scale, false);
        const juce::String suffix = scale == 1.0 ? "1x" : "2x";

        input.click(buttonOf(*e.window, "Links"), {100, 20});
        ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().size() == 1; }, 5000));
        EXPECT_TRUE(waitUntilWindowAtRest());
        EXPECT_TRUE(
            plaudix::test::matchesReference(plaudix::test::snapshotOf(e), "editor-links-menu-" + suffix));
        const auto links = menuWindows()[0]->getBoundsInParent();
        EXPECT_GE(links.getY(), buttonOf(*e.window, "Links").getBottom() - 2) << "opens below the logo area";
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().isEmpty(); }, 5000));

        input.click(presetBoxOf(*e.window), {80, 12});
        ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().size() == 1; }, 5000));
        EXPECT_TRUE(waitUntilWindowAtRest());
        EXPECT_TRUE(
            plaudix::test::matchesReference(plaudix::test::snapshotOf(e), "editor-preset-menu-" + suffix));
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().isEmpty(); }, 5000));
        editor.reset();
        pumpMessagesFor(20);
    }
}
// The project's locks come back a second after opening; a lock taken with the knob's own menu
// before then adds to them. The restore is held back while the menu is worked, so the lock comes
// first on any machine, however slow.
TEST_F(EditorInputTest, LockFromTheKnobsMenuInTheFirstSecondKeepsTheSavedLocks)
{
    processor->setLockedParameters(juce::StringArray("Decay", "Bypass"));
    open();
    holdLockRestore();
    auto& e = showOpened(false);
    auto& knob = knobOf(*e.window, "Gain");
    input.click(knob, knob.getLocalBounds().getCentre(), plaudix::test::XTestInput::right);
    ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().size() == 1; }, 2000));
    // Down to "Parameter Lock", right into it, Return on "Lock".
    for (const auto key : {XK_Down, XK_Down, XK_Right})
        input.tapKey(static_cast<unsigned long>(key));
    ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().size() == 2; }, 2000));
    input.tapKey(XK_Return);
    ASSERT_TRUE(pumpMessagesUntil([&] { return knob.isLocked(); }, 2000));
    // The knob's message reaches the window.
    pumpMessagesUntil([this] { return processor->getLockedParametersText().contains("Gain"); }, 2000);
    EXPECT_EQ(processor->getLockedParametersText(), "Decay|Gain|Bypass");

    // The restore, had it still to come, changes nothing.
    ASSERT_TRUE(runLockRestore());
    EXPECT_EQ(processor->getLockedParametersText(), "Decay|Gain|Bypass");
    EXPECT_TRUE(knobOf(*e.window, "Decay").isPadlockShown());
}

// Left and right step through the custom sample folder while the source is the custom sample; the
// keys are read live, so real key presses drive them.
TEST_F(EditorInputTest, ArrowKeysStepThroughTheCustomSampleFolder)
{
    const auto folder = fixture.dataFolder.getHome().getChildFile("Claps");
    ASSERT_TRUE(folder.createDirectory());
    juce::StringArray paths;
    for (const auto* name : {"Clap 1.wav", "Clap 2.wav", "Clap 10.wav"})
        paths.add(
            plaudix::test::writeDecayingToneWav(folder.getChildFile(name), 4410, 44100.0).getFullPathName());
    processor->customSamplesFolder = folder.getFullPathName();
    ASSERT_TRUE(processor->setCustomSample(paths[0]));
    ASSERT_EQ(processor->renderColumn.load(), PlaudixProcessor::kColumnCustom);

    auto& e = show(1.0);
    ASSERT_EQ(partOf<CustomSampleArea>(*e.window).getFiles(), paths) << "natural order";
    input.moveTo(*e.window, {300, 200});
    const auto press = [this](unsigned long key)
    {
        input.tapKey(key);
        input.sync();
        pumpMessagesFor(20);
        return processor->customSamplePath;
    };
    EXPECT_EQ(press(XK_Right), paths[1]);
    EXPECT_TRUE(sampleLabelOf(*e.window).isVisible());
    EXPECT_EQ(sampleLabelOf(*e.window).getText(), "Clap 2");
    EXPECT_EQ(press(XK_Right), paths[2]);
    EXPECT_EQ(press(XK_Right), paths[0]);
    EXPECT_EQ(press(XK_Right), paths[1]);
    EXPECT_EQ(press(XK_Left), paths[0]);
    EXPECT_EQ(press(XK_Left), paths[2]);
    // The label hides itself about a second after the last step.
    EXPECT_TRUE(pumpMessagesUntil([&] { return !sampleLabelOf(*e.window).isVisible(); }, 3000));

    // Another source: the keys are left to the host.
    processor->sourceParam->setValueNotifyingHost(1.0f);
    EXPECT_EQ(press(XK_Right), paths[2]);
}

TEST_F(EditorInputTest, HoveringTheLoadButtonShowsTheCustomSamplesName)
{
    const auto file = plaudix::test::writeDecayingToneWav(
        fixture.dataFolder.getHome().getChildFile("Big Clap.wav"), 4410, 44100.0);
    ASSERT_TRUE(processor->setCustomSample(file.getFullPathName()));
    auto& e = show(1.0);
    auto& label = sampleLabelOf(*e.window);
    EXPECT_FALSE(label.isVisible());
    input.moveTo(buttonOf(*e.window, "Load Custom Sample"),
                 buttonOf(*e.window, "Load Custom Sample").getLocalBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil([&] { return label.isVisible(); }, 2000));
    EXPECT_EQ(label.getText(), "Big Clap");
    const auto shown = e.window->getLocalArea(label.getParentComponent(), label.getBounds());
    EXPECT_EQ(shown.getCentreX(), 442);
    EXPECT_EQ(shown.getY(), 310);
    input.moveTo(*e.window, {20, 200});
    EXPECT_TRUE(pumpMessagesUntil([&] { return !label.isVisible(); }, 2000));
}

// JUCE's own chooser (where the desktop has none) opens on the current sample, highlighted. A name
// or a path typed into its file field is what Open then loads, with no Return first: a broken file
// so named is refused with the load error rather than the highlighted sample loaded again, and the
// name of no file keeps Open disabled and stays in the field.
TEST_F(EditorInputTest, ANameTypedIntoTheLoadChooserIsWhatOpenLoads)
{
    const auto home = fixture.dataFolder.getHome();
    for (const auto* folder : {"Claps", "Elsewhere"})
        ASSERT_TRUE(home.getChildFile(folder).createDirectory());
    const auto wav = [&home](const char* path)
    { return plaudix::test::writeDecayingToneWav(home.getChildFile(path), 4410, 44100.0); };
    const auto current = wav("Claps/Current.wav");
    const auto other = wav("Claps/Other.wav");
    const auto far = wav("Elsewhere/Far.wav");
    ASSERT_TRUE(home.getChildFile("Claps/Broken.wav").replaceWithText("not a WAV file"));

    enum class Open
    {
        loads,
        refuses,
        staysDisabled
    };
    struct Case
    {
        const char* what;
        juce::String typed;
        Open open;
        juce::File sampleAfter;
    };
    const Case cases[] = {{"a name in the folder", "Other.wav", Open::loads, other},
                          {"a path", far.getFullPathName(), Open::loads, far},
                          {"a broken file's name", "Broken.wav", Open::refuses, current},
                          {"a name of no file", "Missing.wav", Open::staysDisabled, current}};

    auto& w = *show(1.0).window;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(processor->setCustomSample(current.getFullPathName()));
        auto& load = buttonOf(w, "Load Custom Sample");
        input.click(load, load.getLocalBounds().getCentre());
        ASSERT_TRUE(
            pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() != nullptr; }, 5000));
        auto& chooser = *openModal<juce::FileChooserDialogBox>();
        ASSERT_TRUE(input.waitUntilViewable(chooser));
        auto& browser = partOf<juce::FileBrowserComponent>(chooser);
        ASSERT_TRUE(pumpMessagesUntil([&] { return browser.getHighlightedFile() == current; }, 5000));

        auto& field = partOf<juce::TextEditor>(browser, [&](juce::TextEditor& box)
                                               { return box.getParentComponent() == &browser; });
        input.click(field, field.getLocalBounds().getCentre());
        input.tapKey('a', juce::ModifierKeys::ctrlModifier);
        input.typeText(c.typed);
        ASSERT_EQ(field.getText(), c.typed);
        auto& open = *findButtonWithText(chooser, "Open");
        input.click(open, open.getLocalBounds().getCentre());

        if (c.open == Open::staysDisabled)
        {
            // Timed: that the chooser stays open is what is checked.
            pumpMessagesFor(200);
            ASSERT_EQ(openModal<juce::FileChooserDialogBox>(), &chooser) << "Open opened a file";
            EXPECT_EQ(field.getText(), c.typed);
            EXPECT_FALSE(open.isEnabled());
            chooser.exitModalState(0);
        }
        EXPECT_TRUE(
            pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() == nullptr; }, 5000));
        if (c.open == Open::refuses)
        {
            EXPECT_TRUE(pumpMessagesUntil([] { return openModal<juce::AlertWindow>() != nullptr; }, 5000));
            if (auto* alert = openModal<juce::AlertWindow>())
            {
                EXPECT_EQ(alert->getName(), PlaudixProcessor::kSampleLoadFailedTitle);
                alert->exitModalState(0);
            }
        }
        EXPECT_EQ(processor->getCustomSamplePath(), c.sampleAfter.getFullPathName());
    }
}

// With "Mouse: Left-Handed" on when the window opens, the bypass takes the right button as every
// other control then does; the left button, its menu button, finds no menu on the bypass.
TEST_F(EditorInputTest, FreshWindowWithLeftHandedMouseTogglesBypassWithTheRightButton)
{
    processor->leftHandedMouse = true;
    auto& w = *show(1.0).window;
    auto& bypass = buttonOf(w, "Bypass");
    const auto clickBypass = [&](XTestInput::Button button)
    {
        const float before = processor->bypassParam->getValue();
        input.click(bypass, bypass.getLocalBounds().getCentre(), button);
        input.sync();
        pumpMessagesUntil([&] { return processor->bypassParam->getValue() != before; }, 500);
        return processor->bypassParam->getValue();
    };

    EXPECT_EQ(clickBypass(XTestInput::right), 1.0f);
    EXPECT_EQ(clickBypass(XTestInput::right), 0.0f);
    EXPECT_EQ(clickBypass(XTestInput::left), 0.0f);
    EXPECT_TRUE(menuWindows().isEmpty());
}

// After a brightness change the window's captions and logo are made again; they stay under the drop
// overlay, so a click on it where a family name or the logo lies dismisses it and selects or opens
// nothing. They stay under the custom sample's name too, which a long name crosses.
TEST_F(EditorInputTest, AfterAnImageReloadAClickOnTheDropOverlayOverACaptionDismissesIt)
{
    auto& w = *show(1.0).window;
    w.setBrightness(0.1f);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !partOf<tavir::LoadingOverlay>(w).isVisible(); }, 30000));

    auto& overlay = partOf<DragDropRect>(w);
    auto& area = partOf<CustomSampleArea>(w);
    for (auto* caption : captionsOf(w))
    {
        if (caption->getParentComponent() == &w)
        {
            EXPECT_LT(w.getIndexOfChildComponent(caption), w.getIndexOfChildComponent(&area))
                << caption->getText();
        }
    }

    const float source = processor->sourceParam->getValue();
    struct Case
    {
        const char* what;
        juce::Component* under;
    };
    const Case cases[] = {
        {"909", &captionOf(w, "909")}, {"PX2", &captionOf(w, "PX2")}, {"logo", &buttonOf(w, "Links")}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        w.fileDragEnter({"/x/Clap.wav"}, 300, 200);
        ASSERT_TRUE(overlay.isVisible());
        input.click(*c.under, {12, 12});
        EXPECT_TRUE(pumpMessagesUntil([&] { return !overlay.isVisible(); }, 2000));
        EXPECT_EQ(processor->sourceParam->getValue(), source);
        EXPECT_TRUE(menuWindows().isEmpty());
    }
}

// A tap on a top-bar button (move, press and release at once, as a touchpad tap or
// `xdotool mousemove X Y click 1` sends them) acts once, however its events reach JUCE: straight
// from the server, or held by a window manager that focuses on click and passed on while JUCE
// handles the move, as openbox does around a host's plug-in window.
TEST_F(EditorInputTest, ATapOnATopBarButtonActsOnce)
{
    class ClickCounter : public juce::Button::Listener
    {
    public:
        void buttonClicked(juce::Button*) override { ++clicks; }
        int clicks = 0;
    };
    const auto modalWindows = []
    { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };

    const auto folder = savePresets({"A.mvp", "B.mvp", "C.mvp"}, "A.mvp");
    auto& w = *show(1.0).window;

    struct Case
    {
        const char* what;
        tavir::TavirButton* button;
        const char* presetAfter;
        bool opensADialog;
    };
    const Case cases[] = {
        {"next preset steps once", &buttonOf(w, "Next Preset"), "B.mvp", false},
        {"previous preset steps once", &buttonOf(w, "Prev Preset"), "A.mvp", false},
        {"save opens one chooser", &buttonOf(w, "Save Preset"), "A.mvp", true},
        {"delete asks once", &buttonOf(w, "Delete Preset"), "A.mvp", true},
        {"the randomiser rolls once", &buttonOf(w, "Randomizer"), "A.mvp", false},
    };

    for (const auto arrival : plaudix::test::tapArrivals)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.what) + ", " + plaudix::test::describe(arrival));
            ClickCounter counter;
            c.button->addListener(&counter);

            // Each tap comes from a rest on a blank stretch of the panel.
            input.moveTo(w, {12, 200});
            const auto centre = c.button->getLocalBounds().getCentre();
            plaudix::test::tap(input, arrival, *c.button, centre);
            if (c.opensADialog)
                pumpMessagesUntil([&] { return modalWindows() > 0; }, 3000);
            // Timed: that no second click follows is what is checked.
            pumpMessagesFor(100);

            EXPECT_EQ(counter.clicks, 1);
            EXPECT_EQ(juce::File(processor->getPresetName()).getFileName(), c.presetAfter);
            EXPECT_EQ(modalWindows(), c.opensADialog ? 1 : 0);

            // Cancelled: nothing is saved or deleted.
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            pumpMessagesUntil([&] { return modalWindows() == 0; }, 3000);
            c.button->removeListener(&counter);
        }
    }
    EXPECT_TRUE(folder.getChildFile("A.mvp").existsAsFile());
}
} // namespace
