#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace plaudix::test
{
// How far a screenshot may stray from its reference before a person should look: a pixel counts as
// different when one of its channels is off by more than channelTolerance (font smoothing and
// resampling move edges by a few levels), and the picture as different when more than
// differingShare of its pixels do.
struct ReferenceTolerance
{
    int channelTolerance = 24;
    double differingShare = 0.0002;
};

// Compares image with the committed reference tests/references/<name>.png. The screenshot is always
// saved as the artefact <name>.png; on a mismatch the reference and a difference image (the
// reference greyed, differing pixels in red) are saved beside it as <name>-reference.png and
// <name>-difference.png. With PLAUDIX_UPDATE_REFERENCES=1 in the environment the screenshot
// replaces the reference instead (scripts/update-references.sh), for changes meant to be seen.
::testing::AssertionResult matchesReference(const juce::Image& image, const juce::String& name,
                                            ReferenceTolerance tolerance = {});

// The committed reference for name, or an invalid image.
juce::Image loadReference(const juce::String& name);
} // namespace plaudix::test
