#pragma once

#include "OwnedDialog.h"
#include "X11ErrorFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// The desktop window that JUCE's own file chooser opens in when it belongs to a window: JUCE puts
// its chooser dialog (a FileChooserDialogBox) into the parent component a FileChooser is given,
// and this frame is that parent. Being ours, the frame can be placed, scaled and marked transient
// for the owner's window before it is mapped, which JUCE's desktop chooser cannot. The dialog
// fills it and takes its look-and-feel; its close button cancels the dialog. It goes and comes
// with the owner's window (OwnedDialog).
class DialogFrame : public juce::Component, public OwnedDialog
{
public:
    static constexpr int defaultWidth = 600;
    static constexpr int defaultHeight = 500;

    // Opens the (empty) frame over owner, or on the main display when owner is null.
    DialogFrame(const juce::String& title, juce::Component* owner);
    ~DialogFrame() override;

    // The chooser dialog inside, or null before JUCE has put it there.
    juce::ResizableWindow* getDialog() const;

    float getDesktopScaleFactor() const override;
    void resized() override;
    void childrenChanged() override;
    void childBoundsChanged(juce::Component* child) override;
    void userTriedToCloseWindow() override;
    void paint(juce::Graphics&) override;

private:
    void fitDialog();

    const X11ErrorFilter::Scope xErrors;
    const float scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DialogFrame)
};
} // namespace tavir
