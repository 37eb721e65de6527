// Window sizes in a host the plug-in takes for Ardour (the test executable's name says so). Ardour
// 7 fits its window to a view it may not resize; a view it may resize it never lets shrink, and sets
// back to the size its window opened at. The plug-in's view declares itself not resizable by the
// host there, so the sizes chosen inside it are the ones that stay.
#include "HostedWindowSizeTest.h"

namespace
{
using ArdourWindowSizeTest = HostedWindowSizeTest;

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
