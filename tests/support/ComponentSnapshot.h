#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace plaudix::test
{
// Renders a component and its children into an image, as the screen would show it at the given
// scale (2 gives a picture of a high-density display). The component need not be on the desktop.
juce::Image snapshotOf(juce::Component& component, float scale = 1.0f);

// The same for an area of the component, in its own coordinates.
juce::Image snapshotOf(juce::Component& component, juce::Rectangle<int> area, float scale = 1.0f);

// Mean colour of the pixels in area (clipped to the image), alpha included.
juce::Colour averageColour(const juce::Image& image, juce::Rectangle<int> area);

// Number of pixels in area whose colour differs from the other image's by more than tolerance in
// any channel (0..255). Both images must be the same size.
int countDifferingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                         int tolerance = 0);

// Number of pixels in area that are within tolerance of colour in every channel.
int countPixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                    int tolerance = 8);

// True when every channel of a and b differs by at most tolerance.
bool coloursNear(juce::Colour a, juce::Colour b, int tolerance = 8);

// Writes image as <artefact folder>/<name>.png for people to look at; returns the file. The folder
// is the build tree's test artefact folder.
juce::File saveArtefact(const juce::Image& image, const juce::String& name);
} // namespace plaudix::test
