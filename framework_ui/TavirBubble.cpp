/*
 * Draws a filled, outlined rounded panel with one line of centred text, and on a click fades
 * itself out and notifies its change listeners, but only while it is at least partly visible.
 */
#include "TavirBubble.h"

namespace tavir
{
TavirBubble::TavirBubble()
{
    setAlwaysOnTop(true);
    setAlpha(0.0f);
    setVisible(false);
}

void TavirBubble::paint(juce::Graphics& g)
{
    // Half a pixel inward keeps the one-pixel outline from being clipped at the edges.
    const auto area = getLocalBounds().toFloat().reduced(0.5f);

    g.setColour(findColour(juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle(area, cornerSize);
    g.setColour(findColour(juce::BubbleComponent::outlineColourId));
    g.drawRoundedRectangle(area, cornerSize, 1.0f);

    g.setFont(font);
    g.setColour(findColour(juce::TooltipWindow::textColourId, true));
    g.drawFittedText(text, getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}

void TavirBubble::mouseDown(const juce::MouseEvent&)
{
    // A bubble that was never faded in cannot be dismissed.
    if (getAlpha() > 0.0f)
    {
        animator.fadeOut(this, fadeMs);
        sendChangeMessage();
    }
}
} // namespace tavir
