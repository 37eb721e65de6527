#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// The framework's skin: light-grey panels and menus with dark-grey text on top of JUCE's V4
// look-and-feel. Every component of the framework and the editor draws with it.
class TavirLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 darkTextGrey = 0xFF202020;
    static constexpr juce::uint32 lightPanelGrey = 0xFFD2D2D2;
    static constexpr juce::uint32 sliderBlue = 0xFF35495E;
    static constexpr juce::uint32 sliderBackground = 0xFF18191A;

    TavirLookAndFeel();
    ~TavirLookAndFeel() override = default;

    const float menuHighlightDarken = 0.06f;
    // Alpha of the menu background and highlight, also the horizontal scale of shortcut text.
    const float menuOpacity = 1.0f;
    const float menuTickOffsetY = 0.0f;

private:
    void setColourTable();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirLookAndFeel)
};
} // namespace tavir
