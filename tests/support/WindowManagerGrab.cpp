/*
 * Acts as a click-to-focus window manager for tap tests. WindowManagerGrab opens its own X
 * connection and grabs every button on the root window synchronously, which freezes the pointer at
 * each press until passPressOn replays it to the window underneath. tap either clicks straight or
 * wraps the click in such a grab. A mouse listener on the target replays the press as soon as the
 * target hears of the pointer's move. The destructor releases any held press before it ungrabs and
 * closes, so the pointer is not left frozen.
 */
#include "WindowManagerGrab.h"

#include <X11/Xlib.h>

namespace plaudix::test
{
namespace
{
Display* asDisplay(void* d)
{
    return static_cast<Display*>(d);
}

class PassOnWhenEntered : public juce::MouseListener
{
public:
    explicit PassOnWhenEntered(WindowManagerGrab& g) : grab(g) {}
    void mouseEnter(const juce::MouseEvent&) override { grab.passPressOn(); }

private:
    WindowManagerGrab& grab;
};
} // namespace

WindowManagerGrab::WindowManagerGrab()
{
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return;
    // Sync pointer mode freezes the pointer at each press; async keyboard mode lets keys keep
    // flowing.
    XGrabButton(d, AnyButton, AnyModifier, DefaultRootWindow(d), False, ButtonPressMask | ButtonReleaseMask,
                GrabModeSync, GrabModeAsync, None, None);
    // The grab must be in place on the server before any click is sent, or the press would escape
    // it.
    XSync(d, False);
    display = d;
}

WindowManagerGrab::~WindowManagerGrab()
{
    if (display == nullptr)
        return;
    passPressOn();
    XUngrabButton(asDisplay(display), AnyButton, AnyModifier, DefaultRootWindow(asDisplay(display)));
    XCloseDisplay(asDisplay(display));
}

void WindowManagerGrab::passPressOn()
{
    if (display == nullptr)
        return;
    // ReplayPointer resends the frozen press as if there were no grab and thaws the pointer. When
    // nothing is frozen it has no effect.
    XAllowEvents(asDisplay(display), ReplayPointer, CurrentTime);
    XSync(asDisplay(display), False);
}

const char* describe(TapArrival arrival)
{
    return arrival == TapArrival::straight ? "straight" : "held by the window manager";
}

void tap(XTestInput& input, TapArrival arrival, juce::Component& target, juce::Point<int> localPosition,
         XTestInput::Button button, juce::ModifierKeys mods)
{
    if (arrival == TapArrival::straight)
    {
        input.instantClick(target, localPosition, button, mods);
        return;
    }

    WindowManagerGrab windowManager;
    PassOnWhenEntered passOn(windowManager);
    target.addMouseListener(&passOn, false);
    (void)juce::ModifierKeys::getCurrentModifiersRealtime();
    input.instantClick(target, localPosition, button, mods);
    // In case the target never heard of the move.
    windowManager.passPressOn();
    input.sync();
    target.removeMouseListener(&passOn);
}
} // namespace plaudix::test
