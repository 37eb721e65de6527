#include "TavirLookAndFeel.h"

namespace tavir
{
TavirLookAndFeel::TavirLookAndFeel()
{
    setUsingNativeAlertWindows(true);
    setColourTable();
}

void TavirLookAndFeel::setColourTable()
{
    const juce::Colour text(darkTextGrey);
    const juce::Colour panel(lightPanelGrey);
    const juce::Colour transparent(0x00000000);
    const juce::Colour slider(sliderBlue);

    setColour(juce::PopupMenu::backgroundColourId, transparent);
    setColour(juce::PopupMenu::textColourId, text);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, panel);
    setColour(juce::PopupMenu::highlightedTextColourId, text.darker(0.5f));
    setColour(juce::PopupMenu::headerTextColourId, text);
    setColour(juce::Label::textColourId, text);
    setColour(juce::Label::textWhenEditingColourId, text);
    setColour(juce::ComboBox::textColourId, panel);
    setColour(juce::ComboBox::arrowColourId, panel);
    setColour(juce::BubbleComponent::backgroundColourId, panel.withAlpha(0.95f));
    setColour(juce::BubbleComponent::outlineColourId, panel.darker(0.4f).withAlpha(0.45f));
    setColour(juce::TooltipWindow::backgroundColourId, panel);
    setColour(juce::TooltipWindow::textColourId, text);
    setColour(juce::TextButton::buttonColourId, panel.withAlpha(0.5f));
    setColour(juce::TextButton::buttonOnColourId, text.brighter(0.14f));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xFF000000));
    setColour(juce::TextButton::textColourOnId, text);
    setColour(juce::ToggleButton::textColourId, text);
    setColour(juce::ToggleButton::tickColourId, text);
    setColour(juce::TextEditor::backgroundColourId, transparent);
    setColour(juce::TextEditor::textColourId, text);
    setColour(juce::TextEditor::outlineColourId, transparent);
    setColour(juce::TextEditor::focusedOutlineColourId, transparent);
    setColour(juce::TextEditor::highlightColourId, panel.darker(0.3f));
    setColour(juce::TextEditor::highlightedTextColourId, text.darker(0.3f));
    setColour(juce::CaretComponent::caretColourId, text.brighter(0.3f));
    setColour(juce::ScrollBar::thumbColourId, panel.darker(0.3f));
    setColour(juce::ListBox::backgroundColourId, transparent);
    setColour(juce::ListBox::textColourId, text);
    setColour(juce::Slider::thumbColourId, slider.brighter(0.5f));
    setColour(juce::Slider::trackColourId, slider);
    setColour(juce::Slider::backgroundColourId, juce::Colour(sliderBackground));
}
} // namespace tavir
