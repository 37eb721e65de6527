#pragma once

#include "NotificationList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// The news panel: a dark translucent sheet over the whole window with a rounded light panel that
// hangs below an anchor point (the bell) and scrolls the notification rows. Clicks on the sheet
// or the panel's margin count towards closing; the owner says how many close it.
class NotificationWindow : public juce::Component
{
public:
    static constexpr int fadeInMs = 35;
    static constexpr int fadeOutMs = 35;
    static constexpr int scrollBarThickness = 12;
    static constexpr int shortPanelHeight = 66;
    static constexpr int tallPanelHeight = 130;

    explicit NotificationWindow(int panelWidthToUse);
    ~NotificationWindow() override;

    // The point the panel hangs from: its right edge is at x, its top 24 pixels below y.
    void setAnchor(int x, int y);

    void clearEntries();
    void addEntry(const juce::String& title, const juce::String& message, const juce::String& link,
                  const juce::String& tag);
    // Sizes the panel for the entries, fades the window in and closes it after clickLimit clicks.
    void showNotifications(int clickLimit);

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    // The panel as drawn, in this component's coordinates.
    juce::Rectangle<float> getPanelArea() const;

    juce::ComponentAnimator animator;
    juce::Viewport viewport;
    NotificationList list;
    int panelWidth;
    int panelHeight = 72;
    // Without a scroll bar the panel is drawn narrower, hugging the rows.
    int widthCorrection = 0;
    int panelX = 1;
    int panelY = 1;
    int clickCount = 0;
    int clickLimit = 1;
    int anchorX = 0;
    int anchorY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NotificationWindow)
};
} // namespace tavir
