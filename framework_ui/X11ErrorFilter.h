#pragma once

namespace tavir
{
// Keeps X errors on the plug-in's own X connection away from the host's error handler.
//
// A plug-in's JUCE opens its own connection to the X server but installs no error handler there;
// the process has one, the host's, and a GTK host ends the process on any X error it did not ask
// to ignore. JUCE makes requests on windows it does not own (the window that has the focus, its
// ancestors, the host's windows our editor sits in), and such a window can be destroyed by its
// owner between two requests: BadWindow on X_QueryTree then ends the host. While a Scope exists,
// errors on JUCE's connection are ignored (as JUCE does in a stand-alone program) and every other
// error still reaches the handler that was there before.
class X11ErrorFilter
{
public:
    // Installs the filter with the first Scope and takes it out with the last, where no other
    // handler has been installed over it meanwhile (one that might still pass errors on to it).
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Whether the filter is the process's X error handler now.
    static bool isInstalled();
};
} // namespace tavir
