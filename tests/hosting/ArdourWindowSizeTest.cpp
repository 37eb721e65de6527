// Window sizes in a host the plug-in takes for Ardour (the test executable's name says so). Ardour
// 7 fits its window to a view it may not resize; a view it may resize it never lets shrink, and sets
// back to the size its window opened at. The plug-in's view declares itself not resizable by the
// host there, so the sizes chosen inside it are the ones that stay.
#include "HostedWindowSizeTest.h"

namespace
{
using ArdourWindowSizeTest = HostedWindowSizeTest;

// Ardour's plug-in window is never narrower than its toolbar: a view that asks for less is given
// the toolbar's width at the height it asked for, a moment later.
class ArdourToolbarWidthTest : public ArdourWindowSizeTest, private juce::ComponentListener
{
protected:
    static constexpr int kToolbarWidth = 392;

    void SetUp() override
    {
        ArdourWindowSizeTest::SetUp();
        if (editor != nullptr)
            keepToolbarWidth();
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeComponentListener(this);
        ArdourWindowSizeTest::TearDown();
    }

    void reopenEditor()
    {
        editor->removeComponentListener(this);
        closeEditor();
        openEditor();
        keepToolbarWidth();
    }

private:
    void keepToolbarWidth()
    {
        editor->addComponentListener(this);
        componentMovedOrResized(*editor, false, true);
        plaudix::test::pumpMessagesFor(300);
    }

    void componentMovedOrResized(juce::Component& hostWindow, bool, bool wasResized) override
    {
        if (wasResized && hostWindow.getWidth() < kToolbarWidth)
            juce::MessageManager::callAsync(
                [this, window = juce::Component::SafePointer<juce::Component>(&hostWindow)]
                {
                    if (window != nullptr && window->getWidth() < kToolbarWidth)
                        hostImposesSize(kToolbarWidth, window->getHeight());
                });
    }
};

TEST_F(ArdourWindowSizeTest, SmallSizeOutlastsTheHostSettingItsWindowBack)
{
    ASSERT_TRUE(juce::PluginHostType().isArdour()) << "this executable's name must say Ardour";

    chooseWindowSize(WindowSize::small);
    ASSERT_EQ(editorSizeOnceItIs({465, 363}), std::make_pair(465, 363));

    // What Ardour does after a request to shrink: its window keeps the size it opened at.
    hostSetsEditorSize(620, 485);
    closeEditor();
    openEditor();
    EXPECT_EQ(editorSizeOnceItIs({465, 363}), std::make_pair(465, 363))
        << "the next editor opens at the size the user chose, not the host's";
}

TEST_F(ArdourWindowSizeTest, CornerGripStillResizesTheEditorInArdour)
{
    const auto size = editorSize();
    const int width = size.first;
    const juce::Point<int> grip{width - 5, size.second - 5};
    input.drag(*editor, grip, grip - juce::Point<int>(100, 100));
    plaudix::test::pumpMessagesUntil([&] { return editor->getWidth() < width; }, 5000);
    EXPECT_LT(editor->getWidth(), width);
    EXPECT_NEAR(editor->getWidth() / static_cast<double>(editor->getHeight()), 620.0 / 485.0, 0.01);
}
} // namespace

namespace
{
TEST_F(ArdourToolbarWidthTest, GripDraggedBelowTheToolbarLeavesTheWholeEditorCentredAndKeepsThatSize)
{
    const juce::Point<int> grip{editor->getWidth() - 5, editor->getHeight() - 5};
    input.drag(*editor, grip, grip - juce::Point<int>(500, 400));
    plaudix::test::pumpMessagesUntil([&] { return editor->getHeight() < 300; }, 5000);
    plaudix::test::pumpMessagesFor(500);
    ASSERT_EQ(editor->getWidth(), kToolbarWidth) << "the host keeps its toolbar's width";
    const int height = editor->getHeight();
    ASSERT_LT(height, 300);
    expectWholeWindowCentred("after the drag");

    // The scale kept is the one the editor shows: the next editor asks for the height it had.
    reopenEditor();
    EXPECT_EQ(editorSizeOnceItIs({kToolbarWidth, height}), std::make_pair(kToolbarWidth, height));
    expectWholeWindowCentred("reopened");
}
} // namespace
