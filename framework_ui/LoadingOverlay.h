#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// Covers the window while the interface images are reloaded: a translucent grey sheet with a
// caption whose dots count up while the owner runs the timer.
class LoadingOverlay : public juce::Component, public juce::Timer
{
public:
    static constexpr const char* caption = "Loading";
    static constexpr int maxDots = 3;

    LoadingOverlay();
    ~LoadingOverlay() override = default;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    // Kept between showings.
    juce::String dots;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LoadingOverlay)
};
} // namespace tavir
