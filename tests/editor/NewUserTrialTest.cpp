// A first session with the editor as a new user has it: every control, menu, chooser and message
// box reached with real pointer and key input, with a screenshot (trial-NN-what) after each step
// for eyes.
#include "ComponentSnapshot.h"
#include "DataFolders.h"
#include "DesktopLauncher.h"
#include "DialogFrame.h"
#include "EditorFixture.h"
#include "MessagePump.h"
#include "PlaudixEditor.h"
#include "ProcessorFixture.h"
#include "WavFiles.h"
#include "XTestInput.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace
{
using namespace plaudix::test;
using plaudix::test::pumpMessagesUntil;

// Everything the walkthrough waits for arrives within this; only a fault makes it wait that long.
constexpr int kArrivesWithinMs = 5000;

// Drives a real on-screen editor with synthetic pointer and key input through the inherited input
// member and saves a named screenshot after each step. Menus must come from waitForMenu, which
// records when each one was seen open, before clickItem may use them.
class NewUserTrialTest : public plaudix::test::OnScreenEditorTest<>
{
protected:
    // Saves the editor as it is once shown() holds: the step's subject painted (a bubble faded in,
    // a label shown), not what happens to be on screen some fixed time later.
    // A new user starts at once; the walkthrough checks no saved settings, so it need not wait for
    // the save every opening ends in.
    void show() { OnScreenEditorTest::show(1.0, false); }

    // When shown is given, a timeout is recorded as a failure, but the screenshot is still saved
    // so that the wrong state can be seen; every name gains the "trial-" prefix.
    void screenshot(const juce::String& name, const std::function<bool()>& shown = {})
    {
        if (shown)
        {
            EXPECT_TRUE(pumpMessagesUntil(shown, kArrivesWithinMs)) << name << ": its subject never showed";
        }
        plaudix::test::saveArtefact(plaudix::test::snapshotOf(*editor), "trial-" + name);
    }

    // Waits for the count-th open menu and returns it.
    juce::Component* waitForMenu(int count)
    {
        // Waits until exactly count menus are open, so a caller must first let menus from an
        // earlier step close; nullptr means the count was never reached.
        if (!pumpMessagesUntil([&] { return menuWindows().size() == count; }, kArrivesWithinMs))
            return nullptr;
        auto* menu = menuWindows()[count - 1];
        // clickItem later holds off until the menu accepts clicks, counting from this moment.
        menuOpenedBy[menu] = menuSeenOpenNow();
        return menu;
    }

    // The bubble or edit box has faded in and stays.
    static bool fadedIn(juce::Component* bubble, juce::ComponentAnimator& animator)
    {
        // The animator having stopped is taken as the end of the fade.
        return bubble != nullptr && bubble->isVisible() && !animator.isAnimating();
    }

    static std::function<bool()> valueBubbleShown(tavir::TavirKnob& knob)
    {
        // The knob is captured by reference and must outlive the returned function; the bubble is
        // looked up on each call because it may not exist yet when the function is made.
        return [&knob]
        { return knob.getBubble() != nullptr && fadedIn(knob.getBubble(), knob.getBubble()->animator); };
    }

    static std::function<bool()> editBoxShown(tavir::TavirKnob& knob)
    {
        return [&knob]
        { return knob.getEditBox() != nullptr && fadedIn(knob.getEditBox(), knob.getEditBox()->animator); };
    }

    void hoverItem(juce::Component& menu, const juce::String& text)
    {
        auto* item = menuItemIn(menu, text);
        // A failed ASSERT in a helper that returns void only leaves the helper, and the test goes
        // on with its next step.
        ASSERT_NE(item, nullptr) << "no item " << text;
        input.moveTo(*item, item->getLocalBounds().getCentre());
    }

    void clickItem(juce::Component& menu, const juce::String& text)
    {
        auto* item = menuItemIn(menu, text);
        ASSERT_NE(item, nullptr) << "no item " << text;
        // Only menus returned by waitForMenu have an open time, and without it the wait below has
        // nothing to count from.
        ASSERT_EQ(menuOpenedBy.count(&menu), 1u) << "a menu waitForMenu did not return";
        waitUntilMenuTakesClicks(menuOpenedBy[&menu]);
        input.click(*item, item->getLocalBounds().getCentre());
    }

    // Windows on the desktop, and the chooser dialogs inside the frames they open in.
    template <typename Type> static juce::Array<Type*> desktopWindows()
    {
        juce::Array<Type*> found;
        const auto consider = [&found](juce::Component* c)
        {
            // Only windows that are showing count, so a closed dialog that still exists is not
            // found.
            if (auto* typed = dynamic_cast<Type*>(c); typed != nullptr && typed->isShowing())
                found.add(typed);
        };
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            consider(desktop.getComponent(i));
            // A chooser opened inside a DialogFrame is not itself a desktop component, so each
            // frame's inner dialog is checked as well.
            if (auto* frame = dynamic_cast<tavir::DialogFrame*>(desktop.getComponent(i)))
                consider(frame->getDialog());
        }
        return found;
    }

    // The first window of the kind once the server shows it, so that clicks reach it.
    template <typename Type> Type* waitForDesktopWindow()
    {
        // The timeout result is not checked here; the caller tells a timeout by the nullptr
        // returned from getFirst.
        pumpMessagesUntil([] { return !desktopWindows<Type>().isEmpty(); }, kArrivesWithinMs);
        auto* window = desktopWindows<Type>().getFirst();
        if (window != nullptr)
        {
            // A window can exist before the X server has made it viewable, and synthetic clicks
            // sent earlier would not reach it.
            EXPECT_TRUE(input.waitUntilViewable(*window));
        }
        return window;
    }

    void snapshotDesktopWindow(juce::Component& window, const juce::String& name)
    {
        plaudix::test::saveArtefact(plaudix::test::snapshotOf(window), "trial-" + name);
    }

    // Cancels a file chooser as a user does, with its Cancel button.
    void cancelChooser(const juce::String& name)
    {
        auto* chooser = waitForDesktopWindow<juce::FileChooserDialogBox>();
        ASSERT_NE(chooser, nullptr) << name;
        snapshotDesktopWindow(*chooser, name);
        auto* cancel = findButtonWithText(*chooser, "Cancel");
        ASSERT_NE(cancel, nullptr);
        input.click(*cancel, cancel->getLocalBounds().getCentre());
        // The chooser has to be gone before the next step, so that a later waitForDesktopWindow
        // cannot find this one.
        EXPECT_TRUE(pumpMessagesUntil([] { return desktopWindows<juce::FileChooserDialogBox>().isEmpty(); }))
            << name;
    }

    // Screenshots the message box, answers it with the named button and returns its message.
    juce::String answerAlert(const juce::String& name, const juce::String& buttonText)
    {
        // The placeholder text returned when no box appears makes the caller's EXPECT_EQ report
        // the failure with a readable value.
        auto* alert = waitForDesktopWindow<juce::AlertWindow>();
        if (alert == nullptr)
            return "<no message box>";
        snapshotDesktopWindow(*alert, name);
        // The title is read before the click because the window goes away once it is answered.
        const auto text = alert->getName();
        if (auto* button = findButtonWithText(*alert, buttonText))
            input.click(*button, button->getLocalBounds().getCentre());
        else
            ADD_FAILURE() << "no button " << buttonText << " on " << text;
        pumpMessagesUntil([] { return desktopWindows<juce::AlertWindow>().isEmpty(); }, kArrivesWithinMs);
        return text;
    }

    // When waitForMenu saw each menu open.
    std::map<const juce::Component*, juce::uint32> menuOpenedBy;
};

