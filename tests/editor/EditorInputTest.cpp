// The editor on a real X window, driven by real pointer input: the corner grip's double click, a
// knob dragged by the user, and the top bar's menus as a user sees them.
#include "ComponentSnapshot.h"
#include "DataFolders.h"
#include "MessagePump.h"
#include "PlaudixEditor.h"
#include "ProcessorFixture.h"
#include "Recorders.h"
#include "SettingsKeys.h"
#include "XTestInput.h"

#include <gtest/gtest.h>

namespace
{
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

class EditorInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(input.isAvailable()) << "no X display with the test extension";
        processor = &fixture.makeProcessor();
        processor->prepareToPlay(plaudix::test::ProcessorFixture::kSampleRate,
                                 plaudix::test::ProcessorFixture::kBlockSize);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        pumpMessagesFor(20);
    }

    PlaudixEditor& show(double scale)
    {
        processor->windowScale = scale;
        editor.reset(dynamic_cast<PlaudixEditor*>(processor->createEditorIfNeeded()));
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(input.showOnDesktop(*editor, {60, 60}));
        // The opening's own save, so that later saves are the ones under test.
        pumpMessagesUntil([this] { return !editor->isTimerRunning(); }, 3000);
        return *editor;
    }

    // Open menu windows: the framework's look-and-feel opens them inside the window.
    juce::Array<juce::Component*> menuWindows() const
    {
        juce::Array<juce::Component*> windows;
        for (auto* c : editor->window->getChildren())
            if (c->getName() == "menu" && c->isShowing())
                windows.add(c);
        return windows;
    }

    double savedScale() const
    {
        const auto xml = juce::parseXML(juce::File(tavir::getPluginSettingsFile(processor->globalSettings)));
        return xml == nullptr ? -1.0 : xml->getDoubleAttribute(tavir::SettingsKeys::windowSize, -1.0);
    }

    plaudix::test::XTestInput input;
    plaudix::test::ProcessorFixture fixture;
    PlaudixProcessor* processor = nullptr;
    std::unique_ptr<PlaudixEditor> editor;
};

TEST_F(EditorInputTest, DoubleClickOnTheGripResetsTheSizeAndSavesOnceElsewhereNothing)
{
    auto& e = show(1.25);
    ASSERT_EQ(e.getWidth(), 775);

    // A double click on the window itself (a blank stretch of the panel) changes nothing.
    input.doubleClick(e, {12, 200});
    pumpMessagesFor(300);
    EXPECT_EQ(e.getWidth(), 775);
    EXPECT_FALSE(e.isTimerRunning());

    auto* grip = e.getChildComponent(e.getNumChildComponents() - 1);
    ASSERT_NE(dynamic_cast<juce::ResizableCornerComponent*>(grip), nullptr);
    input.doubleClick(*grip, grip->getLocalBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil([&] { return e.getWidth() == 620 && !e.isTimerRunning(); }, 3000));
    EXPECT_EQ(e.getHeight(), 485);
    EXPECT_DOUBLE_EQ(processor->windowScale, 1.0);
    EXPECT_DOUBLE_EQ(savedScale(), 1.0);
    EXPECT_TRUE(e.window->getTransform().isIdentity());
}

TEST_F(EditorInputTest, DraggingAKnobIsOneGestureForTheHost)
{
    auto& e = show(1.0);
    plaudix::test::GestureRecorder gestures(*processor->reverbParam);
    auto& knob = e.window->reverbKnob;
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
    const auto folder = tavir::getPresetsFolder(processor->globalSettings);
    ASSERT_TRUE(folder.getChildFile("Drums").createDirectory());
    for (const auto* name : {"Init.mvp", "Big Room.mvp", "Tight.mvp", "Drums/Snare Stack.mvp"})
        ASSERT_TRUE(processor->savePresetToFile(folder.getChildFile(name)).wasOk());
    processor->presetName = folder.getChildFile("Big Room.mvp").getFullPathName();

    for (const double scale : {1.0, 2.0})
    {
        auto& e = show(scale);
        const juce::String suffix = scale == 1.0 ? "1x" : "2x";

        input.click(e.window->logoButton, {100, 20});
        ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().size() == 1; }, 5000));
        pumpMessagesFor(150);
        plaudix::test::saveArtefact(plaudix::test::snapshotOf(e), "editor-links-menu-" + suffix);
        const auto links = menuWindows()[0]->getBoundsInParent();
        EXPECT_GE(links.getY(), e.window->logoButton.getBottom() - 2) << "opens below the logo area";
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().isEmpty(); }, 5000));

        input.click(e.window->presetBox, {80, 12});
        ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().size() == 1; }, 5000));
        pumpMessagesFor(150);
        plaudix::test::saveArtefact(plaudix::test::snapshotOf(e), "editor-preset-menu-" + suffix);
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().isEmpty(); }, 5000));
        editor.reset();
        pumpMessagesFor(20);
    }
}
} // namespace
