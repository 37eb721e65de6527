#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tavir
{
// Shapes shared by the framework's panels and overlays.

// The light rounded panel of the about and notification windows: light grey at 0.95 with a soft
// grey outline, corner 9.
void drawLightPanel(juce::Graphics& g, juce::Rectangle<float> area);

// The dashed border of the full-window overlays (drop zone, loading notice), 7 pixels inside the
// edges, in the colour already set on g.
void drawDashedFrame(juce::Graphics& g, int width, int height);
} // namespace tavir
