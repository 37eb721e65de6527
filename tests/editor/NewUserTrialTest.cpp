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

namespace
{
using namespace plaudix::test;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

class NewUserTrialTest : public plaudix::test::OnScreenEditorTest<>
{
protected:
    void screenshot(const juce::String& name)
    {
        pumpMessagesFor(150);
        plaudix::test::saveArtefact(plaudix::test::snapshotOf(*editor), "trial-" + name);
    }

    // Waits for the count-th open menu and returns it.
    juce::Component* waitForMenu(int count)
    {
        if (!pumpMessagesUntil([&] { return menuWindows().size() == count; }, 5000))
            return nullptr;
        pumpMessagesFor(100);
        return menuWindows()[count - 1];
    }

    void hoverItem(juce::Component& menu, const juce::String& text)
    {
        auto* item = menuItemIn(menu, text);
        ASSERT_NE(item, nullptr) << "no item " << text;
        input.moveTo(*item, item->getLocalBounds().getCentre());
    }

    void clickItem(juce::Component& menu, const juce::String& text)
    {
        auto* item = menuItemIn(menu, text);
        ASSERT_NE(item, nullptr) << "no item " << text;
        // A menu takes no click in its first moments, as a person's hand would never give one.
        input.moveTo(*item, item->getLocalBounds().getCentre());
        pumpMessagesFor(300);
        input.click(*item, item->getLocalBounds().getCentre());
    }

    // Windows on the desktop, and the chooser dialogs inside the frames they open in.
    template <typename Type> static juce::Array<Type*> desktopWindows()
    {
        juce::Array<Type*> found;
        const auto consider = [&found](juce::Component* c)
        {
            if (auto* typed = dynamic_cast<Type*>(c); typed != nullptr && typed->isShowing())
                found.add(typed);
        };
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            consider(desktop.getComponent(i));
            if (auto* frame = dynamic_cast<tavir::DialogFrame*>(desktop.getComponent(i)))
                consider(frame->getDialog());
        }
        return found;
    }

    template <typename Type> Type* waitForDesktopWindow()
    {
        pumpMessagesUntil([] { return !desktopWindows<Type>().isEmpty(); }, 5000);
        pumpMessagesFor(200);
        return desktopWindows<Type>().getFirst();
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
        EXPECT_TRUE(pumpMessagesUntil([] { return desktopWindows<juce::FileChooserDialogBox>().isEmpty(); }))
            << name;
    }

    // Screenshots the message box, answers it with the named button and returns its message.
    juce::String answerAlert(const juce::String& name, const juce::String& buttonText)
    {
        auto* alert = waitForDesktopWindow<juce::AlertWindow>();
        if (alert == nullptr)
            return "<no message box>";
        snapshotDesktopWindow(*alert, name);
        const auto text = alert->getName();
        if (auto* button = findButtonWithText(*alert, buttonText))
            input.click(*button, button->getLocalBounds().getCentre());
        else
            ADD_FAILURE() << "no button " << buttonText << " on " << text;
        pumpMessagesUntil([] { return desktopWindows<juce::AlertWindow>().isEmpty(); }, 3000);
        return text;
    }
};

