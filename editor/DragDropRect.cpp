#include "DragDropRect.h"

#include <PanelDrawing.h>
#include <TavirLookAndFeel.h>

void DragDropRect::paint(juce::Graphics& g)
{
    constexpr int textHeight = 50;
    const int w = getWidth();
    const int h = getHeight();

    // No backdrop: the light notice stands on the window's own dark artwork.
    g.setFont(float(textHeight));
    g.setColour(juce::Colour(tavir::TavirLookAndFeel::lightPanelGrey));
    g.drawText(notice, 0, h / 2 - textHeight / 2, w, textHeight, juce::Justification::centred, true);
    tavir::drawDashedFrame(g, w, h);
}

void DragDropRect::resized()
{
    repaint();
}

void DragDropRect::mouseDown(const juce::MouseEvent&)
{
    setVisible(false);
}
