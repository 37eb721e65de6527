/*
 * Drives real pointer and keyboard input through the X test extension, on a connection separate
 * from JUCE's. Each public action sends fake events and then calls sync, which waits for a server
 * round trip and for a marker posted to the message queue, so JUCE has dispatched the results
 * before the call returns. A null display means there is no server or no extension, and
 * isAvailable reports it. ScopedModifiers holds modifiers as real key presses around clicks, and
 * the destructor releases buttons and modifiers so that what one test held does not reach the
 * next.
 */
#include "XTestInput.h"

#include "MessagePump.h"

#include <atomic>
#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace plaudix::test
{
namespace
{
Display* asDisplay(void* d)
{
    return static_cast<Display*>(d);
}

// X numbers the vertical wheel as buttons 4 and 5 and the horizontal one as 6 and 7; one press and
// release makes one notch.
constexpr int wheelUpButton = 4;
constexpr int wheelDownButton = 5;
constexpr int wheelLeftButton = 6;
constexpr int wheelRightButton = 7;
// Longer than JUCE's gap between two clicks that still count as one double click is short.
constexpr int doubleClickGapMs = 60;
// What the event handlers post after the events themselves is given this long to run.
constexpr int settleMs = 15;
} // namespace

XTestInput::XTestInput()
{
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // A connection without the extension cannot send fake events, so it is closed and display
    // stays null.
    if (!XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay(d);
        return;
    }
    display = d;
}

XTestInput::~XTestInput()
{
    if (display == nullptr)
        return;

    // Nothing a failed test left held may leak into the next test on this display.
    for (const int button : {left, middle, right})
        XTestFakeButtonEvent(asDisplay(display), unsigned(button), False, CurrentTime);
    // All three modifier keys are released, whether or not a test held them.
    setModifiers(juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
                                    juce::ModifierKeys::altModifier),
                 false);
    // Flushes the releases to the server before the connection closes.
    XSync(asDisplay(display), False);
    XCloseDisplay(asDisplay(display));
}

bool XTestInput::showOnDesktop(juce::Component& component, juce::Point<int> topLeft)
{
    component.setTopLeftPosition(topLeft);
    component.addToDesktop(0);
    component.setVisible(true);
    component.toFront(true);
    // addToDesktop only asks for a window, and clicks miss it until the server has actually mapped
    // it.
    return waitUntilViewable(component);
}

bool XTestInput::waitUntilViewable(juce::Component& component, int timeoutMs)
{
    auto* peer = component.getPeer();
    if (peer == nullptr || display == nullptr)
        return false;

    // On X the peer's native handle is the window id, so this connection can query its attributes.
    const auto window =
        static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
    // Polls the map state while pumping messages, so JUCE can handle its own map and expose events
    // in the meantime.
    const bool viewable = pumpMessagesUntil(
        [&]
        {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(asDisplay(display), window, &attributes) != 0 &&
                   attributes.map_state == IsViewable;
        },
        timeoutMs);
    sync();
    // Both the server and JUCE must agree that the window shows.
    return viewable && component.isShowing();
}

void XTestInput::moveTo(juce::Point<int> screenPosition)
{
    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent(asDisplay(display), -1, screenPosition.x, screenPosition.y, CurrentTime);
    sync();
}

void XTestInput::moveTo(juce::Component& component, juce::Point<int> localPosition)
{
    moveTo(component.localPointToGlobal(localPosition));
}

void XTestInput::pressButton(Button button)
{
    sendButton(button, true);
    sync();
}

void XTestInput::releaseButton(Button button)
{
    sendButton(button, false);
    sync();
}

XTestInput::ScopedModifiers::ScopedModifiers(XTestInput& i, juce::ModifierKeys m) : input(i), mods(m)
{
    input.setModifiers(mods, true);
    input.sync();
}

XTestInput::ScopedModifiers::~ScopedModifiers()
{
    input.setModifiers(mods, false);
    input.sync();
}

void XTestInput::click(juce::Component& component, juce::Point<int> localPosition, Button button,
                       juce::ModifierKeys mods)
{
    moveTo(component, localPosition);
    // The modifiers go down after the move and come back up after the release, when held goes out
    // of scope.
    ScopedModifiers held(*this, mods);
    pressButton(button);
    releaseButton(button);
}

void XTestInput::doubleClick(juce::Component& component, juce::Point<int> localPosition)
{
    moveTo(component, localPosition);
    // XSync only flushes and pumps no messages, so the gap between the two clicks is just the 60
    // ms sleep.
    sendButton(left, true);
    sendButton(left, false);
    XSync(asDisplay(display), False);
    juce::Thread::sleep(doubleClickGapMs);
    sendButton(left, true);
    sendButton(left, false);
    sync();
}

void XTestInput::instantClick(juce::Component& component, juce::Point<int> localPosition, Button button,
                              juce::ModifierKeys mods)
{
    ScopedModifiers held(*this, mods);
    const auto at = component.localPointToGlobal(localPosition);
    // No sync between the motion, press and release: they reach the server together, so the
    // release is already handled when JUCE reads the press.
    XTestFakeMotionEvent(asDisplay(display), -1, at.x, at.y, CurrentTime);
    sendButton(button, true);
    sendButton(button, false);
    sync();
}

