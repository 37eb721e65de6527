#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The blue rounded outline over the pad area; the window flashes it with the output level. Clicks
// pass through to the window, which plays the pads.
class Pad : public juce::Component
{
public:
    static constexpr juce::uint32 outlineColour = 0xFF68B4E1;

    Pad();
    ~Pad() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::ComponentAnimator animator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Pad)
};
