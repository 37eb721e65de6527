/*
 * Shows a count as a filled rounded badge with the number centred in it, and draws nothing for
 * counts of zero or below. setCount stores the value and repaints; mouse clicks pass through.
 */
#include "TavirTopNotificationAmount.h"

namespace tavir
{
TavirTopNotificationAmount::TavirTopNotificationAmount()
{
    setInterceptsMouseClicks(false, false);
}

void TavirTopNotificationAmount::setCount(int newCount)
{
    count = newCount;
    repaint();
}

void TavirTopNotificationAmount::paint(juce::Graphics& g)
{
    if (count <= 0)
        return;

    g.setColour(fillColour);
    g.fillRoundedRectangle(getLocalBounds().reduced(1).toFloat(), float(cornerSize));

    g.setFont(juce::Font(12.0f, juce::Font::plain));
    g.setColour(textColour);
    g.drawFittedText(juce::String(count), getLocalBounds().reduced(2), juce::Justification::centred, 1);
}
} // namespace tavir
