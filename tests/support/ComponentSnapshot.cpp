/*
 * Helpers that render a component to an image and measure the result for GUI tests. Snapshots are
 * converted to ARGB, so the averaging, matching and counting functions read one pixel format.
 * Every measuring function clips its area to the image before looping, and saveArtefact writes an
 * image out as a PNG for inspection.
 */
#include "ComponentSnapshot.h"

#include <cstdlib>

namespace plaudix::test
{
juce::Image snapshotOf(juce::Component& component, float scale)
{
    // Delegates to the area overload with the whole component.
    return snapshotOf(component, component.getLocalBounds(), scale);
}

juce::Image snapshotOf(juce::Component& component, juce::Rectangle<int> area, float scale)
{
    // Converted to ARGB so that pixel probes read the same format whatever the component paints.
    return component.createComponentSnapshot(area, true, scale).convertedToFormat(juce::Image::ARGB);
}

juce::Colour averageColour(const juce::Image& image, juce::Rectangle<int> area)
{
    // Clipping first keeps every getPixelAt call inside the image, and an area wholly outside
    // gives transparent black.
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return {};

    double sum[4] = {};
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            sum[0] += c.getRed();
            sum[1] += c.getGreen();
            sum[2] += c.getBlue();
            sum[3] += c.getAlpha();
        }

    // Counted as a double so the division below is floating point; two pixels of red 255 and 0
    // average to 127.5 and round to 128.
    const double n = double(area.getWidth()) * area.getHeight();
    const auto channel = [n](double total) { return juce::uint8(juce::roundToInt(total / n)); };
    return juce::Colour(channel(sum[0]), channel(sum[1]), channel(sum[2]), channel(sum[3]));
}

bool coloursNear(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(int(a.getRed()) - int(b.getRed())) <= tolerance &&
           std::abs(int(a.getGreen()) - int(b.getGreen())) <= tolerance &&
           std::abs(int(a.getBlue()) - int(b.getBlue())) <= tolerance &&
           std::abs(int(a.getAlpha()) - int(b.getAlpha())) <= tolerance;
}

int countDifferingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
{
    // The size check runs only in debug builds; in release the area is clipped to a's bounds
    // alone.
    jassert(a.getBounds() == b.getBounds());
    area = area.getIntersection(a.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += coloursNear(a.getPixelAt(x, y), b.getPixelAt(x, y), tolerance) ? 0 : 1;
    return count;
}

int countPixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    area = area.getIntersection(image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += coloursNear(image.getPixelAt(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

juce::File saveArtefact(const juce::Image& image, const juce::String& name)
{
    const juce::File folder(PLAUDIX_TEST_ARTEFACTS_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile(name + ".png");
    // Deleting first matters because the output stream appends to an existing file. If the stream
    // cannot be opened, the file is returned unwritten.
    file.deleteFile();

    juce::PNGImageFormat png;
    if (auto stream = file.createOutputStream())
        png.writeImageToStream(image, *stream);
    return file;
}
} // namespace plaudix::test
