/*
 * Builds one row of the notification list from a feed record: a bold title and a plain message
 * wrapped by word, an icon chosen from embedded SVGs by the record's tag, a rounded highlight
 * while hovered, and a click that passes its link to the desktop opener. Rows draw a separating
 * line unless marked last.
 */
#include "NotificationList.h"

#include "DesktopLauncher.h"
#include "EmbeddedResources.h"
#include "PluginNotifications.h"
#include "TavirLookAndFeel.h"

#include <string_view>

namespace tavir
{
namespace
{
// Ties the word the icon lookup searches for to the marker the feed puts on update records, so
// renaming either stops the build.
static_assert(std::string_view(NotificationList::NotificationEntry::updateIconWord) ==
                  std::string_view(PluginNotifications::updateMarker),
              "update records of the feed must get the download icon");

constexpr float fontHeight = 14.0f;
constexpr float hoverCorner = 9.0f;
const juce::Rectangle<float> iconArea{5.0f, 5.0f, 15.0f, 15.0f};

struct IconData
{
    const char* data;
    int size;
};

// Substring matches, ignoring case, tried in order: a tag holding both words gets the download
// icon, and any other tag, an empty one included, gets the newspaper.
IconData iconForTag(const juce::String& tag)
{
    using Entry = NotificationList::NotificationEntry;
    if (tag.containsIgnoreCase(Entry::updateIconWord))
        return {EmbeddedResources::download_svg, EmbeddedResources::download_svgSize};
    if (tag.containsIgnoreCase(Entry::statusIconWord))
        return {EmbeddedResources::mehblank_svg, EmbeddedResources::mehblank_svgSize};
    return {EmbeddedResources::newspaper_svg, EmbeddedResources::newspaper_svgSize};
}
} // namespace

NotificationList::NotificationEntry::NotificationEntry() = default;

// May run again on a row already shown: the text is rebuilt from empty, and the old icon is
// removed before the new one is made, so a row holds at most one icon; SVG data that fails to
// parse leaves it with none.
void NotificationList::NotificationEntry::setContent(const juce::String& title, const juce::String& message,
                                                     const juce::String& newLink, const juce::String& tag)
{
    const juce::Colour textColour(TavirLookAndFeel::darkTextGrey);

    text.clear();
    text.append(title + "\n", juce::Font(fontHeight, juce::Font::bold), textColour);
    text.append(message + "\n", juce::Font(fontHeight, juce::Font::plain), textColour);
    text.setJustification(juce::Justification::left);
    text.setWordWrap(juce::AttributedString::byWord);

    link = newLink;
    setMouseCursor(hasLink() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (icon != nullptr)
        removeChildComponent(icon.get());
    const auto iconData = iconForTag(tag);
    icon = juce::Drawable::createFromImageData(iconData.data, size_t(iconData.size));
    if (icon != nullptr)
    {
        addAndMakeVisible(*icon);
        icon->setTransformToFit(iconArea, juce::RectanglePlacement::centred);
        icon->replaceColour(juce::Colours::black, textColour);
    }

    repaint();
}

bool NotificationList::NotificationEntry::hasLink() const
{
    // A link equal to noLink, in any case, counts as none: normal cursor, and clicks do nothing.
    return link.isNotEmpty() && !link.equalsIgnoreCase(noLink);
}

void NotificationList::NotificationEntry::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void NotificationList::NotificationEntry::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void NotificationList::NotificationEntry::mouseDown(const juce::MouseEvent&)
{
    // Feed links are outside input: they go to the desktop's opener as one argument, and only
    // web addresses are opened. Nothing is reported when the browser cannot be started.
    if (hasLink())
        DesktopLauncher::openLink(link);
}

void NotificationList::NotificationEntry::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    if (hovered)
    {
        g.setColour(
            findColour(juce::PopupMenu::highlightedBackgroundColourId).brighter(0.08f).withAlpha(0.95f));
        g.fillRoundedRectangle(0.0f, 0.0f, float(w), float(h - 6), hoverCorner);
    }

    // Text starts at x 26, right of the icon area ending at 20, and stops 4 short of the right
    // edge: a width of 300 gives 26 to 296.
    text.draw(g, juce::Rectangle<int>(26, 4, w - 30, h - 6).toFloat());

    if (!last)
    {
        g.setColour(juce::Colour(TavirLookAndFeel::darkTextGrey));
        g.drawLine(0.0f, float(h - 3), float(w), float(h - 3));
    }
}
} // namespace tavir