TEST_F(NewUserTrialTest, Knobs)
{
    show();
    auto& w = window();
    screenshot("01-opened");

    auto& knob = knobOf(w, "Decay");
    const auto centre = knob.getLocalBounds().getCentre();
    const float start = processor->decayParam->getValue();
    const auto decay = [this] { return processor->decayParam->getValue(); };
    const auto isDefault = [&]
    { return std::abs(decay() - processor->decayParam->getDefaultValue()) < 1e-4f; };
    // Dragging 50 pixels upward turns the knob up.
    input.drag(knob, centre, centre + juce::Point<int>(0, -50));
    pumpMessagesUntil([&] { return decay() > start; }, kArrivesWithinMs);
    EXPECT_GT(decay(), start);
    // The button is pressed again and the pointer moved so the value bubble stays up while the
    // screenshot is taken; it is released only afterwards.
    input.pressButton(plaudix::test::XTestInput::left);
    input.moveTo(knob, centre + juce::Point<int>(0, -10));
    screenshot("02-knob-drag-bubble", valueBubbleShown(knob));
    input.releaseButton(plaudix::test::XTestInput::left);

    const float afterDrag = decay();
    // Three wheel steps upward must raise the value again, beyond where the drag left it.
    input.wheel(knob, centre, 3);
    pumpMessagesUntil([&] { return decay() > afterDrag; }, kArrivesWithinMs);
    EXPECT_GT(decay(), afterDrag) << "wheel up turns up";
    screenshot("03-knob-wheel", valueBubbleShown(knob));

    input.doubleClick(knob, centre);
    pumpMessagesUntil(isDefault, kArrivesWithinMs);
    EXPECT_NEAR(decay(), processor->decayParam->getDefaultValue(), 1e-4) << "double click resets";
    screenshot("04-knob-double-click");

    input.drag(knob, centre, centre + juce::Point<int>(0, -40));
    // The knob is moved off its default first, so the alt-click check below cannot pass without a
    // reset.
    ASSERT_FALSE(isDefault());
    input.click(knob, centre, plaudix::test::XTestInput::left, juce::ModifierKeys::altModifier);
    pumpMessagesUntil(isDefault, kArrivesWithinMs);
    EXPECT_NEAR(processor->decayParam->getValue(), processor->decayParam->getDefaultValue(), 1e-4)
        << "alt click resets";

    // Shift-click opens the value box; a typed value lands on the parameter.
    auto& tone = knobOf(w, "Tone Freq");
    input.click(tone, tone.getLocalBounds().getCentre(), plaudix::test::XTestInput::left,
                juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return tone.getEditBox() != nullptr && tone.getEditBox()->isShowing(); }, 3000));
    screenshot("05-edit-box-open", editBoxShown(tone));
    // Ctrl+A selects the box's current text so the typed digits replace it rather than append to
    // it.
    input.tapKey('a', juce::ModifierKeys::ctrlModifier);
    input.typeText("2000");
    screenshot("06-edit-box-typed");
    input.tapKey(XK_Return);
    // Typing 2000 is expected to show on the parameter as "2.0kHz".
    pumpMessagesUntil([this] { return processor->toneFreqParam->getCurrentValueAsText() == "2.0kHz"; },
                      kArrivesWithinMs);
    EXPECT_EQ(processor->toneFreqParam->getCurrentValueAsText(), "2.0kHz");
    screenshot("07-edit-box-entered");

    // Right click: the knob's menu, its lock sub-menu, then Lock.
    auto& gain = knobOf(w, "Gain");
    input.click(gain, gain.getLocalBounds().getCentre(), plaudix::test::XTestInput::right);
    auto* menu = waitForMenu(1);
    ASSERT_NE(menu, nullptr);
    screenshot("08-knob-menu");
    // Hovering over the item opens its sub-menu, which becomes the second open menu.
    hoverItem(*menu, "Parameter Lock");
    auto* lockMenu = waitForMenu(2);
    ASSERT_NE(lockMenu, nullptr);
    screenshot("09-knob-lock-menu");
    clickItem(*lockMenu, "Lock");
    ASSERT_TRUE(pumpMessagesUntil([&] { return gain.isLocked(); }, 2000));
    screenshot("10-knob-locked", [&] { return gain.isPadlockShown(); });

    // Edit Value from the menu.
    input.click(gain, gain.getLocalBounds().getCentre(), plaudix::test::XTestInput::right);
    menu = waitForMenu(1);
    ASSERT_NE(menu, nullptr);
    clickItem(*menu, "Edit Value");
    EXPECT_TRUE(pumpMessagesUntil(
        [&] { return gain.getEditBox() != nullptr && gain.getEditBox()->isShowing(); }, 3000));
    screenshot("11-edit-value-from-menu", editBoxShown(gain));
    input.tapKey(XK_Escape);
    // Both boxes exist from the earlier steps; the tone box is expected to have closed when the
    // gain box took the focus.
    pumpMessagesUntil([&] { return !tone.getEditBox()->isVisible() && !gain.getEditBox()->isVisible(); },
                      kArrivesWithinMs);
    EXPECT_FALSE(tone.getEditBox()->isVisible()) << "the first box closes once the second takes the focus";
    EXPECT_FALSE(gain.getEditBox()->isVisible()) << "Escape closes the box";
    screenshot("12-edit-boxes-closed");
}

