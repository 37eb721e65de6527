#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// The mouse buttons and modifier keys a press came with, as the event recorded them, with the
// buttons swapped for a left-handed user: what arrives as the right button acts as the left one,
// anything else acts as the right one.
//
// Controls read them from the event, never from ModifierKeys::getCurrentModifiersRealtime(). On
// X11, that call overwrites JUCE's record of the held buttons with the server's state of the
// moment and marks the record stale, and both break quick clicks (a touchpad tap, a flick, or
// `xdotool mousemove X Y click 1`, whose move, press and release arrive together):
// - by the time the control handles the press, the server has handled the release too, so the
//   live state shows no button: a right click read that way opened no menu;
// - under a window manager that holds each press with a grab while it focuses the window (openbox
//   in Ardour), JUCE re-reads the stale record on the next pointer move while the press is held,
//   and sends the control a press from that move; the control's own live read, made after the
//   window manager has passed the press on and the release has followed, cleared the record, so
//   the crossing event that ends the grab became a release and the real press a second press.
//   One tap on a preset arrow stepped two presets.
inline juce::ModifierKeys pressModifiers(const juce::MouseEvent& press, bool leftHanded)
{
    const auto mods = press.mods;
    if (!leftHanded)
        return mods;

    if (mods.isRightButtonDown())
        return mods.withoutFlags(juce::ModifierKeys::rightButtonModifier)
            .withFlags(juce::ModifierKeys::leftButtonModifier);
    return mods.withoutFlags(juce::ModifierKeys::leftButtonModifier)
        .withFlags(juce::ModifierKeys::rightButtonModifier);
}
} // namespace tavir
