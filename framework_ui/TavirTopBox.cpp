#include "TavirTopBox.h"

namespace tavir
{
TavirTopBox::TavirTopBox()
{
    setInterceptsMouseClicks(false, false);
}

void TavirTopBox::setColours(juce::Colour fill, juce::Colour innerOutline, juce::Colour outerOutline)
{
    fillColour = fill;
    innerOutlineColour = innerOutline;
    outerOutlineColour = outerOutline;
    repaint();
}

void TavirTopBox::paint(juce::Graphics& g)
{
    const auto corner = float(cornerSize);
    const auto w = float(getWidth());
    const auto h = float(getHeight());

    g.setColour(fillColour);
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 3.0f, corner);
    // The outer outline is a pixel taller than the inner one, so a lighter edge shows along the
    // bottom under the black inner outline.
    g.setColour(outerOutlineColour);
    g.drawRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, corner, 1.0f);
    g.setColour(innerOutlineColour);
    g.drawRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 3.0f, corner, 1.0f);
}
} // namespace tavir
