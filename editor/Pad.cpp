/*
 * Draws a rounded outline in a fixed colour and takes no clicks itself.
 */
#include "Pad.h"

Pad::Pad()
{
    setInterceptsMouseClicks(false, false);
}

void Pad::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(outlineColour));
    // Inset by 2 px so the 2 px stroke stays inside the bounds.
    g.drawRoundedRectangle(2.0f, 2.0f, float(getWidth() - 4), float(getHeight() - 4), 20.0f, 2.0f);
}

void Pad::resized()
{
    repaint();
}
