#pragma once

#include "TavirButton.h"
#include "TavirLabel.h"

#include "WindowLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The custom sample's part of the source panel: the button that opens the chooser with its
// "CUSTOM" caption, the label that shows the loaded file's name (while the pointer is over the button, and
// for about a second after an arrow key stepped to another file), and the list of WAV files in the custom
// sample folder that the arrow keys step through.
//
// It spans the window's width, so that a long name centred under the button is never cut off;
// only its children take clicks.
class CustomSampleArea : public juce::Component
{
public:
    CustomSampleArea();
    ~CustomSampleArea() override;

    // Places the button (images drawn at twice the display size), its caption and the hidden
    // label; repeatable.
    void build(const juce::Image& buttonOff, const juce::Image& buttonOn, bool leftHanded);

    // Runs when the load button is clicked.
    std::function<void()> onLoadClicked;

    tavir::TavirButton& getLoadButton() { return loadButton; }
    void setLeftHanded(bool leftHanded) { loadButton.setLeftHanded(leftHanded); }

    // Lists the WAV files of folder (not recursively), in natural order; the position in the
    // list stays where it was.
    void scanFolder(const juce::String& folder);
    const juce::StringArray& getFiles() const { return files; }
    // Moves one file on (direction 1) or back (-1), wrapping round, and returns that file's path:
    // empty when the list is empty or has shrunk under the position.
    juce::String step(int direction);

    // The label's text: the file's name without its extension, or nothing when there is no such
    // file. Its visibility is not changed.
    void showSampleName(const juce::String& samplePath);
    // Shows the label now and hides it about a second later (in ticks of refresh).
    void showSampleNameBriefly();
    // Called on every refresh tick: the label shows while the pointer is over the button and
    // counts down otherwise.
    void refresh();
    const juce::Label& getLabel() const { return sampleLabel; }
    const TavirLabel& getCustomCaption() const { return customCaption; }

private:
    void centreLabel();

    tavir::TavirButton loadButton;
    TavirLabel customCaption{juce::String(), WindowLayout::kCustomCaption};
    juce::LookAndFeel_V3 labelLookAndFeel;
    juce::Label sampleLabel;
    juce::StringArray files;
    int fileIndex = 0;
    // 0 while idle; an arrow step sets 1 and each tick counts up to the hiding tick.
    int labelCountdown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomSampleArea)
};
