#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The notice over the whole window while a file is dragged over it. A click anywhere on it
// dismisses it.
class DragDropRect : public juce::Component
{
public:
    static constexpr const char* notice = "Drop Sample Here";

    DragDropRect() = default;
    ~DragDropRect() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DragDropRect)
};
