#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "X11Windows.h"

#include "X11ErrorFilter.h"

namespace tavir::X11Windows
{
namespace
{
// Host windows nest a few levels deep; a loop in a damaged tree must still end.
constexpr int kMaxDepth = 64;

bool hasWmState(::Display* display, juce::X11Symbols& x, ::Window window)
{
    const auto wmState = x.xInternAtom(display, "WM_STATE", True);
    if (wmState == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long numItems = 0, bytesLeft = 0;
    unsigned char* data = nullptr;
    const auto status = x.xGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &type,
                                             &format, &numItems, &bytesLeft, &data);
    if (data != nullptr)
        x.xFree(data);
    return status == Success && type != None;
}

::Window managedWindow(::Display* display, juce::X11Symbols& x, ::Window window)
{
    for (int depth = 0; window != 0 && depth < kMaxDepth; ++depth)
    {
        if (hasWmState(display, x, window))
            return window;
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;
        // Fails (and returns 0) when the window is gone: another client may destroy its windows
        // between two of our requests.
        if (x.xQueryTree(display, window, &root, &parent, &children, &numChildren) == 0)
            return 0;
        if (children != nullptr)
            x.xFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
    return 0;
}

::Display* displayOrNull()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

bool hasDisplay()
{
    const auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem != nullptr && windowSystem->getDisplay() != nullptr;
}

bool isViewable(juce::ComponentPeer& peer)
{
    auto* display = displayOrNull();
    if (display == nullptr)
        return false;
    const X11ErrorFilter::Scope goneWindowsAreNoError;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes{};
    return juce::X11Symbols::getInstance()->xGetWindowAttributes(
               display, reinterpret_cast<::Window>(peer.getNativeHandle()), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

juce::uint64 managedWindowOf(juce::ComponentPeer& peer)
{
    auto* display = displayOrNull();
    if (display == nullptr)
        return 0;
    const X11ErrorFilter::Scope goneWindowsAreNoError;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return managedWindow(display, *juce::X11Symbols::getInstance(),
                         reinterpret_cast<::Window>(peer.getNativeHandle()));
}

juce::Rectangle<int> screenAreaOf(juce::ComponentPeer& peer)
{
    auto* display = displayOrNull();
    if (display == nullptr)
        return {};
    const X11ErrorFilter::Scope goneWindowsAreNoError;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto& x = *juce::X11Symbols::getInstance();
    const auto window = reinterpret_cast<::Window>(peer.getNativeHandle());
    ::Window root = 0, child = 0;
    int left = 0, top = 0, screenX = 0, screenY = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (x.xGetGeometry(display, window, &root, &left, &top, &width, &height, &border, &depth) == 0 ||
        x.xTranslateCoordinates(display, window, root, 0, 0, &screenX, &screenY, &child) == 0)
        return {};
    return {screenX, screenY, static_cast<int>(width), static_cast<int>(height)};
}

void setTransientFor(juce::ComponentPeer& dialog, juce::ComponentPeer& owner)
{
    auto* display = displayOrNull();
    if (display == nullptr)
        return;
    const auto ownerWindow = static_cast<::Window>(managedWindowOf(owner));
    if (ownerWindow == 0)
        return;
    const X11ErrorFilter::Scope goneWindowsAreNoError;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto& x = *juce::X11Symbols::getInstance();
    x.xChangeProperty(display, reinterpret_cast<::Window>(dialog.getNativeHandle()), XA_WM_TRANSIENT_FOR,
                      XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&ownerWindow),
                      1);
    x.xFlush(display);
}
} // namespace tavir::X11Windows