TEST_F(NewUserTrialTest, SourceLoadPadAndDrops)
{
    show();
    auto& w = window();
    // The captions 808, 909 and PX2 pick columns 0, 1 and 2.
    for (int column = 0; column < 3; ++column)
    {
        // The captions are found by their text, and each click is expected to set the processor's
        // renderColumn to that caption's index.
        const char* const families[] = {"808", "909", "PX2"};
        auto* label = &captionOf(w, families[column]);
        input.click(*label, label->getLocalBounds().getCentre());
        pumpMessagesUntil([&] { return processor->renderColumn.load() == column; }, kArrivesWithinMs);
        EXPECT_EQ(processor->renderColumn.load(), column) << label->getText();
        screenshot("20-source-" + label->getText());
    }
    auto& source = knobOf(w, "Source");
    // A 60-pixel downward drag is expected to take the Source knob to its last position, the
    // custom column.
    input.drag(source, source.getLocalBounds().getCentre(),
               source.getLocalBounds().getCentre() + juce::Point<int>(0, 60));
    pumpMessagesUntil([this] { return processor->renderColumn.load() == PlaudixProcessor::kColumnCustom; },
                      kArrivesWithinMs);
    EXPECT_EQ(processor->renderColumn.load(), PlaudixProcessor::kColumnCustom) << "dragged to the bottom";
    screenshot("21-source-dragged");

    // The sample name label appears while the pointer is over the load button, so the hover is
    // what brings it up.
    const auto sampleNameShown = [&] { return sampleLabelOf(w).isVisible(); };
    input.moveTo(buttonOf(w, "Load Custom Sample"),
                 buttonOf(w, "Load Custom Sample").getLocalBounds().getCentre());
    screenshot("22-load-hover", sampleNameShown);
    input.click(buttonOf(w, "Load Custom Sample"),
                buttonOf(w, "Load Custom Sample").getLocalBounds().getCentre());
    cancelChooser("23-load-chooser");

    // (300, 420) is inside the pad, whose click is expected to play note 60 on channel 1.
    input.click(w, {300, 420});
    pumpMessagesUntil([this] { return processor->keyboardState.isNoteOn(1, 60); }, kArrivesWithinMs);
    EXPECT_TRUE(processor->keyboardState.isNoteOn(1, 60)) << "a click in the pad's middle plays middle C";
    screenshot("24-pad-click");

    // 4410 samples at 44100 Hz make a tone of 0.1 s.
    const auto wav = plaudix::test::writeDecayingToneWav(
        fixture.dataFolder.getHome().getChildFile("My Clap.wav"), 4410, 44100.0);
    // The drag and drop handlers are called directly on the window rather than through synthetic
    // input.
    w.fileDragEnter(juce::StringArray(wav.getFullPathName()), 300, 300);
    screenshot("25-drag-over");
    w.filesDropped(juce::StringArray(wav.getFullPathName()), 300, 300);
    pumpMessagesUntil([&] { return processor->getCustomSamplePath() == wav.getFullPathName(); },
                      kArrivesWithinMs);
    EXPECT_EQ(processor->getCustomSamplePath(), wav.getFullPathName());
    input.moveTo(buttonOf(w, "Load Custom Sample"),
                 buttonOf(w, "Load Custom Sample").getLocalBounds().getCentre());
    // The label shows the file name without its extension.
    screenshot("26-dropped-wav",
               [&] { return sampleNameShown() && sampleLabelOf(w).getText() == "My Clap"; });

    const auto aiff = fixture.dataFolder.getHome().getChildFile("Other.aiff");
    // A text file with an .aiff name is refused with a message box, and the earlier sample stays
    // loaded.
    ASSERT_TRUE(aiff.replaceWithText("not audio"));
    w.filesDropped(juce::StringArray(aiff.getFullPathName()), 300, 300);
    EXPECT_EQ(answerAlert("27-refused-drop", "OK"), "Load external WAV file");
    EXPECT_EQ(processor->getCustomSamplePath(), wav.getFullPathName());

    // 44100 * 7 samples at 44100 Hz make a tone of 7 s, which is expected to be refused as well.
    const auto longWav = plaudix::test::writeDecayingToneWav(
        fixture.dataFolder.getHome().getChildFile("Long.wav"), 44100 * 7, 44100.0);
    w.filesDropped(juce::StringArray(longWav.getFullPathName()), 300, 300);
    EXPECT_EQ(answerAlert("28-refused-long", "OK"), "Load external WAV file");
    EXPECT_EQ(processor->getCustomSamplePath(), wav.getFullPathName());
}

