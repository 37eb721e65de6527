#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// What every dialog window of the plug-in's (DialogFrame, DialogAlertWindow) has: the component
// it belongs to, and its going and coming with that component's window. A host may close its
// plug-in window by hiding it rather than by removing the editor (Ardour and Carla do), and a
// dialog over the editor then goes with it, unanswered, and comes back over the editor, still
// waiting for its answer, when the host shows the window again. Its window is kept out of sight
// (X11Windows::keepOutOfSight) rather than hidden: JUCE ends a modal dialog that is hidden as
// Cancel, and maps one again whenever another modal window of the plug-in closes.
class OwnedDialog
{
public:
    // The component the dialog belongs to; null once it has gone.
    juce::Component* getOwner() const { return owner.getComponent(); }
    // Whether the dialog is out of sight with its owner's window.
    bool isOutOfSight() const { return holder != 0; }
    // Takes the dialog out of sight while its owner's window is off the screen, or brings it back
    // over its owner, placed as when it opened, once the owner's window has been on the screen in
    // the same place at two calls in a row (DialogHost::hasStayedPut). A dialog over another
    // dialog comes back once that one is back. Also once the dialog's window exists and before it
    // is first shown: a dialog that opens while its owner's window is hidden (a message of an
    // export that ended meanwhile) opens out of sight.
    void followOwner();

protected:
    // dialogToUse: this dialog's own desktop component.
    OwnedDialog(juce::Component& dialogToUse, juce::Component* ownerToUse);
    ~OwnedDialog();
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;

    const juce::Component::SafePointer<juce::Component> owner;

private:
    juce::Component& dialogComponent;
    // The window the dialog's window is kept in while out of sight; 0 while it is not.
    juce::uint64 holder = 0;
    // Where the owner's window was on the screen at the last call, while out of sight.
    juce::Rectangle<int> ownerAreaSeen;
};
} // namespace tavir
