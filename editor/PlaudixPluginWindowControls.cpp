#include "PlaudixPluginWindow.h"

#include "PlaudixProcessor.h"

#include <cmath>

// The refresh that pulls the processor's state into the controls, the knobs' gestures, the pad's
// notes and the randomiser.
namespace
{
namespace Layout = WindowLayout;

constexpr float kLevelFlashThreshold = 0.1f;
constexpr int kLevelFlashMs = 35;
constexpr int kEditBoxCloseMs = 100;

// The pad spans two octaves around middle C from left to right.
constexpr int kMiddleC = 60;
constexpr float kNoteSpan = 24.0f;
constexpr int kLowestNote = 48;
constexpr int kHighestNote = 72;
constexpr float kMinimumVelocity = 0.1f;

// Source is drawn again below this, at most this many times, so that the randomiser rarely lands
// on the custom sample, which may be empty.
constexpr float kSourceRedrawBelow = 0.25f;
constexpr int kSourceRedraws = 2;
} // namespace

void PlaudixPluginWindow::timerCallback(int timerID)
{
    if (timerID == refreshTimerId)
    {
        refreshKnobsFromParameters();
        for (auto* button : parameterButtons())
            button->updateFromParameter();
        // A sample located after the "Sample not found" question, or named by a restored state,
        // changes under the open window.
        if (customSampleLabelVersion != processor->customSampleVersion.load(std::memory_order_relaxed))
            updateCustomSampleLabel();
        customSample.refresh();
        refreshLevelFlash();
        // A state restored while the window is open replaces the list under the marks.
        if (lockListChangedSinceMarks())
            restoreLockMarks();
        topBar.showNotificationsOpen(notificationWindow.isVisible());
        // A question the processor could not ask over a window on the screen (a project restored
        // before the host opened the editor, or while it kept the editor hidden) opens over this
        // one once the host shows it.
        if (processor->hasWaitingQuestion())
            processor->askWaitingQuestion();
        // Hosts that close their plug-in window by hiding it tell the window nothing.
        dialogs->followOwner();
    }
    else if (timerID == lockRestoreTimerId)
    {
        restoreLockMarks();
    }
}

void PlaudixPluginWindow::refreshKnobsFromParameters()
{
    for (auto* knob : knobList)
    {
        auto* parameter = knob->getParameter();
        if (parameter == nullptr || knob->isHeld())
            continue;
        const double value = parameter->getValue();
        if (knob->getValue() != value)
            knob->setValue(value, juce::dontSendNotification);
    }
}

void PlaudixPluginWindow::refreshLevelFlash()
{
    if (processor->outputPeak.load(std::memory_order_relaxed) > kLevelFlashThreshold)
        pad.animator.fadeIn(&pad, kLevelFlashMs);
    else if (pad.getAlpha() > 0.0f)
        pad.animator.fadeOut(&pad, kLevelFlashMs);
}

void PlaudixPluginWindow::sliderDragStarted(juce::Slider* slider)
{
    if (auto* parameter = static_cast<tavir::TavirKnob*>(slider)->getParameter())
        parameter->beginChangeGesture();
}

void PlaudixPluginWindow::sliderValueChanged(juce::Slider* slider)
{
    if (auto* parameter = static_cast<tavir::TavirKnob*>(slider)->getParameter())
        parameter->setValueNotifyingHost(static_cast<float>(slider->getValue()));
}

void PlaudixPluginWindow::sliderDragEnded(juce::Slider* slider)
{
    if (auto* parameter = static_cast<tavir::TavirKnob*>(slider)->getParameter())
        parameter->endChangeGesture();
}

void PlaudixPluginWindow::mouseDown(const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo(this).getPosition();
    if (position.y > Layout::kPadPlayTop)
    {
        const float velocity = juce::jlimit(kMinimumVelocity, 1.0f,
                                            1.0f - (static_cast<float>(position.y) - Layout::kVelocityTop) /
                                                       Layout::kVelocitySpan);
        const float r = static_cast<float>(position.x) / static_cast<float>(pad.getWidth());
        int note = 0;
        if (r < 0.0f)
            note = kLowestNote;
        else if (r > 1.0f)
            note = kHighestNote;
        else
            note = juce::roundToInt(r * kNoteSpan - kNoteSpan / 2.0f + static_cast<float>(kMiddleC));
        processor->keyboardState.noteOn(1, note, velocity);
    }

    // A press anywhere else closes an open edit-in-place box.
    for (auto* knob : knobList)
        knob->closeEditBoxAfter(kEditBoxCloseMs);
}

void PlaudixPluginWindow::randomizeParameters()
{
    // Locks saved with the project, or restored since, must hold before the first roll of the dice.
    if (lockMarksAreStale())
        restoreLockMarks();

    const auto draw = [this] { return std::floor(randomizer.nextFloat() * 100.0f) / 100.0f; };
    // In the knobs' declaration order, which decides which draw each knob gets.
    tavir::TavirKnob* const knobs[] = {
        &decayKnob,           &toneFreqKnob,   &toneGainKnob, &repetitionsAmountKnob,
        &repetitionsRateKnob, &randomnessKnob, &reverbKnob,   &gainKnob,
        &sourceKnob};
    for (auto* knob : knobs)
    {
        auto* parameter = knob->getParameter();
        if (knob->isRandomLocked() || parameter == nullptr)
            continue;
        float value = draw();
        // The gain stays in its upper half: a random preset should not fall silent.
        if (knob == &gainKnob)
            value = 1.0f - 0.5f * value;
        else if (knob == &sourceKnob)
            for (int redraw = 0; redraw < kSourceRedraws && value < kSourceRedrawBelow; ++redraw)
                value = draw();
        parameter->setValueNotifyingHost(value);
    }
}
