#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// The dark rounded box behind a group of top-bar controls. Purely decorative: clicks pass through
// to the controls and the window around it.
class TavirTopBox : public juce::Component
{
public:
    TavirTopBox();
    ~TavirTopBox() override = default;

    void paint(juce::Graphics& g) override;

    void setColours(juce::Colour fill, juce::Colour innerOutline, juce::Colour outerOutline);
    juce::Colour getFillColour() const { return fillColour; }
    juce::Colour getInnerOutlineColour() const { return innerOutlineColour; }
    juce::Colour getOuterOutlineColour() const { return outerOutlineColour; }

private:
    int cornerSize = 3;
    juce::Colour fillColour{0xFF1F2020};
    juce::Colour innerOutlineColour{0xFF000000};
    juce::Colour outerOutlineColour = juce::Colour(0xFF232526).darker(0.1f);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirTopBox)
};
} // namespace tavir
