/*
 * Draws text buttons as rounded fills with a 1 px outline, squaring any corner that touches a
 * connected neighbour, and centres their text inside indents. Toggle buttons are drawn as a round
 * tick box followed by their text. A disabled button is dimmed to half strength. The tick box
 * draws the same whatever the enabled, highlighted or pressed flags say.
 */
#include "TavirLookAndFeel.h"

// Text buttons, toggle buttons and tick boxes of TavirLookAndFeel.
namespace tavir
{
namespace
{
constexpr float kButtonCorner = 6.0f;
constexpr float kButtonTextHeight = 16.0f;
constexpr float kToggleTextHeight = 16.0f;
} // namespace

void TavirLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                            const juce::Colour& backgroundColour,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // An enabled fill keeps 90% of its alpha and a disabled one 50%.
    auto base = backgroundColour.withMultipliedAlpha(button.isEnabled() ? 0.9f : 0.5f);
    // The outline takes the text-off colour, which the colour table sets to opaque black.
    auto outline = findColour(juce::TextButton::textColourOffId);
    if (shouldDrawButtonAsHighlighted)
        base = base.darker(0.15f);

    // Shrinking by 1 px and drawing from 0.5 keeps the stroke inside the button; a button 1 px
    // wide or high draws nothing.
    const auto w = static_cast<float>(button.getWidth() - 1);
    const auto h = static_cast<float>(button.getHeight() - 1);
    if (w <= 0.0f || h <= 0.0f)
        return;

    // A corner stays square where the button meets a neighbour, so button rows read as one bar.
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop();
    const bool bottom = button.isConnectedOnBottom();
    juce::Path shape;
    // Each corner is rounded only when neither of its two sides is connected; for example, the
    // top-left corner needs both left and top to be free.
    shape.addRoundedRectangle(0.5f, 0.5f, w, h, kButtonCorner, kButtonCorner, !(left || top), !(right || top),
                              !(left || bottom), !(right || bottom));

    g.setColour(base);
    g.fillPath(shape);
    if (shouldDrawButtonAsDown)
        outline = outline.darker(0.2f);
    g.setColour(outline);
    g.strokePath(shape, juce::PathStrokeType(1.0f));
}

juce::Font TavirLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return regularFont(kButtonTextHeight);
}

void TavirLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont(button, button.getHeight());
    g.setFont(font);
    g.setColour(button.findColour(juce::TextButton::textColourOnId)
                    .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));

    const int width = button.getWidth();
    const int height = button.getHeight();
    // Worked example: for a 100x30 button, yIndent is min(4, 15) = 4 and indent is min(30/8 + 2,
    // 16) = 5.
    const int yIndent = juce::jmin(4, button.proportionOfHeight(0.5f));
    const int indent = juce::jmin(juce::jmin(width, height) / 8 + 2, juce::roundToInt(font.getHeight()));
    g.drawText(button.getButtonText(), indent, yIndent, width - 2 * indent, height - 2 * yIndent,
               juce::Justification::centred, true);
}

void TavirLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (button.hasKeyboardFocus(true))
    {
        g.setColour(button.findColour(juce::TextEditor::focusedOutlineColourId));
        g.drawRect(0, 0, button.getWidth(), button.getHeight());
    }

    const auto height = static_cast<float>(button.getHeight());
    // fontSize here only sizes the tick box. For a 24 px high button it is min(14, 18) = 14,
    // giving a 15.4 px box whose top sits at 4.3; the text itself is drawn at 16.
    const float fontSize = juce::jmin(14.0f, height * 0.75f);
    const float tick = fontSize * 1.1f;
    drawTickBox(g, button, 4.0f, (height - tick) * 0.5f, tick, tick, button.getToggleState(),
                button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(regularFont(kToggleTextHeight));
    // setOpacity comes after setColour, so it dims the text colour that was just chosen.
    if (!button.isEnabled())
        g.setOpacity(0.5f);

    const int textX = static_cast<int>(tick) + 5;
    g.drawFittedText(button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                     juce::Justification::centredLeft, 10, 0.0f);
}

void TavirLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                   bool ticked, bool, bool, bool)
{
    // The circle is 70% of the given width and sits 2 px left of x. The dot is inset 3 px on each
    // side, so a 15.4 px box gives a 10.78 px circle with a 4.78 px dot, and jmax stops a circle
    // under 6 px from producing a negative dot.
    const float size = 0.7f * w;
    const float boxX = x - 2.0f;
    const float boxY = y + 0.5f + (h - size) / 2.0f;

    g.setColour(findColour(juce::ToggleButton::textColourId));
    g.drawEllipse(boxX, boxY, size, size, 1.0f);

    if (ticked)
    {
        const float dot = juce::jmax(0.0f, size - 6.0f);
        g.setColour(findColour(juce::ToggleButton::tickColourId));
        g.fillEllipse(boxX + 3.0f, boxY + 3.0f, dot, dot);
    }
}
} // namespace tavir
