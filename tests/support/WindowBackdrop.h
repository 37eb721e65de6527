#pragma once

#include "EmbeddedResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace plaudix::test
{
// The plug-in window's background artwork at its unscaled size (620 x 485), for artefacts that show
// a panel or overlay as a user would see it: put the component under test on top as a child.
class WindowBackdrop : public juce::Component
{
public:
    static constexpr int unscaledWidth = 620;
    static constexpr int unscaledHeight = 485;

    WindowBackdrop()
        : artwork(juce::ImageCache::getFromMemory(EmbeddedResources::background_png,
                                                  EmbeddedResources::background_pngSize))
    {
        setSize(unscaledWidth, unscaledHeight);
    }

    void paint(juce::Graphics& g) override
    {
        g.drawImage(artwork, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

private:
    juce::Image artwork;
};
} // namespace plaudix::test
