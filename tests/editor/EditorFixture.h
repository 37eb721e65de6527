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
        auto& opened = this->open();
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
