#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

namespace plaudix::test
{
// JUCE looks some window-manager atoms up only if they exist and, on a virtual display without a
// window manager, then sets window properties with atom 0: the X error ends the process as soon as
// a window or question box opens. Creating the atoms (as a window manager would) before JUCE
// connects avoids that; the connection stays open because an X server that loses its last client
// forgets them. Header-only and free of JUCE, so the hosting test (its own JUCE build) and the
// fuzzers can share it.
inline bool internWindowManagerAtoms()
{
    if (std::getenv("DISPLAY") == nullptr)
        return false;

    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (xlib == nullptr)
        return false;

    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    const auto openDisplay = reinterpret_cast<OpenDisplay>(::dlsym(xlib, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<InternAtom>(::dlsym(xlib, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return false;

    static void* const display = openDisplay(nullptr);
    if (display == nullptr)
        return false;

    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
          "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        internAtom(display, name, 0);
    return true;
}
} // namespace plaudix::test
