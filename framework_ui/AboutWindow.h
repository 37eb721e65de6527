#pragma once

#include "TavirBubble.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The about panel: the maker's logo, the product's name, version and build, the credits and the
// copyright on a light rounded panel in the middle of the window. Any click outside the logo
// counts towards closing it; clicking the logo again and again shows a bubble with a series of
// messages. The product's identity comes from tavir::GlobalSettings.
class AboutWindow : public juce::Component
{
public:
    static constexpr int fadeInMs = 35;
    static constexpr int fadeOutMs = 300;

    AboutWindow();
    ~AboutWindow() override = default;

    // Lays the panel out, fades the window in and closes it after clickLimit clicks away from the
    // logo and the bubble.
    void showWindow(int clickLimit);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;

    // Makes the logo anew and places and fills every label and the bubble.
    void buildContent();

private:
    bool isInLogoBand(juce::Point<int> position) const;

    std::unique_ptr<juce::Drawable> logo;
    juce::Label titleLabel;
    juce::Label versionLabel;
    juce::Label codeHeading;
    juce::Label designHeading;
    juce::Label qaHeading;
    juce::Label codeNames;
    juce::Label designNames;
    juce::Label qaNames;
    juce::Label copyrightLabel;
    tavir::TavirBubble bubble;
    juce::ComponentAnimator animator;
    int panelWidth = 240;
    int panelHeight = 308;
    int panelX = 1;
    int panelY = 1;
    int clickCount = 0;
    int clickLimit = 1;
    int logoClickCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutWindow)
};