TEST_F(NewUserTrialTest, Knobs)
{
    show();
    auto& w = window();
    screenshot("01-opened");

    auto& knob = knobOf(w, "Decay");
    const auto centre = knob.getLocalBounds().getCentre();
    const float start = processor->decayParam->getValue();
    input.drag(knob, centre, centre + juce::Point<int>(0, -50));
    pumpMessagesFor(50);
    EXPECT_GT(processor->decayParam->getValue(), start);
    input.pressButton(plaudix::test::XTestInput::left);
    input.moveTo(knob, centre + juce::Point<int>(0, -10));
    screenshot("02-knob-drag-bubble");
    input.releaseButton(plaudix::test::XTestInput::left);
    pumpMessagesFor(50);

    const float afterDrag = processor->decayParam->getValue();
    input.wheel(knob, centre, 3);
    pumpMessagesFor(50);
    EXPECT_GT(processor->decayParam->getValue(), afterDrag) << "wheel up turns up";
    screenshot("03-knob-wheel");

    input.doubleClick(knob, centre);
    pumpMessagesFor(100);
    const float reset = processor->decayParam->getValue();
    EXPECT_NEAR(reset, processor->decayParam->getDefaultValue(), 1e-4) << "double click resets";
    screenshot("04-knob-double-click");

    input.drag(knob, centre, centre + juce::Point<int>(0, -40));
    input.click(knob, centre, plaudix::test::XTestInput::left, juce::ModifierKeys::altModifier);
    pumpMessagesFor(100);
    EXPECT_NEAR(processor->decayParam->getValue(), processor->decayParam->getDefaultValue(), 1e-4)
        << "alt click resets";

    // Shift-click opens the value box; a typed value lands on the parameter.
    auto& tone = knobOf(w, "Tone Freq");
    input.click(tone, tone.getLocalBounds().getCentre(), plaudix::test::XTestInput::left,
                juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return tone.getEditBox() != nullptr && tone.getEditBox()->isShowing(); }, 3000));
    screenshot("05-edit-box-open");
    input.tapKey('a', juce::ModifierKeys::ctrlModifier);
    input.typeText("2000");
    screenshot("06-edit-box-typed");
    input.tapKey(XK_Return);
    pumpMessagesFor(200);
    EXPECT_EQ(processor->toneFreqParam->getCurrentValueAsText(), "2.0kHz");
    screenshot("07-edit-box-entered");

    // Right click: the knob's menu, its lock sub-menu, then Lock.
    auto& gain = knobOf(w, "Gain");
    input.click(gain, gain.getLocalBounds().getCentre(), plaudix::test::XTestInput::right);
    auto* menu = waitForMenu(1);
    ASSERT_NE(menu, nullptr);
    screenshot("08-knob-menu");
    hoverItem(*menu, "Parameter Lock");
    auto* lockMenu = waitForMenu(2);
    ASSERT_NE(lockMenu, nullptr);
    screenshot("09-knob-lock-menu");
    clickItem(*lockMenu, "Lock");
    ASSERT_TRUE(pumpMessagesUntil([&] { return gain.isLocked(); }, 2000));
    screenshot("10-knob-locked");

    // Edit Value from the menu.
    input.click(gain, gain.getLocalBounds().getCentre(), plaudix::test::XTestInput::right);
    menu = waitForMenu(1);
    ASSERT_NE(menu, nullptr);
    clickItem(*menu, "Edit Value");
    EXPECT_TRUE(pumpMessagesUntil(
        [&] { return gain.getEditBox() != nullptr && gain.getEditBox()->isShowing(); }, 3000));
    screenshot("11-edit-value-from-menu");
    input.tapKey(XK_Escape);
    pumpMessagesFor(1200);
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
        const char* const families[] = {"808", "909", "PX2"};
        auto* label = &captionOf(w, families[column]);
        input.click(*label, label->getLocalBounds().getCentre());
        pumpMessagesFor(100);
        EXPECT_EQ(processor->renderColumn.load(), column) << label->getText();
        screenshot("20-source-" + label->getText());
    }
    auto& source = knobOf(w, "Source");
    input.drag(source, source.getLocalBounds().getCentre(),
               source.getLocalBounds().getCentre() + juce::Point<int>(0, 60));
    pumpMessagesFor(100);
    EXPECT_EQ(processor->renderColumn.load(), PlaudixProcessor::kColumnCustom) << "dragged to the bottom";
    screenshot("21-source-dragged");

    input.moveTo(buttonOf(w, "Load Custom Sample"),
                 buttonOf(w, "Load Custom Sample").getLocalBounds().getCentre());
    pumpMessagesFor(200);
    screenshot("22-load-hover");
    input.click(buttonOf(w, "Load Custom Sample"),
                buttonOf(w, "Load Custom Sample").getLocalBounds().getCentre());
    cancelChooser("23-load-chooser");

    input.click(w, {300, 420});
    pumpMessagesFor(50);
    EXPECT_TRUE(processor->keyboardState.isNoteOn(1, 60)) << "a click in the pad's middle plays middle C";
    screenshot("24-pad-click");

    const auto wav = plaudix::test::writeDecayingToneWav(
        fixture.dataFolder.getHome().getChildFile("My Clap.wav"), 4410, 44100.0);
    w.fileDragEnter(juce::StringArray(wav.getFullPathName()), 300, 300);
    screenshot("25-drag-over");
    w.filesDropped(juce::StringArray(wav.getFullPathName()), 300, 300);
    pumpMessagesFor(100);
    EXPECT_EQ(processor->getCustomSamplePath(), wav.getFullPathName());
    input.moveTo(buttonOf(w, "Load Custom Sample"),
                 buttonOf(w, "Load Custom Sample").getLocalBounds().getCentre());
    pumpMessagesFor(200);
    screenshot("26-dropped-wav");

    const auto aiff = fixture.dataFolder.getHome().getChildFile("Other.aiff");
    ASSERT_TRUE(aiff.replaceWithText("not audio"));
    w.filesDropped(juce::StringArray(aiff.getFullPathName()), 300, 300);
    EXPECT_EQ(answerAlert("27-refused-drop", "OK"), "Load external WAV file");
    EXPECT_EQ(processor->getCustomSamplePath(), wav.getFullPathName());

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
    clickItem(*menu, "Tight");
    pumpMessagesFor(200);
    EXPECT_EQ(juce::File(processor->getPresetName()), folder.getChildFile("Tight.mvp"));
    screenshot("31-preset-chosen");

    input.click(buttonOf(w, "Next Preset"), buttonOf(w, "Next Preset").getLocalBounds().getCentre());
    pumpMessagesFor(200);
    EXPECT_EQ(juce::File(processor->getPresetName()), folder.getChildFile("Drums/Snare Stack.mvp"))
        << "next after the last wraps to the first, the folder's";
    screenshot("32-preset-next");
    input.click(buttonOf(w, "Prev Preset"), buttonOf(w, "Prev Preset").getLocalBounds().getCentre());
    pumpMessagesFor(200);
    EXPECT_EQ(juce::File(processor->getPresetName()), folder.getChildFile("Tight.mvp"));

    input.click(buttonOf(w, "Save Preset"), buttonOf(w, "Save Preset").getLocalBounds().getCentre());
    cancelChooser("33-save-chooser");

    const auto current = processor->getPresetName();
    input.click(buttonOf(w, "Delete Preset"), buttonOf(w, "Delete Preset").getLocalBounds().getCentre());
    EXPECT_EQ(answerAlert("34-delete-question", "Cancel"), "Delete Preset");
    EXPECT_TRUE(juce::File(current).existsAsFile()) << "Cancel keeps the preset";

    const auto parameterValues = [this]
    {
        juce::Array<float> values;
        for (auto* parameter : processor->getParameters())
            values.add(parameter->getValue());
        return values;
    };
    const auto before = parameterValues();
    input.click(buttonOf(w, "Randomizer"), buttonOf(w, "Randomizer").getLocalBounds().getCentre());
    pumpMessagesFor(200);
    EXPECT_NE(parameterValues(), before);
    screenshot("35-randomised");

    input.click(buttonOf(w, "Notifications"), buttonOf(w, "Notifications").getLocalBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil([&] { return partOf<tavir::NotificationWindow>(w).isVisible(); }, 3000));
    screenshot("36-bell");
    input.click(partOf<tavir::NotificationWindow>(w), {40, 300});
    EXPECT_TRUE(pumpMessagesUntil([&] { return !partOf<tavir::NotificationWindow>(w).isVisible(); }, 3000));

    const float bypass = processor->bypassParam->getValue();
    input.click(buttonOf(w, "Bypass"), buttonOf(w, "Bypass").getLocalBounds().getCentre());
    pumpMessagesFor(200);
    EXPECT_NE(processor->bypassParam->getValue(), bypass);
    screenshot("37-bypassed");
    input.click(buttonOf(w, "Bypass"), buttonOf(w, "Bypass").getLocalBounds().getCentre());
    pumpMessagesFor(200);
    EXPECT_EQ(processor->bypassParam->getValue(), bypass);

    input.click(buttonOf(w, "Links"), {100, 20});
    menu = waitForMenu(1);
    ASSERT_NE(menu, nullptr);
    hoverItem(*menu, "Join our Discord server");
    screenshot("38-links-menu");
    clickItem(*menu, "Join our Discord server");
    pumpMessagesFor(200);
    EXPECT_EQ(launched, juce::StringArray({"xdg-open", "https://discord.gg/morvantile"}));
}

