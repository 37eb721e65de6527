#pragma once

#include "DataFolders.h"
#include "MenuWindows.h"
#include "MessagePump.h"
#include "PlaudixEditor.h"
#include "ProcessorFixture.h"
#include "WindowParts.h"
#include "XTestInput.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>

namespace plaudix::test
{

// The one fixture of the editor's tests: a prepared processor on an isolated data folder and its
// editor, opened as a host opens it (createEditorIfNeeded), not shown on the desktop. Base is the
// test class it builds on (::testing::TestWithParam<...> for a table of cases).
template <typename Base = ::testing::Test> class BasicEditorFixture : public Base
{
protected:
    void SetUp() override
    {
        processor = &fixture.makeProcessor();
        processor->prepareToPlay(ProcessorFixture::kSampleRate, ProcessorFixture::kBlockSize);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // Choosers and message boxes a test left open end as their owners close them; JUCE deletes
        // them on its next messages.
        auto* modal = juce::ModalComponentManager::getInstance();
        while (modal->getNumModalComponents() > 0)
            modal->getModalComponent(0)->exitModalState(0);
        pumpMessagesFor(20);
        editor.reset();
        // Delayed deletions and fades of the closed editor.
        pumpMessagesFor(20);
    }

    PlaudixEditor& open()
    {
        editor.reset(dynamic_cast<PlaudixEditor*>(processor->createEditorIfNeeded()));
        if (editor == nullptr)
            throw std::runtime_error("the processor made no PlaudixEditor");
        return *editor;
    }

    PlaudixPluginWindow& window() { return *editor->window; }

    // Nothing in the window still changes on its own: the buttons' down images are back after a
    // click, the panels have faded in, the pad's level light is out and the bell shows whether the
    // news panel is open (the window's refresh sets it). Screenshots compared with references are
    // taken once this holds.
    bool windowAtRest()
    {
        auto& w = window();
        bool buttonsAtRest = true;
        findPart<tavir::TavirButton>(w,
                                     [&](tavir::TavirButton& button)
                                     {
                                         buttonsAtRest = buttonsAtRest && !button.isTimerRunning();
                                         return false;
                                     });
        const auto fadedIn = [](const juce::Component& panel)
        { return !panel.isVisible() || panel.getAlpha() >= 1.0f; };
        const auto& news = partOf<tavir::NotificationWindow>(w);
        auto& pad = partOf<Pad>(w);
        return buttonsAtRest && fadedIn(news) && fadedIn(partOf<AboutWindow>(w)) && !pad.isVisible() &&
               !pad.animator.isAnimating() &&
               buttonOf(w, "Notifications").getToggleState() == news.isVisible();
    }

    bool waitUntilWindowAtRest()
    {
        return pumpMessagesUntil([this] { return windowAtRest(); }, 5000);
    }

    // The window brings its lock marks to the processor's lock list a second after it opens (the
    // locks saved with the project). Tests set that moment through the window's timer rather than
    // race it: held back for as long as a test acts "in the first second", however slow the
    // machine, or run now.
    void holdLockRestore()
    {
        constexpr int heldMs = 600000;
        window().startTimer(PlaudixPluginWindow::lockRestoreTimerId, heldMs);
    }

    bool runLockRestore()
    {
        window().startTimer(PlaudixPluginWindow::lockRestoreTimerId, 1);
        return pumpMessagesUntil(
            [this] { return !window().isTimerRunning(PlaudixPluginWindow::lockRestoreTimerId); }, 5000);
    }

    // A button's click as its owner sees it (JUCE delivers triggerClick asynchronously).
    static void click(juce::Button& button)
    {
        button.triggerClick();
        pumpMessagesFor(5);
    }

    // The settings files as they are on disk.
    std::unique_ptr<juce::XmlElement> pluginSettingsOnDisk() const
    {
        return juce::parseXML(juce::File(tavir::getPluginSettingsFile(processor->globalSettings)));
    }

    std::unique_ptr<juce::XmlElement> makerSettingsOnDisk() const
    {
        return juce::parseXML(juce::File(tavir::getMakerSettingsFile(processor->globalSettings)));
    }

    // Saves the processor's state as each preset (paths under the presets folder, sub-folders made
    // as needed) and makes current the one the preset box shows; returns the presets folder.
    juce::File savePresets(std::initializer_list<const char*> relativePaths, const char* current)
    {
        const auto folder = tavir::getPresetsFolder(processor->globalSettings);
        for (const auto* path : relativePaths)
        {
            const auto file = folder.getChildFile(path);
            EXPECT_TRUE(file.getParentDirectory().createDirectory()) << path;
            EXPECT_TRUE(processor->savePresetToFile(file).wasOk()) << path;
        }
        processor->setPresetName(folder.getChildFile(current).getFullPathName());
        return folder;
    }

    ProcessorFixture fixture;
    PlaudixProcessor* processor = nullptr;
    std::unique_ptr<PlaudixEditor> editor;
};

using EditorFixture = BasicEditorFixture<>;

// The same editor on the desktop, for programs that drive it with real pointer and key input (each
// on a display of its own), shown when the test asks.
template <typename Base = ::testing::Test> class OnScreenEditorTest : public BasicEditorFixture<Base>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(input.isAvailable()) << "no X display with the test extension";
        BasicEditorFixture<Base>::SetUp();
    }

    // Opens the editor at scale and shows it, by default past the save every opening ends in, so
    // that later saves are the ones under test.
    PlaudixEditor& show(double scale = 1.0, bool waitForTheOpeningsSave = true)
    {
        this->processor->windowScale = scale;
        this->open();
        return showOpened(waitForTheOpeningsSave);
    }

    // Shows the editor open() made.
    PlaudixEditor& showOpened(bool waitForTheOpeningsSave = true)
    {
        auto& opened = *this->editor;
        EXPECT_TRUE(input.showOnDesktop(opened, {60, 60}));
        if (waitForTheOpeningsSave)
            pumpMessagesUntil([&opened] { return !opened.isTimerRunning(); }, 3000);
        return opened;
    }

    // The open menu windows of the editor's window: the framework's look-and-feel opens them inside it.
    juce::Array<juce::Component*> menuWindows() const { return menuWindowsIn(*this->editor->window); }

    XTestInput input;
};
} // namespace plaudix::test
