#include "TavirKnob.h"

#include "TavirLookAndFeel.h"

// The value bubble and the edit-in-place box of TavirKnob. Both live on the knob's owner, fade in
// and out over 300 ms and are hidden (opacity 0, invisible) when not in use.
namespace tavir
{
namespace
{
constexpr int kFadeMs = 300;
constexpr float kPanelCorner = 9.0f;
constexpr int kEscapeCloseMs = 250;
constexpr int kFocusLostCloseMs = 500;
constexpr int kEditTextLength = 12;
constexpr float kEditFontHeight = 14.0f;
constexpr juce::uint32 kEditTextColour = TavirLookAndFeel::darkTextGrey;

void startFadeIn(juce::Component& component, juce::ComponentAnimator& animator, float alpha)
{
    component.setVisible(true);
    animator.animateComponent(&component, component.getBounds(), alpha, kFadeMs, false, 1.0, 1.0);
}

void fadeOutThenHide(juce::Component& component, juce::Timer& timer, juce::ComponentAnimator& animator)
{
    timer.stopTimer();
    if (component.getAlpha() > 0.0f)
    {
        // A snapshot fades while the component itself is hidden at once; the animator leaves the
        // component at opacity 0 when it ends.
        if (component.isShowing())
            animator.animateComponent(&component, component.getBounds(), 0.0f, kFadeMs, true, 1.0, 1.0);
        else
            component.setAlpha(0.0f);
    }
    // Off screen there is nothing to fade, but the next showing still has to start from 0.
    component.setVisible(false);
    timer.stopTimer();
}

void paintPanel(juce::Graphics& g, const juce::Component& panel, const juce::Component& knob)
{
    const auto area = juce::Rectangle<int>(1, 1, panel.getWidth() - 2, panel.getHeight() - 2).toFloat();
    g.fillAll(juce::Colours::transparentBlack);
    g.setColour(knob.findColour(juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle(area, kPanelCorner);
    g.setColour(knob.findColour(juce::BubbleComponent::outlineColourId));
    g.drawRoundedRectangle(area, kPanelCorner, 1.0f);
}

void prepareHidden(juce::Component& component, TavirKnob& knob)
{
    component.setAlwaysOnTop(true);
    component.setLookAndFeel(&knob.getLookAndFeel());
    component.setAlpha(0.0f);
    component.setVisible(false);
}
} // namespace

TavirKnob::TavirBubbleKnob::TavirBubbleKnob(TavirKnob& owningKnob)
    : knob(&owningKnob), font(owningKnob.getLookAndFeel().getSliderPopupFont(owningKnob)),
      fadeInAlpha(owningKnob.bubbleAlpha)
{
    prepareHidden(*this, owningKnob);
    setInterceptsMouseClicks(false, false);
}

void TavirKnob::TavirBubbleKnob::paint(juce::Graphics& g)
{
    paintPanel(g, *this, *knob);
    g.setFont(font);
    g.setColour(knob->findColour(juce::TooltipWindow::textColourId, true));
    g.drawFittedText(text, getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}

void TavirKnob::TavirBubbleKnob::timerCallback()
{
    fadeOutThenHide(*this, *this, animator);
}

void TavirKnob::TavirBubbleKnob::fadeIn()
{
    startFadeIn(*this, animator, fadeInAlpha);
}

TavirKnob::TavirBubbleEditValueKnob::TavirBubbleEditValueKnob(TavirKnob& owningKnob)
    : knob(&owningKnob), fadeInAlpha(owningKnob.bubbleAlpha), font(kEditFontHeight)
{
    prepareHidden(*this, owningKnob);
    setWantsKeyboardFocus(true);

    addAndMakeVisible(editor);
    editor.setJustification(juce::Justification::centred);
    editor.setText("0", false);
    editor.addListener(this);
    editor.setWantsKeyboardFocus(true);
    editor.setFont(font);
    editor.setColour(juce::TextEditor::textColourId, juce::Colour(kEditTextColour));
}

TavirKnob::TavirBubbleEditValueKnob::~TavirBubbleEditValueKnob()
{
    editor.removeListener(this);
}

void TavirKnob::TavirBubbleEditValueKnob::paint(juce::Graphics& g)
{
    paintPanel(g, *this, *knob);
}

void TavirKnob::TavirBubbleEditValueKnob::timerCallback()
{
    fadeOutThenHide(*this, *this, animator);
}

void TavirKnob::TavirBubbleEditValueKnob::fadeIn()
{
    startFadeIn(*this, animator, fadeInAlpha);
}

void TavirKnob::TavirBubbleEditValueKnob::textEditorReturnKeyPressed(juce::TextEditor&)
{
    auto* parameter = knob->parameter;
    if (parameter == nullptr)
        return;

    // One gesture around the change, so that a host records a typed value as automation as it
    // does a drag.
    const float value = parameter->getValueForText(editor.getText());
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(value);
    parameter->endChangeGesture();

    editor.setText(parameter->getText(parameter->getValue(), kEditTextLength), false);
    editor.grabKeyboardFocus();
    editor.selectAll();
}

void TavirKnob::TavirBubbleEditValueKnob::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    startTimer(kEscapeCloseMs);
}

void TavirKnob::TavirBubbleEditValueKnob::textEditorFocusLost(juce::TextEditor&)
{
    startTimer(kFocusLostCloseMs);
}

void TavirKnob::closeEditBox()
{
    if (editBox != nullptr)
        fadeOutThenHide(*editBox, *editBox, editBox->animator);
}
} // namespace tavir