TEST_F(NewUserTrialTest, TopBar)
{
    const auto folder =
        savePresets({"Init.mvp", "Big Room.mvp", "Tight.mvp", "Drums/Snare Stack.mvp"}, "Big Room.mvp");
    juce::StringArray launched;
    // While this object lives, launching a program only records its arguments and reports success,
    // so the links step opens nothing.
    tavir::DesktopLauncher::ScopedLaunchOverride launchOverride(
        [&](const juce::StringArray& arguments)
        {
            launched = arguments;
            return juce::Result::ok();
        });
    show();
    auto& w = window();

    input.click(presetBoxOf(w), presetBoxOf(w).getLocalBounds().getCentre());
    auto* menu = waitForMenu(1);
    ASSERT_NE(menu, nullptr);
    screenshot("30-preset-menu");
    // Returns the preset's file even after a timeout, so a failing EXPECT_EQ shows the preset
    // actually loaded.
    const auto presetIs = [&](const char* path)
    {
        pumpMessagesUntil([&] { return juce::File(processor->getPresetName()) == folder.getChildFile(path); },
                          kArrivesWithinMs);
        return juce::File(processor->getPresetName());
    };
    clickItem(*menu, "Tight");
    EXPECT_EQ(presetIs("Tight.mvp"), folder.getChildFile("Tight.mvp"));
    screenshot("31-preset-chosen");

    // The expected result is the preset in the Drums folder.
    input.click(buttonOf(w, "Next Preset"), buttonOf(w, "Next Preset").getLocalBounds().getCentre());
    EXPECT_EQ(presetIs("Drums/Snare Stack.mvp"), folder.getChildFile("Drums/Snare Stack.mvp"))
        << "next after the last wraps to the first, the folder's";
    screenshot("32-preset-next");
    input.click(buttonOf(w, "Prev Preset"), buttonOf(w, "Prev Preset").getLocalBounds().getCentre());
    EXPECT_EQ(presetIs("Tight.mvp"), folder.getChildFile("Tight.mvp"));

    input.click(buttonOf(w, "Save Preset"), buttonOf(w, "Save Preset").getLocalBounds().getCentre());
    cancelChooser("33-save-chooser");

    // The path is taken before the delete so the file's survival can be checked after Cancel.
    const auto current = processor->getPresetName();
    input.click(buttonOf(w, "Delete Preset"), buttonOf(w, "Delete Preset").getLocalBounds().getCentre());
    EXPECT_EQ(answerAlert("34-delete-question", "Cancel"), "Delete Preset");
    EXPECT_TRUE(juce::File(current).existsAsFile()) << "Cancel keeps the preset";

    // Takes the value of every parameter; the Randomizer passes when at least one of them differs
    // from before.
    const auto parameterValues = [this]
    {
        juce::Array<float> values;
        for (auto* parameter : processor->getParameters())
            values.add(parameter->getValue());
        return values;
    };
    const auto before = parameterValues();
    input.click(buttonOf(w, "Randomizer"), buttonOf(w, "Randomizer").getLocalBounds().getCentre());
    pumpMessagesUntil([&] { return parameterValues() != before; }, kArrivesWithinMs);
    EXPECT_NE(parameterValues(), before);
    screenshot("35-randomised");

    input.click(buttonOf(w, "Notifications"), buttonOf(w, "Notifications").getLocalBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil([&] { return partOf<tavir::NotificationWindow>(w).isVisible(); }, 3000));
    screenshot("36-bell");
    // A click inside the notification window is expected to close it.
    input.click(partOf<tavir::NotificationWindow>(w), {40, 300});
    EXPECT_TRUE(pumpMessagesUntil([&] { return !partOf<tavir::NotificationWindow>(w).isVisible(); }, 3000));

    // Bypass is toggled twice, and the second click must bring back the first value exactly.
    const float bypass = processor->bypassParam->getValue();
    input.click(buttonOf(w, "Bypass"), buttonOf(w, "Bypass").getLocalBounds().getCentre());
    pumpMessagesUntil([&] { return processor->bypassParam->getValue() != bypass; }, kArrivesWithinMs);
    EXPECT_NE(processor->bypassParam->getValue(), bypass);
    screenshot("37-bypassed");
    input.click(buttonOf(w, "Bypass"), buttonOf(w, "Bypass").getLocalBounds().getCentre());
    pumpMessagesUntil([&] { return processor->bypassParam->getValue() == bypass; }, kArrivesWithinMs);
    EXPECT_EQ(processor->bypassParam->getValue(), bypass);

    // The Links button is clicked at (100, 20) rather than at its centre.
    input.click(buttonOf(w, "Links"), {100, 20});
    menu = waitForMenu(1);
    ASSERT_NE(menu, nullptr);
    hoverItem(*menu, "Join our Discord server");
    screenshot("38-links-menu");
    clickItem(*menu, "Join our Discord server");
    pumpMessagesUntil([&] { return !launched.isEmpty(); }, kArrivesWithinMs);
    EXPECT_EQ(launched, juce::StringArray({"xdg-open", "https://discord.gg/morvantile"}));
}

