#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace plaudix::test
{
// Open popup menus as a user meets them: the menu windows shown inside a component (the framework's
// look-and-feel opens a control's menus inside its window), and an item of one by the text it
// shows, so that a test says "Window Size" rather than "the fourteenth child".

// The menu windows shown inside parent, in the order they opened (a sub-menu after its menu).
inline juce::Array<juce::Component*> menuWindowsIn(const juce::Component& parent)
{
    juce::Array<juce::Component*> windows;
    for (auto* child : parent.getChildren())
        if (child->getName() == "menu" && child->isShowing())
            windows.add(child);
    return windows;
}

// The item of a shown menu window that reads text, or null. JUCE's item components have no name
// of their own; each gives its item's text as its accessible title, as a screen reader reads it.
inline juce::Component* menuItemIn(const juce::Component& menuWindow, const juce::String& text)
{
    for (auto* item : menuWindow.getChildren())
        if (auto* handler = item->getAccessibilityHandler();
            handler != nullptr && handler->getTitle() == text)
            return item;
    return nullptr;
}

// JUCE's menus take no click in their first 250 ms, so that the release of the press that opened
// a menu chooses nothing from it: a click on an item must come later, as a person's hand does.
constexpr juce::uint32 kMenuIgnoresClicksMs = 250;

// When a menu window was seen open: it opened no later than this.
inline juce::uint32 menuSeenOpenNow()
{
    return juce::Time::getMillisecondCounter();
}

// Runs messages until a menu seen open at seenOpen takes clicks (JUCE's own clock).
inline void waitUntilMenuTakesClicks(juce::uint32 seenOpen)
{
    pumpMessagesUntil([seenOpen]
                      { return juce::Time::getMillisecondCounter() > seenOpen + kMenuIgnoresClicksMs; },
                      static_cast<int>(kMenuIgnoresClicksMs) * 4);
}
} // namespace plaudix::test
