#pragma once

#include "MessagePump.h"
#include "Recorders.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace framework_ui_test
{
// A menu as one line: "id text" items (with "(icon)", "(ticked)", "(off)" marks), "---" for
// separators and "text > [...]" for sub-menus.
inline juce::String describeMenu(const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            parts.add("---");
            continue;
        }

        juce::String part = item.subMenu != nullptr ? item.text + " > [" + describeMenu(*item.subMenu) + "]"
                                                    : juce::String(item.itemID) + " " + item.text;
        if (item.image != nullptr)
            part << " (icon)";
        if (item.isTicked)
            part << " (ticked)";
        if (!item.isEnabled)
            part << " (off)";
        parts.add(part);
    }
    return parts.joinIntoString(" | ");
}

// Stands in for the main window: the dark panel the controls' artwork is drawn for. Hosts the
// controls and what they put on their owner (bubble, edit box, lock icons, menus).
class Backdrop : public juce::Component
{
public:
    static constexpr juce::uint32 panelColour = 0xFF1D1F23;
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(panelColour)); }
};

// The two flat images of test buttons, told apart by their colour.
inline const juce::Colour kNormalColour(0xFF2060A0);
inline const juce::Colour kDownColour(0xFFE08020);

// Counts the clicks a button reports to its listeners.
class ClickCounter : public juce::Button::Listener
{
public:
    void buttonClicked(juce::Button*) override { ++clicks; }
    int clicks = 0;
};

// An image of one flat colour, for controls whose pixels a test reads back.
inline juce::Image solidImage(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics(image).fillAll(colour);
    return image;
}

inline juce::Image loadImageResource(const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}

// The messages a recorder should hold: the one given, or none for nullptr.
inline juce::StringArray messagesOrNone(const char* message)
{
    return message != nullptr ? juce::StringArray(message) : juce::StringArray();
}

// A locked control shows its lock icon exactly while it is visible itself.
template <typename Control> void expectLockIconFollowsVisibility(Control& control)
{
    control.setLocked(true);
    control.setVisible(false);
    EXPECT_FALSE(control.isPadlockShown());
    control.setVisible(true);
    EXPECT_TRUE(control.isPadlockShown());
}

// Action messages are delivered asynchronously: waits for count of them, then a little longer
// so that a test also sees any that should not have come.
inline void waitForActionMessages(const plaudix::test::ActionRecorder& recorder, int count)
{
    plaudix::test::pumpMessagesUntil([&] { return recorder.messages.size() >= count; }, 2000);
    plaudix::test::pumpMessagesFor(30);
}
} // namespace framework_ui_test
