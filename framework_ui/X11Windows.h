#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>
#include <vector>

namespace tavir
{
// The few window-manager hints JUCE does not set itself, written through JUCE's own X connection.
// Windows of other clients (the host's) can be destroyed at any moment: every request here runs
// under an X11ErrorFilter::Scope and gives up quietly on a window that is gone.
namespace X11Windows
{
// Whether JUCE has a connection to an X server, making it as JUCE's first window would where none
// exists yet. Where no server answered (DISPLAY unset, a render server, a command-line render),
// JUCE keeps a window system without a display for the rest of the process and any window it
// opened would crash it. Message thread.
bool hasDisplay();

// Whether peer's window is on the screen: mapped, and every window it sits in mapped too (a host
// shows the window it embeds an editor in some time after the editor has its own).
bool isViewable(juce::ComponentPeer& peer);

// The window the window manager manages for peer: the nearest ancestor (or the window itself)
// with WM_STATE, else the ancestor just below the root window; 0 where there is none or no X.
// For a plug-in's editor this is the host's window the editor sits in.
juce::uint64 managedWindowOf(juce::ComponentPeer& peer);

// Where peer's window is on the screen, in physical pixels, as the X server has it now (JUCE's
// own idea of an embedded window's position can lag behind the host's moves); empty if unknown.
juce::Rectangle<int> screenAreaOf(juce::ComponentPeer& peer);

// The frame the window manager puts around peer's top-level window (title bar and borders), in
// physical pixels, from _NET_FRAME_EXTENTS. Before the window is framed, the window manager is
// asked for it (_NET_REQUEST_FRAME_EXTENTS) where it says it answers, and its answer is waited for
// a moment. Nothing where the window manager does not tell.
std::optional<juce::BorderSize<int>> frameExtentsOf(juce::ComponentPeer& peer);

// The part of the screen that windows may cover, in physical pixels: the screen less the panels
// and docks that reserve a strip of it (_NET_WORKAREA of the current desktop). JUCE takes the
// whole screen for it on Linux. Empty where the window manager does not say.
juce::Rectangle<int> workArea();

// Marks dialog's window as transient for owner's managed window (WM_TRANSIENT_FOR), so that a
// window manager keeps it above that window, on its desktop, while both exist.
void setTransientFor(juce::ComponentPeer& dialog, juce::ComponentPeer& owner);

// Keeps peer's top-level window out of sight: withdrawn from the window manager, then inside
// holder, a window that is never mapped, where a map request (JUCE brings a modal window to the
// front whenever another one closes) shows nothing. Makes the holder when it is 0, and puts the
// window back into it when it has left (a new window of the peer's); returns the holder, 0 where
// there is no X. Waits a moment for the window manager to let go.
juce::uint64 keepOutOfSight(juce::ComponentPeer& peer, juce::uint64 holder);
// Puts peer's window (null: none) back on the root window where it was, unmapped, for the window
// manager to take as a new window once it is mapped, and destroys holder.
void bringBackIntoSight(juce::ComponentPeer* peer, juce::uint64 holder);

// The windows on the screen now that the window manager manages (the root's children where no
// window manager lists them), each with the process that says it made it (_NET_WM_PID), 0 where
// none does.
std::vector<std::pair<juce::uint64, int>> shownWindowsWithProcesses();
// Takes another client's window off the screen as that client would withdraw it, or maps it again
// for the window manager to take as a new window.
void setWithdrawn(juce::uint64 window, bool withdrawn);
} // namespace X11Windows
} // namespace tavir
