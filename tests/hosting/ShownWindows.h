#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The plug-in's windows as another X client sees them: the host cannot see the plug-in's own
// components, only the windows they open on the screen.

struct ShownWindow
{
    ::Window id = 0;
    juce::Rectangle<int> area;
};

// A top-level window shown under title, or none (id 0, an empty area) while none is.
inline ShownWindow shownWindowWithTitle(const char* title)
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    ShownWindow shown;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &numChildren) != 0)
    {
        for (unsigned int i = 0; i < numChildren && shown.id == 0; ++i)
        {
            // JUCE names its windows in UTF-8, which XFetchName does not read.
            XTextProperty name{};
            XWindowAttributes attributes{};
            if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr)
            {
                const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(name.value),
                                                         static_cast<int>(name.nitems));
                if (text == title && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable)
                    shown = {children[i], {attributes.x, attributes.y, attributes.width, attributes.height}};
                XFree(name.value);
            }
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return shown;
}

// The screen area of a top-level window shown under title, or an empty one while none is.
inline juce::Rectangle<int> shownWindowNamed(const char* title)
{
    return shownWindowWithTitle(title).area;
}
