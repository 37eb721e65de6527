#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// The red badge on the bell button showing how many notifications wait; draws nothing at 0 and
// lets clicks through to the bell.
class TavirTopNotificationAmount : public juce::Component
{
public:
    TavirTopNotificationAmount();
    ~TavirTopNotificationAmount() override = default;

    void paint(juce::Graphics& g) override;

    // The number shown; at 0 or below the badge draws nothing.
    void setCount(int newCount);
    int getCount() const { return count; }

private:
    int cornerSize = 1;
    int count = 0;
    juce::Colour fillColour{0xFFE74F47};
    juce::Colour textColour = juce::Colours::white.darker(0.05f);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirTopNotificationAmount)
};
} // namespace tavir