void XTestInput::drag(juce::Component& component, juce::Point<int> from, juce::Point<int> to, int steps,
                      Button button, juce::ModifierKeys mods)
{
    moveTo(component, from);
    ScopedModifiers held(*this, mods);
    pressButton(button);
    // At least one step, so a steps of 0 still moves to the end. For example, from (0,0) to
    // (80,40) in 8 steps moves by (10,5) each time, and the last step lands exactly on to.
    steps = juce::jmax(1, steps);
    for (int i = 1; i <= steps; ++i)
        moveTo(component, from + (to - from) * i / steps);
    releaseButton(button);
}

void XTestInput::wheel(juce::Component& component, juce::Point<int> localPosition, int verticalNotches,
                       int horizontalNotches)
{
    moveTo(component, localPosition);
    // A positive count presses the first button of the pair and a negative count the second,
    // |notches| times each; 0 sends nothing.
    const auto turn = [this](int notches, int positiveButton, int negativeButton)
    {
        for (int i = 0; i < std::abs(notches); ++i)
        {
            sendButton(notches > 0 ? positiveButton : negativeButton, true);
            sendButton(notches > 0 ? positiveButton : negativeButton, false);
        }
    };
    turn(verticalNotches, wheelUpButton, wheelDownButton);
    turn(horizontalNotches, wheelRightButton, wheelLeftButton);
    sync();
}

void XTestInput::pressKey(unsigned long keySym)
{
    sendKey(keySym, true);
    sync();
}

void XTestInput::releaseKey(unsigned long keySym)
{
    sendKey(keySym, false);
    sync();
}

void XTestInput::tapKey(unsigned long keySym, juce::ModifierKeys mods)
{
    ScopedModifiers held(*this, mods);
    sendKey(keySym, true);
    sendKey(keySym, false);
    sync();
}

void XTestInput::typeText(const juce::String& asciiText)
{
    for (auto c : asciiText)
    {
        // Shift is held only around upper-case letters.
        const bool upper = juce::CharacterFunctions::isUpperCase(c);
        if (upper)
            sendKey(XK_Shift_L, true);
        // Latin-1 key symbols equal their character codes.
        sendKey(static_cast<unsigned long>(c), true);
        sendKey(static_cast<unsigned long>(c), false);
        if (upper)
            sendKey(XK_Shift_L, false);
    }
    sync();
}

void XTestInput::sync()
{
    // Once the server has answered a round trip, it has handled every event sent before it and
    // queued the results for JUCE's connection. JUCE reads its connection whenever it dispatches, so
    // a message posted now runs no earlier than the round of dispatching that takes those events
    // in; the short tail lets what the handlers post in turn run too. Waiting for a quiet queue
    // instead never ends while a window is on screen: JUCE repaints and polls the mouse on timers.
    if (display != nullptr)
        XSync(asDisplay(display), False);

    // The marker is shared and atomic, so the callback can still set it safely if the wait gives
    // up after 5 seconds and this frame has returned.
    auto marker = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([marker] { marker->store(true); });
    pumpMessagesUntil([&] { return marker->load(); }, 5000);
    // The tail gives what the handlers post in turn time to run.
    pumpMessagesFor(settleMs);
}

void XTestInput::sendButton(int xButton, bool press)
{
    XTestFakeButtonEvent(asDisplay(display), unsigned(xButton), press ? True : False, CurrentTime);
}

void XTestInput::sendKey(unsigned long keySym, bool press)
{
    // A key symbol with no key on the current keyboard map gives keycode 0, and then nothing is
    // sent.
    const KeyCode code = XKeysymToKeycode(asDisplay(display), keySym);
    if (code != 0)
        XTestFakeKeyEvent(asDisplay(display), code, press ? True : False, CurrentTime);
}

void XTestInput::setModifiers(juce::ModifierKeys mods, bool press)
{
    if (mods.isShiftDown())
        sendKey(XK_Shift_L, press);
    if (mods.isCtrlDown())
        sendKey(XK_Control_L, press);
    if (mods.isAltDown())
        sendKey(XK_Alt_L, press);
}
juce::Image XTestInput::screenshot(juce::Rectangle<int> area) const
{
    auto* d = asDisplay(display);
    // Clipped to the default screen, so XGetImage is never asked for pixels outside the root
    // window. An empty area returns a 1-by-1 image, cleared to black.
    area =
        area.getIntersection({0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))});
    juce::Image image(juce::Image::RGB, juce::jmax(1, area.getWidth()), juce::jmax(1, area.getHeight()),
                      true);
    if (area.isEmpty())
        return image;
    auto* xImage = XGetImage(d, DefaultRootWindow(d), area.getX(), area.getY(),
                             static_cast<unsigned int>(area.getWidth()),
                             static_cast<unsigned int>(area.getHeight()), AllPlanes, ZPixmap);
    if (xImage == nullptr)
        return image;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint32>(0xFF000000 | XGetPixel(xImage, x, y))));
    XDestroyImage(xImage);
    return image;
}
} // namespace plaudix::test
