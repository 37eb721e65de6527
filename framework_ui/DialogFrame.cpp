#include "DialogFrame.h"

#include "DialogHost.h"

namespace tavir
{
DialogFrame::DialogFrame(const juce::String& title, juce::Component* ownerToUse)
    : OwnedDialog(*this, ownerToUse), scale(DialogHost::desktopScaleFor(ownerToUse))
{
    setName(title);
    setOpaque(true);
    if (owner != nullptr)
        setLookAndFeel(&owner->getLookAndFeel());
    setSize(defaultWidth, defaultHeight);
    addToDesktop(juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton |
                 juce::ComponentPeer::windowIsResizable | juce::ComponentPeer::windowHasDropShadow);
    if (owner != nullptr)
    {
        // Marked as the owner's dialog first: the window manager may frame a dialog as it would
        // not frame a main window, and placing counts the frame.
        DialogHost::keepAbove(*this, *owner);
        DialogHost::placeOver(*this, *owner);
    }
    else
    {
        centreWithSize(defaultWidth, defaultHeight);
    }
    followOwner();
    setVisible(true);
}

DialogFrame::~DialogFrame()
{
    setLookAndFeel(nullptr);
}

juce::ResizableWindow* DialogFrame::getDialog() const
{
    for (auto* child : getChildren())
        if (auto* dialog = dynamic_cast<juce::ResizableWindow*>(child))
            return dialog;
    return nullptr;
}

float DialogFrame::getDesktopScaleFactor() const
{
    return scale;
}

void DialogFrame::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::AlertWindow::backgroundColourId));
}

void DialogFrame::resized()
{
    fitDialog();
}

void DialogFrame::childrenChanged()
{
    if (auto* dialog = getDialog())
    {
        // The frame is the window: the dialog's own resizing corner would only move it inside.
        dialog->setResizable(false, false);
        // JUCE picks the dialog's background before the dialog has a parent, from the default
        // look-and-feel; the frame's is the owner's.
        dialog->setBackgroundColour(findColour(juce::AlertWindow::backgroundColourId));
        // The file browser inside took its colours from the default look-and-feel when JUCE made
        // it; joining the frame does not tell it.
        dialog->sendLookAndFeelChange();
    }
    fitDialog();
}

void DialogFrame::childBoundsChanged(juce::Component*)
{
    fitDialog();
}

void DialogFrame::userTriedToCloseWindow()
{
    // As its Cancel button does: the chooser then reports no file.
    if (auto* dialog = getDialog())
        dialog->setVisible(false);
}

void DialogFrame::fitDialog()
{
    if (auto* dialog = getDialog())
        dialog->setBounds(getLocalBounds());
}
} // namespace tavir
