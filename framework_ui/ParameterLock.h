#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// What knobs and buttons share about parameter locks: the lock menu's result ids and items, how
// it is shown, the action messages a control sends to its owner when a lock item is chosen, and
// the small padlock shown on a locked control.
namespace ParameterLock
{
enum ItemId
{
    lockId = 1,
    unlockId = 2,
    lockAllId = 3,
    unlockAllId = 4,
    editValueId = 8
};

// After "Lock" or "Unlock" changed one control's flags: the owner rebuilds its lock list.
inline constexpr const char* lockUpdateMessage = "LockParameterUpdate";
// "Lock All" and "Unlock All": the owner changes every control's flags itself.
inline constexpr const char* lockAllMessage = "LockParameterAll";
inline constexpr const char* unlockAllMessage = "unLockParameterAll";

// Adds "Lock" (when unlocked) or "Unlock" (when locked), each with the padlock icon of the
// present state in iconColour, then a separator, "Lock All" and "Unlock All".
void addMenuItems(juce::PopupMenu& menu, bool locked, juce::Colour iconColour);

// Options every control menu is shown with: at the mouse, for target, items 24 high.
juce::PopupMenu::Options optionsAtMouseFor(juce::Component& target);

// Shows menu asynchronously; callback runs with the result only while target still exists.
template <typename ComponentType>
void showMenuAsync(juce::PopupMenu& menu, ComponentType& target, void (*callback)(int, ComponentType*))
{
    menu.showMenuAsync(optionsAtMouseFor(target),
                       juce::ModalCallbackFunction::forComponent(callback, &target));
}

// The padlock image, decoded from the embedded resources.
juce::Image loadIconImage();

// Puts icon, hidden and letting clicks through, 2 pixels inside control's top-left corner at
// 13 x 13: on control's parent when it has one (so the icon is not clipped), else on control.
void attachIcon(juce::ImageComponent& icon, juce::Component& control, const juce::Image& image);
} // namespace ParameterLock
} // namespace tavir
