/*
 * Paints popup menus, their items and section headers, sets menu and combo box fonts and sizes,
 * and chooses the component that menus open inside. hostMenusIn marks a component with a property,
 * and getParentComponentForMenuOptions walks up from a menu's target to the nearest marked
 * ancestor, so menus open within it rather than as separate desktop windows. Menu background and
 * item highlight share highlightedBackgroundColourId at menuOpacity alpha, the highlight darkened
 * by menuHighlightDarken. Combo boxes draw nothing themselves except a file chooser's folder box,
 * and their popups are sized from the box and its label.
 */
#include "TavirLookAndFeel.h"

#include <cmath>

// Popup menus, menu bars and combo boxes of TavirLookAndFeel.
namespace tavir
{
namespace
{
// The property that marks a menu host (hostMenusIn).
const juce::Identifier kMenuHostProperty{"tavirMenuHost"};

constexpr float kMenuFontHeight = 16.0f;
constexpr float kSectionHeaderHeight = 16.0f;
constexpr float kComboBoxFontHeight = 14.0f;
// Extra kerning shared by the menu font and the combo box font.
constexpr float kKerning = 0.01f;
constexpr float kMenuCorner = 2.0f;
constexpr float kHighlightCorner = 3.0f;
// Diameter of the dot that marks a ticked item without an icon.
constexpr float kTickDiameter = 6.0f;
constexpr int kMenuBorder = 2;
// ARGB colour with partial alpha for the menu outline.
constexpr juce::uint32 kMenuOutline = 0x73969696;
} // namespace

// Clearing to transparent first keeps the area outside the rounded corners see-through.
void TavirLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    g.fillAll(juce::Colours::transparentBlack);
    g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId).withAlpha(menuOpacity));
    g.fillRoundedRectangle(area, kMenuCorner);
    g.setColour(juce::Colour(kMenuOutline));
    g.drawRoundedRectangle(area, kMenuCorner, 1.0f);
}

void TavirLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                         bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                         bool hasSubMenu, const juce::String& text,
                                         const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                         const juce::Colour* textColour)
{
    const auto font = getPopupMenuFont();
    g.setFont(font);

    if (isSeparator)
    {
        // The separator is a 1 px line, inset 5 px at each side, at the vertical middle: a 9 px
        // row drops lround(4.0) = 4 rows; at height 0 lround gives -1, which jmax raises to 0.
        auto line = area.reduced(5, 0);
        line.removeFromTop(
            juce::jmax(0, static_cast<int>(std::lround(static_cast<float>(line.getHeight()) * 0.5f - 0.5f))));
        g.setColour(findColour(juce::PopupMenu::textColourId).withAlpha(0.3f));
        g.fillRect(line.removeFromTop(1));
        return;
    }

    const auto textCol = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    // Content is inset 1 px; w and h are clamped so tiny areas never go negative.
    const int x = area.getX() + 1;
    const int y = area.getY() + 1;
    const int w = juce::jmax(0, area.getWidth() - 2);
    const int h = juce::jmax(0, area.getHeight() - 2);

    if (isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId)
                        .darker(menuHighlightDarken)
                        .withAlpha(menuOpacity));
        // Placed at fixed offsets 5 and 3, not from x and y: a 200 by 24 area gives w 198 and h
        // 22, so a 190 by 18 rounded highlight.
        g.fillRoundedRectangle(5.0f, 3.0f, static_cast<float>(w - 8), static_cast<float>(h - 4),
                               kHighlightCorner);
        g.setColour(findColour(juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour(textCol);
    }

    // Lowers the opacity of everything drawn after it: icon, tick, arrow and text.
    if (!isActive)
        g.setOpacity(0.3f);

    // Every item keeps a square column on its left, so texts line up whether or not an item has
    // an icon or a tick.
    const int column = juce::jmin(w, h);
    // The left column is min(w, h) wide: for 198 by 22 it is 22, so text starts at x + 22 with 176
    // px remaining.
    const int textX = x + column;
    int remaining = w - column;

    if (icon != nullptr)
    {
        icon->drawWithin(
            g, juce::Rectangle<int>(x + 8, y + 4, juce::jmax(0, column - 8), juce::jmax(0, h - 8)).toFloat(),
            juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        // The dot's position uses integer halves and ignores x: with column 22 and h 22 it sits at
        // 14, 8 plus menuTickOffsetY.
        g.fillEllipse(static_cast<float>(juce::jmax(0, column - 2) / 2 + 4),
                      static_cast<float>(juce::jmax(0, h - 2) / 2 - 2) + menuTickOffsetY, kTickDiameter,
                      kTickDiameter);
    }

    if (hasSubMenu)
    {
        // A right-pointing arrow 65% of the font ascent high and 60% of that wide; its strip comes
        // off the text width so names stop before it.
        const float arrow = font.getAscent() * 0.65f;
        const int strip = juce::jmin(remaining, static_cast<int>(arrow));
        const auto arrowX = static_cast<float>(textX + remaining - strip - 5);
        remaining -= strip;
        const float centreY = static_cast<float>(y) + static_cast<float>(h) / 2.0f;

        juce::Path triangle;
        triangle.addTriangle(arrowX, centreY - arrow / 2.0f, arrowX, centreY + arrow / 2.0f,
                             arrowX + 0.6f * arrow, centreY);
        g.fillPath(triangle);
    }

    // Text starts 7 px right of the column and 1 px up, and loses up to 9 px of width: 176
    // remaining gives 167.
    const juce::Rectangle<float> textArea(static_cast<float>(textX + 7), static_cast<float>(y - 1),
                                          static_cast<float>(remaining - juce::jmin(remaining, 9)),
                                          static_cast<float>(h));
    g.drawFittedText(text, textArea.toNearestInt(), juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut is 75% of the item font height, squeezed horizontally by menuOpacity, and
        // right-aligned in the same area as the name.
        g.setFont(font.withHeight(font.getHeight() * 0.75f).withHorizontalScale(menuOpacity));
        g.drawText(shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}

void TavirLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    // Bold 16 px text, indented 12 px, bottom-aligned within the top 80% of the row.
    g.setFont(boldFont(kSectionHeaderHeight));
    g.setColour(findColour(juce::PopupMenu::headerTextColourId));
    g.drawFittedText(sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                     static_cast<int>(static_cast<float>(area.getHeight()) * 0.8f),
                     juce::Justification::bottomLeft, 1);
}

juce::Font TavirLookAndFeel::getPopupMenuFont()
{
    return regularFont(kMenuFontHeight).withExtraKerningFactor(kKerning);
}

// Scrolling menus get no up or down arrows drawn.
void TavirLookAndFeel::drawPopupMenuUpDownArrow(juce::Graphics&, int, int, bool) {}

int TavirLookAndFeel::getDefaultMenuBarHeight()
{
    return menuStandardItemHeight;
}

// The walk starts at the target's parent, so a marked target itself is not chosen; without a
// marked ancestor the target's direct parent is used, and without a target or parent the options'
// own parent.
juce::Component* TavirLookAndFeel::getParentComponentForMenuOptions(const juce::PopupMenu::Options& options)
{
    // Inside the plug-in's window, so that a plug-in's menus stay within its editor instead of
    // opening as desktop windows the host knows nothing about.
    if (auto* target = options.getTargetComponent())
        if (auto* parent = target->getParentComponent())
        {
            for (auto* host = parent; host != nullptr; host = host->getParentComponent())
                if (host->getProperties()[kMenuHostProperty])
                    return host;
            return parent;
        }

    return options.getParentComponent();
}

void TavirLookAndFeel::hostMenusIn(juce::Component& window)
{
    // The mark is only ever set here, never cleared.
    window.getProperties().set(kMenuHostProperty, true);
}

int TavirLookAndFeel::getPopupMenuBorderSize()
{
    return kMenuBorder;
}

void TavirLookAndFeel::drawComboBox(juce::Graphics& g, int, int, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    // The preset box draws its own frame around the text; only a file chooser's folder box needs
    // one from here.
    if (dynamic_cast<juce::FileBrowserComponent*>(box.getParentComponent()) != nullptr)
        drawFileBrowserPathBox(g, box);
}

juce::Font TavirLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return regularFont(kComboBoxFontHeight).withExtraKerningFactor(kKerning);
}

// The label spans the full box width, inset 1 px at top and bottom, and takes the combo font.
void TavirLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    label.setBounds(1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
    label.repaint();
}

juce::PopupMenu::Options TavirLookAndFeel::getOptionsForComboBoxPopupMenu(juce::ComboBox& box,
                                                                          juce::Label& label)
{
    // Menus open at the box, at least as wide as it, in one column, with items as tall as the
    // label, so box height minus 2.
    return juce::PopupMenu::Options()
        .withTargetComponent(&box)
        .withMinimumWidth(box.getWidth())
        .withMaximumNumColumns(1)
        .withStandardItemHeight(label.getHeight());
}
} // namespace tavir
