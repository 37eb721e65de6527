#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A caption that can carry a click action (the source names select their source). With an action
// it shows the pointing hand from the first time the mouse enters it.
class TavirLabel : public juce::Label
{
public:
    explicit TavirLabel(const juce::String& name = {}, const juce::String& labelText = {});
    ~TavirLabel() override = default;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirLabel)
};
