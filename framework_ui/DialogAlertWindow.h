#pragma once

#include "OwnedDialog.h"
#include "X11ErrorFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// An alert window that belongs to the window of its associated component: centred over it, at
// its scale but never smaller than the desktop's, and transient for it so that the window manager
// keeps it in front. TavirLookAndFeel makes every alert this way, JUCE's own questions included
// (the chooser's "File already exists"). It closes with its owner, as Cancel answers it: a
// question over a chooser that has gone asks about nothing any more. It goes and comes with the
// owner's window (OwnedDialog).
class DialogAlertWindow : public juce::AlertWindow, public OwnedDialog, private juce::ComponentListener
{
public:
    DialogAlertWindow(const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                      juce::Component* ownerToUse);
    ~DialogAlertWindow() override;

    float getDesktopScaleFactor() const override;
    void visibilityChanged() override;
    bool canModalEventBeSentToComponent(const juce::Component* target) override;

private:
    void componentBeingDeleted(juce::Component& component) override;

    const X11ErrorFilter::Scope xErrors;
    const float scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DialogAlertWindow)
};
} // namespace tavir
