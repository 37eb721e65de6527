/*
 * Draws two shapes straight onto a Graphics: a filled, outlined rounded panel and a dashed
 * rectangular border. Neither function keeps any state.
 */
#include "PanelDrawing.h"

#include "TavirLookAndFeel.h"

namespace tavir
{
void drawLightPanel(juce::Graphics& g, juce::Rectangle<float> area)
{
    constexpr float corner = 9.0f;
    const juce::Colour panel(TavirLookAndFeel::lightPanelGrey);

    g.setColour(panel.withAlpha(0.95f));
    g.fillRoundedRectangle(area, corner);
    // The outline is the panel grey, darkened and at 0.45 alpha, 1 pixel wide.
    g.setColour(panel.darker(0.4f).withAlpha(0.45f));
    g.drawRoundedRectangle(area, corner, 1.0f);
}

void drawDashedFrame(juce::Graphics& g, int width, int height)
{
    constexpr float inset = 7.0f;
    constexpr float dashes[] = {12.0f, 12.0f};
    constexpr float thickness = 5.0f;

    const float left = inset;
    const float top = inset;
    // A 400-pixel-wide component puts the right side at x 393.
    const float right = float(width) - inset;
    const float bottom = float(height) - inset;
    const juce::Line<float> sides[] = {{left, top, right, top},
                                       {right, top, right, bottom},
                                       {right, bottom, left, bottom},
                                       {left, bottom, left, top}};

    // Each side is drawn on its own, so its dash pattern starts again at a corner.
    for (const auto& side : sides)
        g.drawDashedLine(side, dashes, juce::numElementsInArray(dashes), thickness, 0);
}
} // namespace tavir
