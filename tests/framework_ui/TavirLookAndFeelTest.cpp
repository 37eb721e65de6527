#include "TavirLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
TEST(TavirLookAndFeelTest, ColourTableHoldsTheDesignedGreys)
{
    struct Case
    {
        int id;
        juce::uint32 argb;
    };
    // Derived shades are given as the values they must come out at, not as the operations.
    const Case cases[] = {
        {juce::PopupMenu::backgroundColourId, 0x00000000},
        {juce::PopupMenu::textColourId, 0xFF202020},
        {juce::PopupMenu::highlightedBackgroundColourId, 0xFFD2D2D2},
        {juce::PopupMenu::highlightedTextColourId, 0xFF151515},
        {juce::PopupMenu::headerTextColourId, 0xFF202020},
        {juce::Label::textColourId, 0xFF202020},
        {juce::Label::textWhenEditingColourId, 0xFF202020},
        {juce::ComboBox::textColourId, 0xFFD2D2D2},
        {juce::ComboBox::arrowColourId, 0xFFD2D2D2},
        {juce::BubbleComponent::backgroundColourId, 0xF2D2D2D2},
        {juce::BubbleComponent::outlineColourId, 0x73969696},
        {juce::TooltipWindow::backgroundColourId, 0xFFD2D2D2},
        {juce::TooltipWindow::textColourId, 0xFF202020},
        {juce::TextButton::buttonColourId, 0x80D2D2D2},
        {juce::TextButton::buttonOnColourId, 0xFF3B3B3B},
        {juce::TextButton::textColourOffId, 0xFF000000},
        {juce::TextButton::textColourOnId, 0xFF202020},
        {juce::ToggleButton::textColourId, 0xFF202020},
        {juce::ToggleButton::tickColourId, 0xFF202020},
        {juce::TextEditor::backgroundColourId, 0x00000000},
        {juce::TextEditor::textColourId, 0xFF202020},
        {juce::TextEditor::outlineColourId, 0x00000000},
        {juce::TextEditor::focusedOutlineColourId, 0x00000000},
        {juce::TextEditor::highlightColourId, 0xFFA1A1A1},
        {juce::TextEditor::highlightedTextColourId, 0xFF181818},
        {juce::CaretComponent::caretColourId, 0xFF535353},
        {juce::ScrollBar::thumbColourId, 0xFFA1A1A1},
        {juce::ListBox::backgroundColourId, 0x00000000},
        {juce::ListBox::textColourId, 0xFF202020},
        {juce::Slider::thumbColourId, 0xFF788593},
        {juce::Slider::trackColourId, 0xFF35495E},
        {juce::Slider::backgroundColourId, 0xFF18191A},
    };

    tavir::TavirLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString(c.id));
        EXPECT_EQ(lookAndFeel.findColour(c.id).getARGB(), c.argb);
    }
}

TEST(TavirLookAndFeelTest, UnlistedColoursKeepTheDarkV4Scheme)
{
    tavir::TavirLookAndFeel lookAndFeel;
    juce::LookAndFeel_V4 reference;

    const int ids[] = {juce::ResizableWindow::backgroundColourId, juce::TextEditor::shadowColourId,
                       juce::TooltipWindow::outlineColourId, juce::ComboBox::backgroundColourId};

    for (const auto id : ids)
        EXPECT_EQ(lookAndFeel.findColour(id), reference.findColour(id)) << juce::String::toHexString(id);

    EXPECT_FLOAT_EQ(lookAndFeel.menuHighlightDarken, 0.06f);
    EXPECT_FLOAT_EQ(lookAndFeel.menuOpacity, 1.0f);
}
} // namespace
