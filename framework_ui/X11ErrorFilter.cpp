#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "X11ErrorFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace tavir
{
namespace
{
using ErrorHandler = int (*)(::Display*, XErrorEvent*);

// Read by the handler on whichever thread made the failing request.
std::atomic<ErrorHandler> previousHandler{nullptr};
std::atomic<::Display*> filteredDisplay{nullptr};
int numScopes = 0;
bool installed = false;

int filterErrors(::Display* display, XErrorEvent* event)
{
    if (display == filteredDisplay.load())
        return 0;
    if (const auto previous = previousHandler.load())
        return previous(display, event);
    return 0;
}

juce::X11Symbols* symbols()
{
    // Without a display JUCE has loaded no X functions, and there is nothing to filter.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return nullptr;
    return juce::X11Symbols::getInstance();
}
} // namespace

X11ErrorFilter::Scope::Scope()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (numScopes++ > 0)
        return;
    auto* x = symbols();
    if (x == nullptr)
        return;
    // JUCE opens a new connection when a plug-in is used again after its last instance closed.
    filteredDisplay = juce::XWindowSystem::getInstanceWithoutCreating()->getDisplay();
    if (installed)
        return;
    previousHandler = x->xSetErrorHandler(filterErrors);
    installed = true;
}

X11ErrorFilter::Scope::~Scope()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (--numScopes > 0 || !installed)
        return;
    auto* x = symbols();
    if (x == nullptr)
        return;
    // Xlib has no getter: swapping tells which handler is current, and puts a later one back.
    const auto current = x->xSetErrorHandler(previousHandler.load());
    if (current != filterErrors)
    {
        x->xSetErrorHandler(current);
        return;
    }
    installed = false;
}

bool X11ErrorFilter::isInstalled()
{
    return installed;
}
} // namespace tavir
