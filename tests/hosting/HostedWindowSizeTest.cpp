// Window sizes in a host that resizes its plug-ins' views as the VST3 interface describes.
#include "HostedWindowSizeTest.h"

namespace
{
TEST_F(HostedWindowSizeTest, HostResizeOfTheViewIsTheSizeTheNextEditorOpensAt)
{
    chooseWindowSize(WindowSize::small);
    EXPECT_EQ(editorSizeOnceItIs({465, 363}), std::make_pair(465, 363));

    // A user dragging the host's window frame: the view follows, and the scale it takes is kept.
    hostSetsEditorSize(930, 728);
    EXPECT_EQ(editorSize(), std::make_pair(930, 728));
    closeEditor();
    openEditor();
    // Scale 1.5 again, the height 485 x 1.5 truncated.
    EXPECT_EQ(editorSizeOnceItIs({930, 727}), std::make_pair(930, 727));
}
} // namespace
