#pragma once

#include "MessagePump.h"
#include "PlaudixEditor.h"
#include "ProcessorFixture.h"
#include "WindowParts.h"
#include "XTestInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace plaudix::test
{

// The open menu windows of an editor's window: the framework's look-and-feel opens them inside it.
inline juce::Array<juce::Component*> openMenusIn(const PlaudixEditor& editor)
{
    juce::Array<juce::Component*> windows;
    for (auto* c : editor.window->getChildren())
        if (c->getName() == "menu" && c->isShowing())
            windows.add(c);
    return windows;
}

// A prepared processor on an isolated data folder and its editor, opened as a host opens it
// (createEditorIfNeeded), not shown on the desktop.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = &fixture.makeProcessor();
        processor->prepareToPlay(ProcessorFixture::kSampleRate, ProcessorFixture::kBlockSize);
    }

    void TearDown() override
    {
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

    ProcessorFixture fixture;
    PlaudixProcessor* processor = nullptr;
    std::unique_ptr<PlaudixEditor> editor;
};

// The editor on the desktop, for programs that drive it with real pointer and key input (each on a
// display of its own): a prepared processor and its editor, shown when the test asks.
template <typename Base = ::testing::Test> class OnScreenEditorTest : public Base
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(input.isAvailable()) << "no X display with the test extension";
        processor = &fixture.makeProcessor();
        processor->prepareToPlay(ProcessorFixture::kSampleRate, ProcessorFixture::kBlockSize);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        pumpMessagesFor(20);
    }

    // Opens the editor at scale and shows it, by default past the save every opening ends in, so
    // that later saves are the ones under test.
    PlaudixEditor& show(double scale = 1.0, bool waitForTheOpeningsSave = true)
    {
        processor->windowScale = scale;
        editor.reset(dynamic_cast<PlaudixEditor*>(processor->createEditorIfNeeded()));
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(input.showOnDesktop(*editor, {60, 60}));
        if (waitForTheOpeningsSave)
            pumpMessagesUntil([this] { return !editor->isTimerRunning(); }, 3000);
        return *editor;
    }

    juce::Array<juce::Component*> menuWindows() const { return openMenusIn(*editor); }

    XTestInput input;
    ProcessorFixture fixture;
    PlaudixProcessor* processor = nullptr;
    std::unique_ptr<PlaudixEditor> editor;
};
} // namespace plaudix::test
