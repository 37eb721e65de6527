#include "DialogAlertWindow.h"

#include "DialogHost.h"

namespace tavir
{
DialogAlertWindow::DialogAlertWindow(const juce::String& title, const juce::String& message,
                                     juce::MessageBoxIconType icon, juce::Component* owner)
    : juce::AlertWindow(title, message, icon, owner), scale(DialogHost::desktopScaleFor(owner))
{
    // The base class put the window on the desktop before this class's scale applied: place it
    // again, then mark it before it is first shown, so that the window manager places it as a
    // dialog of the owner from the start.
    if (owner != nullptr)
    {
        DialogHost::placeOver(*this, *owner);
        DialogHost::keepAbove(*this, *owner);
    }
}

float DialogAlertWindow::getDesktopScaleFactor() const
{
    return scale;
}
} // namespace tavir
