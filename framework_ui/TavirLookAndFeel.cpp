/*
 * Builds the skin's colour table when it is constructed, and serves every font request from two
 * embedded OpenSans faces that are loaded once per process. Label fonts are chosen by the label's
 * component name. Tooltips are sized and drawn from one shared text layout, so the box and its
 * text always agree. The window corner resizer is drawn from an embedded SVG, and resizable frames
 * are left undrawn.
 */
#include "TavirLookAndFeel.h"

#include "EmbeddedResources.h"

namespace tavir
{
namespace
{
// The width at which tooltip text wraps; getTooltipBounds and drawTooltip both reach it through
// layoutTooltipText.
constexpr float kTooltipMaxWidth = 400.0f;
constexpr float kPluginNameHeight = 27.0f;
constexpr float kKerning = 0.01f;
} // namespace

TavirLookAndFeel::TavirLookAndFeel()
{
    setUsingNativeAlertWindows(true);
    setColourTable();
    // Runs after the table, so any colour id that both set ends with the dialog value.
    setDialogColours();
}

void TavirLookAndFeel::setColourTable()
{
    const juce::Colour text(darkTextGrey);
    const juce::Colour panel(lightPanelGrey);
    const juce::Colour transparent(0x00000000);
    const juce::Colour slider(sliderBlue);

    setColour(juce::PopupMenu::backgroundColourId, transparent);
    setColour(juce::PopupMenu::textColourId, text);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, panel);
    setColour(juce::PopupMenu::highlightedTextColourId, text.darker(0.5f));
    setColour(juce::PopupMenu::headerTextColourId, text);
    setColour(juce::Label::textColourId, text);
    setColour(juce::Label::textWhenEditingColourId, text);
    setColour(juce::ComboBox::textColourId, panel);
    setColour(juce::ComboBox::arrowColourId, panel);
    // The knob's value bubble and edit box read these two ids through the knob's findColour to
    // paint their panels.
    setColour(juce::BubbleComponent::backgroundColourId, panel.withAlpha(0.95f));
    setColour(juce::BubbleComponent::outlineColourId, panel.darker(0.4f).withAlpha(0.45f));
    setColour(juce::TooltipWindow::backgroundColourId, panel);
    setColour(juce::TooltipWindow::textColourId, text);
    setColour(juce::TextButton::buttonColourId, panel.withAlpha(0.5f));
    setColour(juce::TextButton::buttonOnColourId, text.brighter(0.14f));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xFF000000));
    setColour(juce::TextButton::textColourOnId, text);
    setColour(juce::ToggleButton::textColourId, text);
    setColour(juce::ToggleButton::tickColourId, text);
    setColour(juce::TextEditor::backgroundColourId, transparent);
    setColour(juce::TextEditor::textColourId, text);
    setColour(juce::TextEditor::outlineColourId, transparent);
    setColour(juce::TextEditor::focusedOutlineColourId, transparent);
    setColour(juce::TextEditor::highlightColourId, panel.darker(0.3f));
    setColour(juce::TextEditor::highlightedTextColourId, text.darker(0.3f));
    setColour(juce::CaretComponent::caretColourId, text.brighter(0.3f));
    setColour(juce::ScrollBar::thumbColourId, panel.darker(0.3f));
    setColour(juce::ListBox::backgroundColourId, transparent);
    setColour(juce::ListBox::textColourId, text);
    setColour(juce::Slider::thumbColourId, slider.brighter(0.5f));
    setColour(juce::Slider::trackColourId, slider);
    setColour(juce::Slider::backgroundColourId, juce::Colour(sliderBackground));
}

juce::Typeface::Ptr TavirLookAndFeel::getBoldTypeface()
{
    // A function-local static is created on the first call, with thread-safe initialisation, and
    // is then shared by every instance until the process ends.
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor(
        EmbeddedResources::OpenSansBold_ttf, static_cast<size_t>(EmbeddedResources::OpenSansBold_ttfSize));
    return face;
}

juce::Typeface::Ptr TavirLookAndFeel::getRegularTypeface()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor(
        EmbeddedResources::OpenSansRegular_ttf,
        static_cast<size_t>(EmbeddedResources::OpenSansRegular_ttfSize));
    return face;
}

juce::Font TavirLookAndFeel::boldFont(float height)
{
    return juce::Font(getBoldTypeface()).withHeight(height);
}

juce::Font TavirLookAndFeel::regularFont(float height)
{
    return juce::Font(getRegularTypeface()).withHeight(height);
}

int TavirLookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar& scrollBar)
{
    // The thumb is never shorter than twice the bar's thickness; for example, a 10 px wide
    // vertical bar gets a thumb of at least 20 px.
    return 2 * juce::jmin(scrollBar.getWidth(), scrollBar.getHeight());
}

juce::Typeface::Ptr TavirLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // Only a font that is exactly bold gets the bold face: italic and underlined variants have no
    // face of their own and fall back to the regular one.
    return font.getStyleFlags() == juce::Font::bold ? getBoldTypeface() : getRegularTypeface();
}

juce::Font TavirLookAndFeel::getLabelFont(juce::Label& label)
{
    const auto name = label.getName();
    // Two label names act as switches: "pluginName" gets the bold face at 27 with slight kerning,
    // and "ignoreFont" keeps the label's own font untouched.
    if (name == "pluginName")
        return boldFont(kPluginNameHeight).withExtraKerningFactor(kKerning);
    if (name == "ignoreFont")
        return label.getFont();

    const auto font = label.getFont();
    // Only the point height carries over; the face comes from getTypefaceForFont, so a bold label
    // stays bold and everything else turns regular.
    return juce::Font(getTypefaceForFont(font)).withPointHeight(font.getHeightInPoints());
}

juce::Font TavirLookAndFeel::getSliderPopupFont(juce::Slider&)
{
    // The knob's value bubble takes this font once, when it is constructed.
    return juce::Font(14.0f).withExtraKerningFactor(kKerning);
}

juce::TextLayout TavirLookAndFeel::layoutTooltipText(const juce::String& text, juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::centred);
    // Uses the popup menu font, so tooltips read like menu text.
    attributed.append(text, getPopupMenuFont(), colour);

    juce::TextLayout layout;
    // Balancing evens out the line widths within the limit, so a wrapped tip does not end in a
    // short stub line.
    layout.createLayoutWithBalancedLineLengths(attributed, kTooltipMaxWidth);
    return layout;
}

juce::Rectangle<int> TavirLookAndFeel::getTooltipBounds(const juce::String& tipText,
                                                        juce::Point<int> screenPos,
                                                        juce::Rectangle<int> parentArea)
{
    // The colour does not affect measuring, so any colour will do here.
    const auto layout = layoutTooltipText(tipText, juce::Colours::black);
    const int w = static_cast<int>(layout.getWidth() + 18.0f);
    const int h = static_cast<int>(layout.getHeight() + 9.0f);

    // Away from the nearer edges, so the tip never covers the pointer.
    const int x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24;
    const int y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6;
    // Worked example: a 100x20 layout gives a 118x29 box. With the parent centred at x=500, a
    // pointer at 700 puts x at 570, left of the pointer, and a pointer at 300 puts x at 324. The
    // constraint then pulls back any part that still overhangs the parent.
    return juce::Rectangle<int>(x, y, w, h).constrainedWithin(parentArea);
}

void TavirLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    constexpr float corner = 3.0f;
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), corner);

    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    // The half-pixel inset keeps the 1 px stroke inside the bounds, and jmax stops the size going
    // negative for an empty window.
    g.drawRoundedRectangle(0.5f, 0.5f, static_cast<float>(juce::jmax(0, width - 1)),
                           static_cast<float>(juce::jmax(0, height - 1)), corner, 1.0f);

    // Rebuilding the same layout that getTooltipBounds measured ensures the text fits the box.
    layoutTooltipText(text, findColour(juce::TooltipWindow::textColourId))
        .draw(g, {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
}

void TavirLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver, bool)
{
    // The SVG is parsed on every paint; if parsing fails, no corner is drawn.
    auto corner = juce::Drawable::createFromImageData(EmbeddedResources::corner_svg,
                                                      static_cast<size_t>(EmbeddedResources::corner_svgSize));
    if (corner == nullptr)
        return;

    corner->setTransformToFit({2.0f, 2.0f, static_cast<float>(w - 4), static_cast<float>(h - 4)},
                              juce::RectanglePlacement::stretchToFit);
    const auto grey = juce::Colours::lightgrey;
    // The black strokes turn light grey, fully opaque under the pointer and at 30% opacity
    // otherwise.
    corner->replaceColour(juce::Colours::black, isMouseOver ? grey : grey.withAlpha(0.3f));
    corner->draw(g, 1.0f);
}

// Deliberately empty, so no border is drawn around resizable windows.
void TavirLookAndFeel::drawResizableFrame(juce::Graphics&, int, int, const juce::BorderSize<int>&) {}
} // namespace tavir
