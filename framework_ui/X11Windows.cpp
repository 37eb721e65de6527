#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "X11Windows.h"

#include "X11ErrorFilter.h"

#include <algorithm>
#include <vector>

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

// The window's parent, and its root in root; 0 when the window is gone: another client may
// destroy its windows between two of our requests.
::Window parentOf(::Display* display, juce::X11Symbols& x, ::Window window, ::Window& root)
{
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;
    if (x.xQueryTree(display, window, &root, &parent, &children, &numChildren) == 0)
        return 0;
    if (children != nullptr)
        x.xFree(children);
    return parent;
}

::Window managedWindow(::Display* display, juce::X11Symbols& x, ::Window window)
{
    for (int depth = 0; window != 0 && depth < kMaxDepth; ++depth)
    {
        if (hasWmState(display, x, window))
            return window;
        ::Window root = 0;
        const auto parent = parentOf(display, x, window, root);
        if (parent == 0)
            return 0;
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

// Unmaps window and tells the window manager, as a client withdraws its window (XWithdrawWindow):
// the window manager lets go of it. Under the X lock.
void withdrawFromWindowManager(::Display* display, juce::X11Symbols& x, ::Window window, ::Window root)
{
    x.xUnmapWindow(display, window);
    XEvent withdrawn{};
    withdrawn.xunmap.type = UnmapNotify;
    withdrawn.xunmap.event = root;
    withdrawn.xunmap.window = window;
    withdrawn.xunmap.from_configure = False;
    x.xSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &withdrawn);
}

// Waits for the window manager's answer to a request: until answered (asked under the X lock,
// after a round trip) holds, or a moment has passed; a busy window manager is not waited for
// long, as the plug-in's interface waits meanwhile. Whether it was answered.
template <typename Answered>
bool waitForWindowManager(::Display* display, juce::X11Symbols& x, Answered&& answered)
{
    constexpr double kAnswerWaitMs = 500.0;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + kAnswerWaitMs;
    for (;;)
    {
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            x.xSync(display, False);
            if (answered())
                return true;
        }
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::Thread::sleep(1);
    }
}

// The 32-bit items (CARDINAL, ATOM, WINDOW) of a window's property, at most maxItems; none where it
// is missing or of another kind.
std::vector<long> longsOf(::Display* display, juce::X11Symbols& x, ::Window window, const char* name,
                          Atom type, long maxItems)
{
    const auto property = x.xInternAtom(display, name, True);
    if (property == None)
        return {};
    Atom actualType = None;
    int format = 0;
    unsigned long numItems = 0, bytesLeft = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (x.xGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType, &format,
                             &numItems, &bytesLeft, &data) == Success &&
        data != nullptr && actualType == type && format == 32)
    {
        // Xlib hands 32-bit items over as longs.
        const auto* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + numItems);
    }
    if (data != nullptr)
        x.xFree(data);
    return items;
}

std::optional<juce::BorderSize<int>> frameExtentsProperty(::Display* display, juce::X11Symbols& x,
                                                          ::Window window)
{
    // Left, right, top, bottom.
    const auto extents = longsOf(display, x, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (extents.size() != 4)
        return std::nullopt;
    return juce::BorderSize<int>(static_cast<int>(extents[2]), static_cast<int>(extents[0]),
                                 static_cast<int>(extents[3]), static_cast<int>(extents[1]));
}

bool windowManagerSupports(::Display* display, juce::X11Symbols& x, const char* name)
{
    const auto atom = x.xInternAtom(display, name, True);
    if (atom == None)
        return false;
    constexpr long kMaxSupported = 1024;
    const auto supported =
        longsOf(display, x, x.xDefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM, kMaxSupported);
    return std::find(supported.begin(), supported.end(), static_cast<long>(atom)) != supported.end();
}

::Display* displayOrNull()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

// Runs request(display, x) on JUCE's connection under the X lock, errors about windows that have
// gone ignored; what it returns, or nothing where JUCE has no display.
template <typename Request> auto onDisplay(Request&& request)
{
    using Result = decltype(request(std::declval<::Display*>(), std::declval<juce::X11Symbols&>()));
    auto* display = displayOrNull();
    if (display == nullptr)
        return Result();
    const X11ErrorFilter::Scope goneWindowsAreNoError;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return request(display, *juce::X11Symbols::getInstance());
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

std::optional<juce::BorderSize<int>> frameExtentsOf(juce::ComponentPeer& peer)
{
    auto* display = displayOrNull();
    if (display == nullptr)
        return std::nullopt;
    const X11ErrorFilter::Scope goneWindowsAreNoError;
    auto& x = *juce::X11Symbols::getInstance();
    const auto window = reinterpret_cast<::Window>(peer.getNativeHandle());
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        if (auto known = frameExtentsProperty(display, x, window))
            return known;
        if (!windowManagerSupports(display, x, "_NET_REQUEST_FRAME_EXTENTS"))
            return std::nullopt;
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = x.xInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
        request.xclient.format = 32;
        x.xSendEvent(display, x.xDefaultRootWindow(display), False,
                     SubstructureRedirectMask | SubstructureNotifyMask, &request);
        x.xFlush(display);
    }
    // The window manager answers by setting the property, normally within a round trip or two.
    std::optional<juce::BorderSize<int>> answered;
    waitForWindowManager(display, x,
                         [&] { return (answered = frameExtentsProperty(display, x, window)).has_value(); });
    return answered;
}

juce::Rectangle<int> workArea()
{
    auto* display = displayOrNull();
    if (display == nullptr)
        return {};
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto& x = *juce::X11Symbols::getInstance();
    const auto root = x.xDefaultRootWindow(display);
    const auto current = longsOf(display, x, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, 1);
    const long desktop = current.empty() ? 0 : current[0];
    // x, y, width and height for each desktop in turn.
    constexpr long kMaxDesktops = 64;
    const auto areas = longsOf(display, x, root, "_NET_WORKAREA", XA_CARDINAL, 4 * kMaxDesktops);
    const auto first = static_cast<size_t>(4 * desktop);
    if (desktop < 0 || areas.size() < first + 4)
        return {};
    return {static_cast<int>(areas[first]), static_cast<int>(areas[first + 1]),
            static_cast<int>(areas[first + 2]), static_cast<int>(areas[first + 3])};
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

juce::uint64 keepOutOfSight(juce::ComponentPeer& peer, juce::uint64 holder)
{
    auto* display = displayOrNull();
    if (display == nullptr)
        return holder;
    const X11ErrorFilter::Scope goneWindowsAreNoError;
    auto& x = *juce::X11Symbols::getInstance();
    const auto window = reinterpret_cast<::Window>(peer.getNativeHandle());
    ::Window root = 0;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto parent = parentOf(display, x, window, root);
        if (parent == 0 || (holder != 0 && parent == static_cast<::Window>(holder)))
            return holder;
        // Withdrawn first: the window manager lets go of the window and puts it back on the root.
        // Taken out of the window manager's frame instead, the window could be put back on the
        // root by it, mapped, and show there.
        if (parent != root)
            withdrawFromWindowManager(display, x, window, root);
    }
    waitForWindowManager(display, x,
                         [&]
                         {
                             const auto parent = parentOf(display, x, window, root);
                             return parent == 0 || parent == root;
                         });

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (holder == 0)
    {
        // At the root's origin, so that the window keeps its screen position inside it and JUCE's
        // idea of where the window is stays true. Never managed, should anything map it.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        holder = x.xCreateWindow(display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, nullptr,
                                 CWOverrideRedirect, &attributes);
    }
    int screenX = 0, screenY = 0;
    ::Window child = 0;
    x.xTranslateCoordinates(display, window, root, 0, 0, &screenX, &screenY, &child);
    x.xReparentWindow(display, window, static_cast<::Window>(holder), screenX, screenY);
    x.xFlush(display);
    return holder;
}

