/*
 * Lays out and runs the news panel. addEntry stacks fixed-height rows into the list,
 * showNotifications picks the panel's height and scroll bar from the row count and fades the
 * window in, and resized places the viewport and list below the anchor. paint dims the whole
 * component and draws the light panel behind the viewport, and mouseDown counts clicks until the
 * owner's limit fades the window out. showNotifications sizes the panel from the rows present when
 * it is called, so entries go in first.
 */
#include "NotificationWindow.h"

#include "PanelDrawing.h"

namespace tavir
{
namespace
{
constexpr int panelDropBelowAnchor = 24;
// Without a scroll bar the panel is drawn 10 pixels narrower.
constexpr int narrowPanelCorrection = -10;
} // namespace

NotificationWindow::NotificationWindow(int panelWidthToUse) : panelWidth(panelWidthToUse)
{
    addAndMakeVisible(viewport);
    setAlwaysOnTop(true);
}

NotificationWindow::~NotificationWindow()
{
    // list is destroyed before viewport because members go in reverse order of declaration, so the
    // viewport lets go of it first; false keeps the viewport from deleting a member.
    viewport.setViewedComponent(nullptr, false);
}

void NotificationWindow::setAnchor(int x, int y)
{
    anchorX = x;
    anchorY = y;
    resized();
}

void NotificationWindow::clearEntries()
{
    list.entries.clear();
}

void NotificationWindow::addEntry(const juce::String& title, const juce::String& message,
                                  const juce::String& link, const juce::String& tag)
{
    auto* entry = list.entries.add(new NotificationList::NotificationEntry());
    list.addAndMakeVisible(entry);

    const int count = list.entries.size();
    const int rowHeight = NotificationList::NotificationEntry::height;
    // Row n sits at height times (n - 1), so the third row spans y 128 to 192.
    entry->setBounds(0, rowHeight * (count - 1), list.getWidth(), rowHeight);
    entry->setContent(title, message, link, tag);
    list.setBounds(0, 0, list.getWidth(), rowHeight * count);

    // Only the newest row keeps last set, so every row but the bottom one draws a separator.
    if (count > 1)
        list.entries[count - 2]->last = false;
}

void NotificationWindow::showNotifications(int newClickLimit)
{
    const int count = list.entries.size();
    // Two 64-pixel rows (128) fit the tall panel of 130; a third needs the scroll bar, and the
    // full width makes room for it.
    if (count > 2)
    {
        panelHeight = tallPanelHeight;
        widthCorrection = 0;
        viewport.setScrollBarsShown(true, false);
    }
    else
    {
        panelHeight = count == 2 ? tallPanelHeight : shortPanelHeight;
        widthCorrection = narrowPanelCorrection;
        viewport.setScrollBarsShown(false, false);
    }

    resized();
    repaint();
    animator.fadeIn(this, fadeInMs);

    // Clicks made before this call do not count towards closing.
    clickLimit = newClickLimit;
    clickCount = 0;
}

void NotificationWindow::mouseDown(const juce::MouseEvent&)
{
    ++clickCount;
    if (clickCount >= clickLimit && getAlpha() > 0.0f)
        animator.fadeOut(this, fadeOutMs);
}

juce::Rectangle<float> NotificationWindow::getPanelArea() const
{
    // The half-pixel offset and one pixel less in each size keep the 1-pixel outline inside the
    // panel's area.
    return {float(panelX) + 0.5f, float(panelY) + 0.5f, float(panelWidth + widthCorrection - 1),
            float(panelHeight - 1)};
}

void NotificationWindow::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.45f));
    drawLightPanel(g, getPanelArea());
}

void NotificationWindow::resized()
{
    // The panel's right edge is at anchorX, and its top is 24 pixels below anchorY.
    panelX = anchorX - panelWidth;
    panelY = anchorY + panelDropBelowAnchor;

    viewport.setVisible(true);
    viewport.setBounds(panelX + 4, panelY + 4, panelWidth - 6, panelHeight - 8);
    viewport.setScrollBarThickness(scrollBarThickness);
    // panelWidth - 6 for the viewport, less the 12-pixel scroll bar, leaves panelWidth - 18 for
    // the rows.
    list.setBounds(panelX + 6, panelY + 6, panelWidth - 18,
                   NotificationList::NotificationEntry::height * list.entries.size());
    viewport.setViewedComponent(&list, false);
}
} // namespace tavir
