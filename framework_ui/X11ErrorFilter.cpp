#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "X11ErrorFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace tavir
{
namespace
{
using ErrorHandler = int (*)(::Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// Read by the handler on whichever thread made the failing request.
std::atomic<ErrorHandler> previousHandler{nullptr};
// Null while nothing is filtered: once JUCE closes its connection, the same address may be given
// to a connection of the host's.
std::atomic<::Display*> filteredDisplay{nullptr};

// Scopes come and go on the message thread, processors wherever the host makes them.
std::mutex stateLock;
int numScopes = 0;
// Whether filterErrors is in the process's chain of handlers (not necessarily at its head).
bool linked = false;
// A reference of our own to Xlib: JUCE drops its X functions with its window system, which can
// go before the last processor does, and the filter must still be taken out then.
void* xlib = nullptr;
SetErrorHandler setErrorHandler = nullptr;

int filterErrors(::Display* display, XErrorEvent* event)
{
    if (display == filteredDisplay.load())
        return 0;
    if (const auto previous = previousHandler.load())
        return previous(display, event);
    return 0;
}

::Display* juceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

bool openXlib()
{
    if (setErrorHandler != nullptr)
        return true;
    xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (xlib == nullptr)
        return false;
    setErrorHandler = reinterpret_cast<SetErrorHandler>(::dlsym(xlib, "XSetErrorHandler"));
    if (setErrorHandler != nullptr)
        return true;
    ::dlclose(xlib);
    xlib = nullptr;
    return false;
}

void closeXlib()
{
    setErrorHandler = nullptr;
    ::dlclose(xlib);
    xlib = nullptr;
}

// Filters JUCE's current connection (it opens a new one when the plug-in is used again after its
// last instance went), linking the filter in where it is not in the chain yet.
void arm()
{
    auto* display = juceDisplay();
    if (display == nullptr)
        return;
    filteredDisplay = display;
    if (linked || !openXlib())
        return;
    previousHandler = setErrorHandler(filterErrors);
    linked = true;
}

// Errors arrive asynchronously: those of requests already made reach a handler only when the
// connection is next read. Waiting for the server's answers to all of them lets them meet the
// filter. JUCE makes its X requests under the message manager's lock (its VST3 wrapper takes it on
// the host's thread too), so this takes it as well where it can be had. The message thread and a
// thread that holds the lock have it already. Where JUCE's message loop has stopped for good (a
// host removing the last instance, when JUCE shuts down and deletes what is left of the plug-in),
// the lock can never be granted and JUCE would ask for it for ever; nothing makes JUCE's requests
// any more then, and the X lock alone keeps the connection whole.
void waitForAnswersOnJuceConnection()
{
    auto* display = juceDisplay();
    if (display == nullptr || display != filteredDisplay.load())
        return;
    const juce::MessageManager::Lock messageLock;
    // Returns at once, without the lock, where the loop has stopped: its request cannot be posted.
    // The lock, when granted, is let go with messageLock.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        (void)messageLock.tryEnter();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xSync(display, False);
}

// A handler installed over the filter may pass errors on to it at any later time, and taking the
// filter out from under it would need that handler's cooperation. So the filter stays, passing
// every error on, and the module that holds its code is never unloaded.
void keepThisModuleLoaded()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&filterErrors), &info) != 0 && info.dli_fname != nullptr)
        ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

void unlink()
{
    filteredDisplay = nullptr;
    if (!linked)
        return;
    // Xlib has no getter: swapping tells which handler is current, and puts a later one back.
    const auto current = setErrorHandler(previousHandler.load());
    if (current == filterErrors)
    {
        linked = false;
        closeXlib();
        return;
    }
    setErrorHandler(current);
    keepThisModuleLoaded();
}
} // namespace

X11ErrorFilter::Scope::Scope()
{
    const std::lock_guard<std::mutex> lock(stateLock);
    ++numScopes;
    arm();
}

X11ErrorFilter::Scope::~Scope()
{
    {
        const std::lock_guard<std::mutex> lock(stateLock);
        if (numScopes > 1)
        {
            --numScopes;
            return;
        }
    }
    // Outside the state lock: the message thread may want it to open a Scope meanwhile.
    waitForAnswersOnJuceConnection();
    const std::lock_guard<std::mutex> lock(stateLock);
    if (--numScopes == 0)
        unlink();
}

bool X11ErrorFilter::isInstalled()
{
    const std::lock_guard<std::mutex> lock(stateLock);
    return linked && filteredDisplay.load() != nullptr;
}
} // namespace tavir