void bringBackIntoSight(juce::ComponentPeer* peer, juce::uint64 holder)
{
    if (holder == 0)
        return;
    onDisplay(
        [peer, holder](::Display* display, juce::X11Symbols& x)
        {
            if (peer != nullptr)
            {
                const auto window = reinterpret_cast<::Window>(peer->getNativeHandle());
                ::Window root = 0, child = 0;
                int left = 0, top = 0, screenX = 0, screenY = 0;
                unsigned int width = 0, height = 0, border = 0, depth = 0;
                if (x.xGetGeometry(display, window, &root, &left, &top, &width, &height, &border, &depth) !=
                        0 &&
                    x.xTranslateCoordinates(display, window, root, 0, 0, &screenX, &screenY, &child) != 0)
                {
                    // Unmapped first: a window mapped straight onto the root would show without the
                    // window manager, which takes a window when it is mapped.
                    x.xUnmapWindow(display, window);
                    x.xReparentWindow(display, window, root, screenX, screenY);
                }
            }
            x.xDestroyWindow(display, static_cast<::Window>(holder));
            x.xFlush(display);
        });
}

std::vector<std::pair<juce::uint64, int>> shownWindowsWithProcesses()
{
    return onDisplay(
        [](::Display* display, juce::X11Symbols& x)
        {
            const auto root = x.xDefaultRootWindow(display);
            constexpr long kMaxWindows = 4096;
            auto windows = longsOf(display, x, root, "_NET_CLIENT_LIST", XA_WINDOW, kMaxWindows);
            if (windows.empty())
            {
                // No window manager that lists its windows: the top-level windows are the root's
                // children.
                ::Window rootReturned = 0, parent = 0;
                ::Window* children = nullptr;
                unsigned int numChildren = 0;
                if (x.xQueryTree(display, root, &rootReturned, &parent, &children, &numChildren) != 0 &&
                    children != nullptr)
                {
                    windows.assign(children, children + numChildren);
                    x.xFree(children);
                }
            }
            std::vector<std::pair<juce::uint64, int>> shown;
            for (const auto item : windows)
            {
                const auto window = static_cast<::Window>(item);
                XWindowAttributes attributes{};
                if (x.xGetWindowAttributes(display, window, &attributes) == 0 ||
                    attributes.map_state != IsViewable)
                    continue;
                const auto process = longsOf(display, x, window, "_NET_WM_PID", XA_CARDINAL, 1);
                shown.emplace_back(window, process.empty() ? 0 : static_cast<int>(process[0]));
            }
            return shown;
        });
}

void setWithdrawn(juce::uint64 window, bool withdrawn)
{
    onDisplay(
        [window, withdrawn](::Display* display, juce::X11Symbols& x)
        {
            if (withdrawn)
                withdrawFromWindowManager(display, x, static_cast<::Window>(window),
                                          x.xDefaultRootWindow(display));
            else
                x.xMapWindow(display, static_cast<::Window>(window));
            x.xFlush(display);
        });
}
} // namespace tavir::X11Windows
