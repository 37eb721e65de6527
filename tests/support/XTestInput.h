#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace plaudix::test
{
// Real pointer and key input through the X server's test extension. The events go through the
// server exactly as a person's would: JUCE receives them on its own connection, and
// juce::ModifierKeys::getCurrentModifiersRealtime() (which asks the server for the pointer's
// button state) sees a held right button or modifier, which no direct method call can fake.
//
// Pointer and focus are shared by everything on a display, so tests that use this run on a
// virtual display of their own (plaudix_add_test(... OWN_DISPLAY)). Everything here runs on the
// message thread; each call waits until JUCE has taken the events in.
class XTestInput
{
public:
    enum Button
    {
        left = 1,
        middle = 2,
        right = 3
    };

    XTestInput();
    ~XTestInput();

    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    // False when there is no display or the server lacks the extension.
    bool isAvailable() const { return display != nullptr; }

    // Puts a component on the desktop as a borderless window at topLeft (screen pixels) and waits
    // until the server shows it.
    bool showOnDesktop(juce::Component& component, juce::Point<int> topLeft = {40, 40});
    // Waits until the server shows the window a component is on (a dialog JUCE put on the desktop
    // itself): only then do clicks at its place reach it.
    bool waitUntilViewable(juce::Component& component, int timeoutMs = 5000);

    void moveTo(juce::Point<int> screenPosition);
    void moveTo(juce::Component& component, juce::Point<int> localPosition);

    void pressButton(Button button);
    void releaseButton(Button button);

    // Holds the keyboard modifiers of mods (shift, ctrl, alt) while it lives.
    class ScopedModifiers
    {
    public:
        ScopedModifiers(XTestInput& input, juce::ModifierKeys mods);
        ~ScopedModifiers();

        ScopedModifiers(const ScopedModifiers&) = delete;
        ScopedModifiers& operator=(const ScopedModifiers&) = delete;

    private:
        XTestInput& input;
        juce::ModifierKeys mods;
    };

    // Move, press and release, with mods held around the click.
    void click(juce::Component& component, juce::Point<int> localPosition, Button button = left,
               juce::ModifierKeys mods = {});
    void doubleClick(juce::Component& component, juce::Point<int> localPosition);
    // Move, press and release sent with no wait between them, as a touchpad tap, a flick or
    // `xdotool mousemove X Y click 1` sends them: by the time JUCE takes the press in, the server
    // has handled the release too.
    void instantClick(juce::Component& component, juce::Point<int> localPosition, Button button = left,
                      juce::ModifierKeys mods = {});

    // Press at from, move to to in steps, release there.
    void drag(juce::Component& component, juce::Point<int> from, juce::Point<int> to, int steps = 8,
              Button button = left, juce::ModifierKeys mods = {});

    // Wheel notches over a point: positive turns up (away from the user) or right.
    void wheel(juce::Component& component, juce::Point<int> localPosition, int verticalNotches,
               int horizontalNotches = 0);

    // Key presses by X key symbol (XK_Return, XK_Escape, XK_Left, 'a', ...). The pointer decides
    // which window receives them when no window has taken the focus, so move it over the target
    // first.
    void pressKey(unsigned long keySym);
    void releaseKey(unsigned long keySym);
    void tapKey(unsigned long keySym, juce::ModifierKeys mods = {});
    void typeText(const juce::String& asciiText);

    // Waits until the server has handled everything sent and JUCE has dispatched the results.
    void sync();

    // The screen as a person sees it over area (screen pixels, clipped to the screen): every
    // client's windows, a window manager's decorations included.
    juce::Image screenshot(juce::Rectangle<int> area) const;

private:
    void sendButton(int xButton, bool press);
    void sendKey(unsigned long keySym, bool press);
    void setModifiers(juce::ModifierKeys mods, bool press);

    void* display = nullptr;
};
} // namespace plaudix::test
