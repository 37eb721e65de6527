#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// A rounded text panel that its owner fades in; a click on it fades it out again and tells the
// change listeners. Starts hidden and fully transparent. Owners set text and font directly and
// repaint.
class TavirBubble : public juce::Component, public juce::ChangeBroadcaster
{
public:
    static constexpr int fadeMs = 300;
    static constexpr float cornerSize = 4.0f;

    TavirBubble();
    ~TavirBubble() override = default;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

    juce::Font font;
    juce::String text;
    juce::ComponentAnimator animator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirBubble)
};
} // namespace tavir
