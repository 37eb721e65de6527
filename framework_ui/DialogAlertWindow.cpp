#include "DialogAlertWindow.h"

#include "DialogHost.h"

namespace tavir
{
DialogAlertWindow::DialogAlertWindow(const juce::String& title, const juce::String& message,
                                     juce::MessageBoxIconType icon, juce::Component* ownerToUse)
    : juce::AlertWindow(title, message, icon, ownerToUse), OwnedDialog(*this, ownerToUse),
      scale(DialogHost::desktopScaleFor(ownerToUse))
{
    // Marked before it is first shown, so that the window manager treats it as a dialog of the
    // owner's window from the start.
    if (owner != nullptr)
    {
        DialogHost::keepAbove(*this, *owner);
        owner->addComponentListener(this);
    }
    followOwner();
}

DialogAlertWindow::~DialogAlertWindow()
{
    if (owner != nullptr)
        owner->removeComponentListener(this);
}

void DialogAlertWindow::componentBeingDeleted(juce::Component& component)
{
    // JUCE shows every alert asynchronously (modal loops are off here) and leaves it to its modal
    // manager, which answers one deleted under it as dismissed, 0, a moment later.
    if (&component == owner.getComponent())
        delete this;
}

void DialogAlertWindow::visibilityChanged()
{
    juce::AlertWindow::visibilityChanged();
    // JUCE centres the alert as its buttons and text arrive, from where it believes the owner is;
    // an editor embedded in a host's window may have moved with the host since.
    if (isVisible() && owner != nullptr && !isOutOfSight())
        DialogHost::placeOver(*this, *owner);
}

bool DialogAlertWindow::canModalEventBeSentToComponent(const juce::Component* target)
{
    // Out of sight, it would hold every other editor of the plug-in's without a word: they take
    // their clicks and keys until it is back.
    return isOutOfSight() || juce::AlertWindow::canModalEventBeSentToComponent(target);
}

float DialogAlertWindow::getDesktopScaleFactor() const
{
    return scale;
}
} // namespace tavir
