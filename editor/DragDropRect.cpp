#include "DragDropRect.h"

#include "PanelDrawing.h"
#include "TavirLookAndFeel.h"

namespace
{
constexpr juce::uint32 kVeilColour = 0xB8202020;
} // namespace

void DragDropRect::paint(juce::Graphics& g)
{
    constexpr int textHeight = 50;
    const int w = getWidth();
    const int h = getHeight();

    // A dark veil first: on the bare artwork the light notice vanished where it crossed the light
    // custom-sample button and the knobs' highlights.
    g.fillAll(juce::Colour(kVeilColour));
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
