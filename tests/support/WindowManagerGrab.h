#pragma once

#include "XTestInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace plaudix::test
{
// Stands in for a window manager that focuses a window on click, as openbox does around a host's
// plug-in window: while it lives, a connection of its own holds every button press on the display
// with a synchronous grab on the root window. The pointer freezes with the button down (the
// server's button state says "held" even when the release was sent with the press) until the
// press is passed on to the window under the pointer, which first sees the grab begin and end as
// crossing events. A real window manager passes the press on a moment later, at no fixed point of
// the plug-in's event handling; this one does it when the test says.
class WindowManagerGrab
{
public:
    WindowManagerGrab();
    ~WindowManagerGrab();

    WindowManagerGrab(const WindowManagerGrab&) = delete;
    WindowManagerGrab& operator=(const WindowManagerGrab&) = delete;

    // Passes a held press on and lets the pointer go; nothing happens when no press is held.
    void passPressOn();

private:
    void* display = nullptr;
};

// The ways the events of a tap (XTestInput::instantClick) reach JUCE.
enum class TapArrival
{
    // As the server took them in.
    straight,
    // Held by a WindowManagerGrab and passed on at the worst moment seen in a host: after JUCE has
    // read the button state for the tap's move, before the target handles a press. JUCE's record
    // of the buttons is made stale first, as any live read of them leaves it (its pop-up menus
    // read them while open).
    heldByWindowManager
};
constexpr TapArrival tapArrivals[] = {TapArrival::straight, TapArrival::heldByWindowManager};
const char* describe(TapArrival arrival);

// A tap on target at localPosition. The pointer must rest on another component of the target's
// window, so that the tap's move reaches JUCE as a move within its window and the target hears
// of it (mouseEnter) before anything else.
void tap(XTestInput& input, TapArrival arrival, juce::Component& target, juce::Point<int> localPosition,
         XTestInput::Button button = XTestInput::left, juce::ModifierKeys mods = {});
} // namespace plaudix::test
