/*
 * Compares a screenshot pixel by pixel with a PNG under PLAUDIX_REFERENCE_IMAGES_DIR and reports
 * the outcome as a gtest assertion result. Both images are converted to ARGB first, so their
 * pixels compare in one format. The screenshot is saved as an artefact before any check. With
 * PLAUDIX_UPDATE_REFERENCES set to 1, the screenshot is written over the reference and no
 * comparison is made.
 */
#include "ReferenceImages.h"

#include "ComponentSnapshot.h"

#include <cstdlib>

namespace plaudix::test
{
namespace
{
juce::File referenceFile(const juce::String& name)
{
    return juce::File(PLAUDIX_REFERENCE_IMAGES_DIR).getChildFile(name + ".png");
}

bool updatingReferences()
{
    const char* value = std::getenv("PLAUDIX_UPDATE_REFERENCES");
    // Only the exact value "1" turns updating on; unset or any other value means compare.
    return value != nullptr && juce::String(value) == "1";
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // The old file is removed first because JUCE's file output stream appends to an existing file.
    file.deleteFile();
    juce::PNGImageFormat png;
    auto stream = file.createOutputStream();
    return stream != nullptr && png.writeImageToStream(image, *stream);
}

int channelDistance(juce::Colour a, juce::Colour b)
{
    // The largest single-channel gap: (10,20,30,255) against (12,50,30,255) gives 30.
    return juce::jmax(
        std::abs(int(a.getRed()) - int(b.getRed())), std::abs(int(a.getGreen()) - int(b.getGreen())),
        std::abs(int(a.getBlue()) - int(b.getBlue())), std::abs(int(a.getAlpha()) - int(b.getAlpha())));
}
} // namespace

juce::Image loadReference(const juce::String& name)
{
    const auto file = referenceFile(name);
    return file.existsAsFile() ? juce::ImageFileFormat::loadFrom(file).convertedToFormat(juce::Image::ARGB)
                               : juce::Image();
}

::testing::AssertionResult matchesReference(const juce::Image& image, const juce::String& name,
                                            ReferenceTolerance tolerance)
{
    const auto shot = image.convertedToFormat(juce::Image::ARGB);
    // Saved before any check, so every run leaves the screenshot to look at.
    saveArtefact(shot, name);

    if (updatingReferences())
    {
        if (!writePng(shot, referenceFile(name)))
            return ::testing::AssertionFailure()
                   << "could not write " << referenceFile(name).getFullPathName();
        return ::testing::AssertionSuccess();
    }

    const auto reference = loadReference(name);
    if (!reference.isValid())
        return ::testing::AssertionFailure()
               << "no reference image " << referenceFile(name).getFullPathName() << "; look at the artefact "
               << name << ".png and run scripts/update-references.sh";

    // A size mismatch fails at once, saving the reference beside the screenshot so both can be
    // compared by eye.
    if (reference.getBounds() != shot.getBounds())
    {
        saveArtefact(reference, name + "-reference");
        return ::testing::AssertionFailure()
               << name << " is " << shot.getWidth() << " x " << shot.getHeight() << ", its reference "
               << reference.getWidth() << " x " << reference.getHeight();
    }

    juce::Image difference(juce::Image::ARGB, shot.getWidth(), shot.getHeight(), true);
    int differing = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
        {
            const auto expected = reference.getPixelAt(x, y);
            // A pixel differs when any one channel is more than channelTolerance away; differing
            // pixels are red in the difference image, the rest show the reference at half
            // brightness.
            if (channelDistance(shot.getPixelAt(x, y), expected) > tolerance.channelTolerance)
            {
                ++differing;
                difference.setPixelAt(x, y, juce::Colours::red);
            }
            else
            {
                difference.setPixelAt(x, y,
                                      juce::Colour::greyLevel(expected.getPerceivedBrightness() * 0.5f));
            }
        }

    // The product is truncated: with the default 0.0002, an 800 x 600 image allows 96 differing
    // pixels and a 100 x 100 one only 2.
    const int allowed = static_cast<int>(tolerance.differingShare * shot.getWidth() * shot.getHeight());
    if (differing <= allowed)
        return ::testing::AssertionSuccess();

    saveArtefact(reference, name + "-reference");
    saveArtefact(difference, name + "-difference");
    return ::testing::AssertionFailure()
           << name << ": " << differing << " pixels differ from the reference (at most " << allowed
           << " may); see the artefacts " << name << "-difference.png and " << name << "-reference.png";
}
} // namespace plaudix::test
