/*
 * A press runs the optional onClick action; entering shows the pointing hand only if an action is
 * set.
 */
#include "TavirLabel.h"

TavirLabel::TavirLabel(const juce::String& name, const juce::String& labelText) : juce::Label(name, labelText)
{
}

void TavirLabel::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void TavirLabel::mouseEnter(const juce::MouseEvent&)
{
    if (onClick)
        setMouseCursor(juce::MouseCursor::PointingHandCursor);
}