TEST_F(NewUserTrialTest, OptionsMenu)
{
    show();
    auto& w = window();
    // Returns the Options menu once it shows, or nullptr; it assumes that no other menu is open.
    const auto openOptions = [&]
    {
        input.click(buttonOf(w, "Options"), buttonOf(w, "Options").getLocalBounds().getCentre());
        return waitForMenu(1);
    };

    auto* menu = openOptions();
    ASSERT_NE(menu, nullptr);
    screenshot("40-options");
    hoverItem(*menu, "Settings");
    auto* settings = waitForMenu(2);
    ASSERT_NE(settings, nullptr);
    screenshot("41-options-settings");
    hoverItem(*settings, "Velocity");
    auto* velocity = waitForMenu(3);
    ASSERT_NE(velocity, nullptr);
    screenshot("42-options-velocity");
    clickItem(*velocity, "Disabled");
    pumpMessagesUntil([this] { return processor->velocity.load(); }, kArrivesWithinMs);
    EXPECT_TRUE(processor->velocity);

    menu = openOptions();
    ASSERT_NE(menu, nullptr);
    hoverItem(*menu, "Custom Samples");
    ASSERT_NE(waitForMenu(2), nullptr);
    screenshot("43-options-custom-samples");
    // The menus are closed without choosing an item, and the wait until none remain lets the next
    // openOptions count from zero.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessagesUntil([this] { return menuWindows().isEmpty(); }, 3000);

    menu = openOptions();
    ASSERT_NE(menu, nullptr);
    hoverItem(*menu, "Copy/Paste Preset");
    ASSERT_NE(waitForMenu(2), nullptr);
    screenshot("44-options-copy-paste");
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessagesUntil([this] { return menuWindows().isEmpty(); }, 3000);

    // Taken before the brightness change, for the comparison below.
    const auto darker = plaudix::test::snapshotOf(*editor);
    menu = openOptions();
    ASSERT_NE(menu, nullptr);
    hoverItem(*menu, "Image Adjustments");
    auto* adjustments = waitForMenu(2);
    ASSERT_NE(adjustments, nullptr);
    hoverItem(*adjustments, "Brightness");
    auto* brightness = waitForMenu(3);
    ASSERT_NE(brightness, nullptr);
    screenshot("45-options-brightness");
    clickItem(*brightness, "+10%");
    // The overlay shows as the item is chosen and stays while the images reload.
    screenshot("46-loading-overlay");
    // Reloading the images can take longer than the other steps, so the wait is 10 s.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !partOf<tavir::LoadingOverlay>(w).isVisible(); }, 10000));
    EXPECT_FLOAT_EQ(processor->brightness, 0.1f);
    screenshot("47-brighter");
    {
        const auto brighter = plaudix::test::snapshotOf(*editor);
        // The average brightness over this part of the pad must rise from the earlier picture to
        // this one.
        const juce::Rectangle<int> padArea{20, 360, 580, 100};
        EXPECT_GT(plaudix::test::averageColour(brighter, padArea).getBrightness(),
                  plaudix::test::averageColour(darker, padArea).getBrightness());
    }

    // Window Size > Small, then Big, with the size menu shown at the small size.
    const struct
    {
        const char* item;
        int width;
        const char* menuShot;
        const char* shot;
    } sizeSteps[] = {{"Small", 465, "48-options-window-size", "49-small"},
                     {"Big", 775, "50-small-size-menu", "51-big"}};
    // The second step's menu screenshot is taken while the editor is still at the 465-pixel width
    // set by the first step.
    for (const auto& step : sizeSteps)
    {
        menu = openOptions();
        ASSERT_NE(menu, nullptr);
        hoverItem(*menu, "Window Size");
        auto* sizes = waitForMenu(2);
        ASSERT_NE(sizes, nullptr);
        screenshot(step.menuShot);
        clickItem(*sizes, step.item);
        ASSERT_TRUE(pumpMessagesUntil([&] { return editor->getWidth() == step.width; }, 3000)) << step.shot;
        screenshot(step.shot);
    }

    menu = openOptions();
    ASSERT_NE(menu, nullptr);
    clickItem(*menu, "About");
    // The About window fades in, and the screenshot waits until it is fully opaque.
    ASSERT_TRUE(pumpMessagesUntil([&] { return partOf<AboutWindow>(w).getAlpha() >= 1.0f; }, 3000));
    screenshot("52-about");
    // A click inside the About window is expected to close it.
    input.click(partOf<AboutWindow>(w), {40, 40});
    EXPECT_TRUE(pumpMessagesUntil([&] { return !partOf<AboutWindow>(w).isVisible(); }, 3000));

    menu = openOptions();
    ASSERT_NE(menu, nullptr);
    clickItem(*menu, "Export WAV File");
    cancelChooser("53-export-chooser");
}
} // namespace
