#pragma once

namespace tavir
{
// Keeps X errors on the plug-in's own X connection away from the host's error handler.
//
// A plug-in's JUCE opens its own connection to the X server but installs no error handler there;
// the process has one, the host's, and a GTK host ends the process on any X error it did not ask
// to ignore. JUCE makes requests on windows it does not own (the window that has the focus, its
// ancestors, the host's windows our editor sits in), and such a window can be destroyed by its
// owner between two requests: BadWindow on X_QueryTree then ends the host. JUCE's VST3 wrapper
// also destroys its own window after the editor has gone, and the host may have destroyed it
// already. While a Scope exists, errors on JUCE's connection are ignored (as JUCE does in a
// stand-alone program) and every other error still reaches the handler that was there before.
//
// Every processor holds a Scope, so the filter covers the whole life of the plug-in's windows;
// editors, dialogs and window requests hold their own, which install the filter where the
// processors found no X connection yet.
class X11ErrorFilter
{
public:
    // Each Scope installs the filter if it is not installed yet and JUCE has a connection (a Scope
    // that finds none leaves it to the next). The last Scope to go waits for the X server's
    // answers to every request made so far, then takes the filter out. Where another handler has
    // been installed over it meanwhile (one that may pass errors on to it), the filter stays in the
    // chain passing every error on, and this module stays loaded so that the chain never leads
    // into unmapped code.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Whether errors on JUCE's connection are kept from the process's handler now.
    static bool isInstalled();
};
} // namespace tavir
