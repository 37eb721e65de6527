#include "CustomSampleArea.h"

#include "TavirLookAndFeel.h"

#include <cmath>

namespace
{
namespace Layout = WindowLayout;

constexpr juce::uint32 kCustomCaptionColour = 0xFF08080A;
constexpr juce::uint32 kLabelText = 0xFFBABABA;
constexpr juce::uint32 kLabelBackground = 0xFF20201F;
constexpr juce::uint32 kLabelOutline = 0xFF919191;
// Refresh ticks from an arrow step to the label hiding: about a second at 55 ms a tick.
constexpr int kLabelTicks = 20;
} // namespace

CustomSampleArea::CustomSampleArea()
{
    // The knobs and captions under the empty stretches keep their clicks.
    setInterceptsMouseClicks(false, true);
    labelLookAndFeel.setColour(juce::Label::textColourId, juce::Colour(kLabelText));
    labelLookAndFeel.setColour(juce::Label::backgroundColourId, juce::Colour(kLabelBackground));
    labelLookAndFeel.setColour(juce::Label::outlineColourId, juce::Colour(kLabelOutline));
    sampleLabel.setLookAndFeel(&labelLookAndFeel);
    loadButton.setTitle("Load Custom Sample");
    loadButton.onClick = [this]
    {
        if (onLoadClicked)
            onLoadClicked();
    };
}

CustomSampleArea::~CustomSampleArea()
{
    sampleLabel.setLookAndFeel(nullptr);
}

void CustomSampleArea::build(const juce::Image& buttonOff, const juce::Image& buttonOn, bool leftHanded)
{
    addAndMakeVisible(loadButton);
    loadButton.setupWithParameter(nullptr, buttonOff, buttonOn, 0, 0);
    loadButton.setClickingTogglesState(false);
    loadButton.halveBounds();
    loadButton.setLeftHanded(leftHanded);

    // From the button's top down past the line the label shows on, across the whole window.
    const int top = Layout::kLoadButton.y;
    const int bottom = juce::jmax(top + loadButton.getHeight(),
                                  Layout::kSampleLabelShownY + Layout::kSampleLabel.getHeight());
    setBounds(0, top, Layout::kWidth, bottom - top);
    loadButton.setTopLeftPosition(Layout::kLoadButton - getPosition());

    // Dark on the light button. Like the family names it takes clicks, but selects nothing.
    addAndMakeVisible(customCaption);
    customCaption.setBounds(Layout::customCaptionOver(loadButton.getBounds()));
    customCaption.setJustificationType(juce::Justification::centred);
    customCaption.setFont(tavir::TavirLookAndFeel::boldFont(Layout::kCustomFontHeight));
    customCaption.setColour(juce::Label::textColourId, juce::Colour(kCustomCaptionColour));

    addChildComponent(sampleLabel);
    sampleLabel.setBounds(Layout::kSampleLabel - getPosition());
}

void CustomSampleArea::scanFolder(const juce::String& folder)
{
    files.clear();
    const juce::File directory = juce::File::isAbsolutePath(folder) ? juce::File(folder) : juce::File();
    if (!directory.isDirectory())
        return;
    for (const auto& file : directory.findChildFiles(juce::File::findFiles, false, "*.wav"))
        files.add(file.getFullPathName());
    files.sortNatural();
}

juce::String CustomSampleArea::step(int direction)
{
    if (files.isEmpty())
        return {};
    const int count = files.size();
    fileIndex = direction > 0 ? (fileIndex + 1) % count : (fileIndex + count - 1) % count;
    return files[fileIndex];
}

void CustomSampleArea::showSampleName(const juce::String& samplePath)
{
    const bool exists = juce::File::isAbsolutePath(samplePath) && juce::File(samplePath).existsAsFile();
    sampleLabel.setText(exists ? juce::File(samplePath).getFileNameWithoutExtension() : juce::String(),
                        juce::dontSendNotification);
}

void CustomSampleArea::showSampleNameBriefly()
{
    labelCountdown = 1;
    sampleLabel.setVisible(true);
    centreLabel();
}

void CustomSampleArea::refresh()
{
    if (loadButton.isMouseOver(false))
    {
        centreLabel();
        sampleLabel.setVisible(true);
    }
    else if (labelCountdown >= 1 && labelCountdown < kLabelTicks)
    {
        ++labelCountdown;
    }
    else
    {
        sampleLabel.setVisible(false);
        labelCountdown = 0;
    }
}

void CustomSampleArea::centreLabel()
{
    // The label draws its text inside its border and shortens a text that does not fit there: it
    // squeezes it, or cuts it to "..." when squeezing is not enough, which a short name always
    // was in a label only as wide as the text.
    auto& look = sampleLabel.getLookAndFeel();
    const float textWidth = look.getLabelFont(sampleLabel).getStringWidthFloat(sampleLabel.getText());
    const int width =
        static_cast<int>(std::ceil(textWidth)) + look.getLabelBorderSize(sampleLabel).getLeftAndRight();
    const juce::Rectangle<int> shown{Layout::kSampleLabelCentreX - width / 2, Layout::kSampleLabelShownY,
                                     width, Layout::kSampleLabel.getHeight()};
    sampleLabel.setBounds(shown - getPosition());
}
