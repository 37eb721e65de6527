/*
 * Draws a translucent grey sheet that stays above its siblings, with the caption's right end 50 px
 * past the centre, the dots left-aligned after it, and a dashed frame round it all; each timer
 * tick adds a dot.
 */
#include "LoadingOverlay.h"

#include "PanelDrawing.h"
#include "TavirLookAndFeel.h"

namespace tavir
{
namespace
{
constexpr float textHeight = 50.0f;
// The caption ends this far right of the centre; the dots follow it.
constexpr int captionEndPastCentre = 50;
} // namespace

LoadingOverlay::LoadingOverlay()
{
    setAlwaysOnTop(true);
}

void LoadingOverlay::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int textTop = h / 2 - int(textHeight) / 2;

    g.fillAll(juce::Colour(TavirLookAndFeel::lightPanelGrey).darker(0.04f).withAlpha(0.55f));

    g.setFont(textHeight);
    g.setColour(juce::Colour(TavirLookAndFeel::darkTextGrey).brighter(0.15f));
    g.drawText(caption, 0, textTop, w / 2 + captionEndPastCentre, int(textHeight), juce::Justification::right,
               true);
    g.drawText(dots, w / 2 + captionEndPastCentre, textTop, w / 2, int(textHeight), juce::Justification::left,
               true);

    drawDashedFrame(g, w, h);
}

void LoadingOverlay::timerCallback()
{
    dots += ".";
    // Cycles through none, one, two and three dots: a fourth is added only to clear them all.
    if (dots.length() > maxDots)
        dots.clear();
    repaint();
}
} // namespace tavir