TEST_F(NewUserTrialTest, OptionsMenu)
{
    show();
    auto& w = window();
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
    pumpMessagesFor(200);
    EXPECT_TRUE(processor->velocity);

    menu = openOptions();
    ASSERT_NE(menu, nullptr);
    hoverItem(*menu, "Custom Samples");
    ASSERT_NE(waitForMenu(2), nullptr);
    screenshot("43-options-custom-samples");
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessagesUntil([this] { return menuWindows().isEmpty(); }, 3000);

    menu = openOptions();
    ASSERT_NE(menu, nullptr);
    hoverItem(*menu, "Copy/Paste Preset");
    ASSERT_NE(waitForMenu(2), nullptr);
    screenshot("44-options-copy-paste");
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessagesUntil([this] { return menuWindows().isEmpty(); }, 3000);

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
    pumpMessagesFor(30);
    screenshot("46-loading-overlay");
    ASSERT_TRUE(pumpMessagesUntil([&] { return !partOf<tavir::LoadingOverlay>(w).isVisible(); }, 10000));
    EXPECT_FLOAT_EQ(processor->brightness, 0.1f);
    screenshot("47-brighter");
    {
        const auto brighter = plaudix::test::snapshotOf(*editor);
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
    ASSERT_TRUE(pumpMessagesUntil([&] { return partOf<AboutWindow>(w).getAlpha() >= 1.0f; }, 3000));
    screenshot("52-about");
    input.click(partOf<AboutWindow>(w), {40, 40});
    EXPECT_TRUE(pumpMessagesUntil([&] { return !partOf<AboutWindow>(w).isVisible(); }, 3000));

    menu = openOptions();
    ASSERT_NE(menu, nullptr);
    clickItem(*menu, "Export WAV File");
    cancelChooser("53-export-chooser");
}
} // namespace
