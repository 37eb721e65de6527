/*
 * Implements the filmstrip knob on juce::Slider: paint maps the value to one frame of a vertical
 * strip, drawn at the size divided by imageScale. Presses are sorted first: alt resets to the
 * default, shift opens the edit box, a right press opens the menu, and only the rest reach
 * juce::Slider, as pressWentToSlider records for the drag. In bubble mode presses, drags, wheel
 * turns and double-clicks refresh a value bubble created on first use, and a release or exit
 * schedules its hide. Menu choices return through the static handleMenuResult.
 */
#include "TavirKnob.h"

#include "PressModifiers.h"
#include "ParameterLock.h"

#include <cmath>

namespace tavir
{
namespace
{
constexpr int kTitleLength = 50;
constexpr int kBubbleTextLength = 4;
constexpr int kEditTextLength = 12;
constexpr int kEditBoxMinWidth = 50;
constexpr int kEditBoxHeight = 28;

// Bubble hide delays after the last use, and edit box close delays after a press elsewhere on
// the knob.
constexpr int kBubbleHideAfterReleaseMs = 500;
constexpr int kBubbleHideAfterWheelMs = 600;
constexpr int kEditBoxCloseOnPressMs = 150;
constexpr int kEditBoxCloseOnBubblePressMs = 250;
constexpr int kEditBoxCloseOnWheelMs = 150;

// Range step for a knob with no parameter.
constexpr double kUnboundInterval = 0.001;
// Starting value, and the alt-reset value, for a knob with no parameter.
constexpr double kUnboundValue = 0.5;
} // namespace

TavirKnob::TavirKnob(const juce::String& name) : juce::Slider(name), lockImage(ParameterLock::loadIconImage())
{
    menu.setLookAndFeel(&getLookAndFeel());
}

TavirKnob::~TavirKnob()
{
    // The bubble and the box sit on the owner and read this knob while they paint.
    bubble.reset();
    // Destroyed here, before the menu is released, while the knob is still whole.
    editBox.reset();
    menu.setLookAndFeel(nullptr);
}

void TavirKnob::setup(juce::RangedAudioParameter* parameterToUse, const juce::Image& filmstripImage,
                      int frameCount, int x, int y, juce::Slider::SliderStyle style)
{
    setParameter(parameterToUse);
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle(style);

    if (parameter != nullptr)
    {
        // One slider step per parameter step over 0 to 1: a step count of 4 gives an interval of
        // 0.25.
        setRange(0.0, 1.0, 1.0 / static_cast<double>(parameter->getNumSteps()));
        // paint divides by valueSpan, so it must follow every range change, as setKnobRange keeps
        // it.
        valueSpan = getMaximum() - getMinimum();
        setValue(parameter->getValue(), juce::dontSendNotification);
        // The double-click return value serves the alt press as well, which mouseDown routes to
        // juce::Slider::mouseDoubleClick.
        setDoubleClickReturnValue(true, parameter->getDefaultValue(), juce::ModifierKeys::altModifier);
        lockEnabled = true;
        editValueEnabled = true;
        randomLockEnabled = true;
        setTitle(parameter->getName(kTitleLength));
    }
    else
    {
        setRange(0.0, 1.0, kUnboundInterval);
        valueSpan = getMaximum() - getMinimum();
        setValue(kUnboundValue, juce::dontSendNotification);
        setDoubleClickReturnValue(true, kUnboundValue, juce::ModifierKeys::altModifier);
    }

    setFilmstrip(filmstripImage, frameCount);
    setScaledBounds(x, y);

    // Thin linear strips would otherwise need a long drag for a short way.
    constexpr int thinStrip = 15;
    constexpr int thinStripSensitivity = 8;
    // Example: a horizontal strip 120 pixels wide needs 60 pixels of drag for the full range; one
    // 12 pixels wide needs 8.
    if (style == juce::Slider::LinearHorizontal)
        setMouseDragSensitivity(getWidth() <= thinStrip ? thinStripSensitivity : getWidth() / 2);
    else if (style == juce::Slider::LinearVertical)
        setMouseDragSensitivity(getHeight() <= thinStrip ? thinStripSensitivity : getHeight() / 2);
}

void TavirKnob::setParameter(juce::RangedAudioParameter* parameterToUse)
{
    parameter = parameterToUse;
}

void TavirKnob::setFilmstrip(const juce::Image& image, int frameCount)
{
    filmstrip = image;
    // An invalid image gives zero frames and zero frame height; a valid one has at least one
    // frame.
    numFrames = image.isValid() ? juce::jmax(1, frameCount) : 0;
    lastFrame = juce::jmax(0, numFrames - 1);
    // Example: a 640-pixel strip of 64 frames gives frames 10 pixels tall and a lastFrame of 63.
    frameHeight = numFrames > 0 ? image.getHeight() / numFrames : 0;
    frameWidth = image.getWidth();
    repaint();
}

void TavirKnob::setImageScale(int scale)
{
    // A scale of at least 1 keeps the size divisions in setScaledBounds and paint from dividing by
    // zero.
    imageScale = juce::jmax(1, scale);
    setScaledBounds(getX(), getY());
}

void TavirKnob::showValueInBubble(juce::Component& bubbleOwner, juce::Point<float> offset, float alpha)
{
    displayMode = bubbleMode;
    addBubbleToOwner = true;
    owner = &bubbleOwner;
    bubbleOffsetX = offset.x;
    bubbleOffsetY = offset.y;
    bubbleAlpha = alpha;
}

void TavirKnob::showNoValue()
{
    displayMode = plainMode;
    addBubbleToOwner = false;
}

void TavirKnob::setEditValueEnabled(bool enabled)
{
    editValueEnabled = enabled;
}

void TavirKnob::setLockFacilities(bool canLock, bool canRandomLock)
{
    lockEnabled = canLock;
    randomLockEnabled = canRandomLock;
    // Taking a facility away also releases its lock, so no lock outlives the means to undo it.
    if (!lockEnabled)
        locked = false;
    if (!randomLockEnabled)
        randomLocked = false;
    showPadlockIfLocked();
}

void TavirKnob::setLocked(bool shouldBeLocked)
{
    if (lockEnabled)
        locked = shouldBeLocked;
    // The parameter lock takes the randomiser's with it.
    if (lockEnabled || randomLockEnabled)
        randomLocked = shouldBeLocked;
    showPadlockIfLocked();
}

void TavirKnob::showPadlockIfLocked()
{
    // The padlock follows only the parameter lock; a randomiser lock alone shows none.
    lockOverlay.setVisible(isVisible() && locked);
}

void TavirKnob::closeEditBoxAfter(int delayMs)
{
    if (editBox != nullptr)
        editBox->startTimer(delayMs);
}

void TavirKnob::setScaledBounds(int x, int y)
{
    const auto scale = static_cast<float>(imageScale);
    // Rounded to the nearest pixel: a 65-pixel frame at scale 2 gives a 33-pixel side.
    setBounds(x, y, static_cast<int>(std::lround(static_cast<float>(frameWidth) / scale)),
              static_cast<int>(std::lround(static_cast<float>(frameHeight) / scale)));
}

void TavirKnob::setKnobRange(double minimum, double maximum, double interval)
{
    setRange(minimum, maximum, interval);
    valueSpan = maximum - minimum;
}

void TavirKnob::attachLockOverlay()
{
    ParameterLock::attachIcon(lockOverlay, *this, lockImage);
    lockOverlay.setAlwaysOnTop(true);
    showPadlockIfLocked();
}

juce::String TavirKnob::getTextFromValue(double value)
{
    // A knob without a parameter has no value text.
    if (parameter == nullptr)
        return "na";
    return parameter->getText(static_cast<float>(value), kBubbleTextLength);
}

void TavirKnob::paint(juce::Graphics& g)
{
    // The normalised value is scaled to lastFrame and truncated: on 0 to 1 with lastFrame 63,
    // value 0.5 gives frame 31 and value 1 gives frame 63.
    const auto frame = static_cast<int>((getValue() - getMinimum()) / valueSpan * lastFrame);
    // The full-resolution source frame at y = frame × frameHeight is drawn into the scaled-down
    // bounds.
    g.drawImage(filmstrip, 0, 0, frameWidth / imageScale, frameHeight / imageScale, 0, frame * frameHeight,
                frameWidth, frameHeight, false);
}

void TavirKnob::mouseDown(const juce::MouseEvent& e)
{
    mouseHeld = true;
    // Cleared on every press and set only once the press is passed to juce::Slider.
    pressWentToSlider = false;
    const auto mods = pressModifiers(e, leftHanded);

    if (mods.isAltDown())
    {
        // Alt resets the value through the slider's double-click path instead of starting a drag.
        juce::Slider::mouseDoubleClick(e);
        return;
    }

    if (editValueEnabled)
    {
        if (mods.isShiftDown())
        {
            showEditBox();
            return;
        }
        if (mods.isRightButtonDown())
        {
            showPopupMenu();
            return;
        }
        // A plain press starts the timer to close an open edit box.
        if (editBox != nullptr)
            editBox->startTimer(kEditBoxCloseOnPressMs);
    }
    else if (mods.isRightButtonDown())
    {
        // With value editing off, a right press opens the menu only when there is a lock to offer,
        // and is never passed to the slider.
        if (lockEnabled || randomLockEnabled)
            showPopupMenu();
        return;
    }

    if (displayMode == bubbleMode)
    {
        if (editValueEnabled && editBox != nullptr)
            editBox->startTimer(kEditBoxCloseOnBubblePressMs);
        updateBubble();
    }
    // Set before the slider takes the press, so that the drags of this gesture are passed on to
    // it.
    pressWentToSlider = true;
    juce::Slider::mouseDown(e);
}

void TavirKnob::mouseDrag(const juce::MouseEvent& e)
{
    mouseHeld = true;
    // A press the knob took for itself (reset, edit box, menu) never reached juce::Slider, which
    // would otherwise turn the knob from where an earlier press started, outside any gesture,
    // and close the box the press just opened.
    if (!pressWentToSlider)
        return;

    juce::Slider::mouseDrag(e);

    // No bubble update while shift is held.
    if (displayMode == bubbleMode && !e.mods.isShiftDown())
        updateBubble();
    if (editValueEnabled)
        closeEditBox();
}

void TavirKnob::mouseUp(const juce::MouseEvent& e)
{
    mouseHeld = false;
    if (displayMode == bubbleMode && bubble != nullptr)
        bubble->startTimer(kBubbleHideAfterReleaseMs);
    juce::Slider::mouseUp(e);
}

void TavirKnob::mouseDoubleClick(const juce::MouseEvent& e)
{
    // Only a double-click received by the knob itself resets its value; the bubble is refreshed
    // either way.
    if (e.eventComponent == this)
        juce::Slider::mouseDoubleClick(e);

    if (displayMode == bubbleMode && bubble != nullptr)
    {
        updateBubble();
        bubble->startTimer(kBubbleHideAfterWheelMs);
    }
}

void TavirKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove(e, wheel);

    if (displayMode == bubbleMode)
    {
        if (editValueEnabled && editBox != nullptr)
            editBox->startTimer(kEditBoxCloseOnWheelMs);
        updateBubble();
        // Never null here: updateBubble has just created it if needed.
        bubble->startTimer(kBubbleHideAfterWheelMs);
    }
}

void TavirKnob::mouseEnter(const juce::MouseEvent&) {}

// Leaving the knob schedules the bubble's hide, as a release does.
void TavirKnob::mouseExit(const juce::MouseEvent&)
{
    if (displayMode == bubbleMode && bubble != nullptr)
        bubble->startTimer(kBubbleHideAfterReleaseMs);
}

void TavirKnob::visibilityChanged()
{
    juce::Slider::visibilityChanged();
    showPadlockIfLocked();
}

void TavirKnob::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    menu.setLookAndFeel(&getLookAndFeel());
}

void TavirKnob::updateBubble()
{
    if (bubble == nullptr)
    {
        bubble = std::make_unique<TavirBubbleKnob>(*this);
        // The bubble joins the owner only in bubble mode with an owner set.
        if (addBubbleToOwner && owner != nullptr)
            owner->addChildComponent(*bubble);
    }

    const auto text = getTextFromValue(getValue());
    // Any fade in progress is jumped to its end, so the alpha checked below is settled.
    bubble->animator.cancelAnimation(bubble.get(), true);
    bubble->text = text;

    // Example: text 30 pixels wide under a knob at x 100 and 40 wide, with no offset, gives a
    // bubble 51 wide at x 100 + (40 − 50) / 2 = 95; a 14-pixel font gives a height of 22 + 3 = 25.
    const int textWidth = bubble->font.getStringWidth(text);
    const int height = static_cast<int>(bubble->font.getHeight() * 1.6f) + 3;
    const int x = getX() + static_cast<int>(bubbleOffsetX) + (getWidth() - (textWidth + 20)) / 2;
    const int y = getY() + getHeight() + static_cast<int>(bubbleOffsetY) + 5;
    bubble->setBounds(x, y, textWidth + 21, height);
    bubble->repaint();

    // Opacity is stored in 1/255 steps, so a faded-in bubble sits just below bubbleAlpha and
    // every update cancels a pending hide.
    if (bubble->getAlpha() < bubbleAlpha)
    {
        bubble->stopTimer();
        // Only a fully transparent bubble is faded in again; a visible one just has its hide
        // cancelled.
        if (bubble->getAlpha() == 0.0f)
            bubble->fadeIn();
    }
}

void TavirKnob::showEditBox()
{
    // Only a knob bound to a parameter can edit a value.
    if (parameter == nullptr)
        return;

    if (editBox == nullptr)
    {
        editBox = std::make_unique<TavirBubbleEditValueKnob>(*this);
        if (owner != nullptr)
            owner->addChildComponent(*editBox);
    }

    const int width = juce::jmax(getWidth(), kEditBoxMinWidth);
    // Centred under the knob: a 50-pixel box under a 40-pixel knob starts 5 pixels to its left.
    editBox->setBounds(getX() + static_cast<int>(bubbleOffsetX) - (width - getWidth()) / 2,
                       getY() + getHeight() + static_cast<int>(bubbleOffsetY) + 5, width, kEditBoxHeight);
    editBox->editor.setBounds(0, -2, width, kEditBoxHeight);
    // The box opens showing the parameter's current value as text of up to 12 characters.
    editBox->editor.setText(parameter->getText(parameter->getValue(), kEditTextLength), false);
    editBox->repaint();

    // A box still fading out (a snapshot fades while the box is already hidden) is brought to
    // its end first, so that it opens again instead of staying hidden.
    editBox->animator.cancelAnimation(editBox.get(), true);
    editBox->stopTimer();
    if (editBox->getAlpha() == 0.0f)
        editBox->fadeIn();

    // Selecting all and taking focus lets typing replace the value at once.
    editBox->editor.selectAll();
    editBox->editor.grabKeyboardFocus();
}

void TavirKnob::showPopupMenu()
{
    // The present look-and-feel, whatever order the control, its parent and their look-and-feel
    // came together in: it decides where the menu opens and how it is drawn.
    menu.setLookAndFeel(&getLookAndFeel());
    menu.clear();

    if (editValueEnabled)
    {
        // The separator is added only when the lock submenu follows.
        menu.addItem(ParameterLock::editValueId, juce::translate("Edit Value"));
        if (lockEnabled)
            menu.addSeparator();
    }

    if (lockEnabled)
    {
        juce::PopupMenu lockMenu;
        ParameterLock::addMenuItems(lockMenu, locked, findColour(juce::Label::textColourId));
        // The lock items sit in a submenu, unlike the button's flat lock menu.
        menu.addSubMenu(juce::translate("Parameter Lock"), lockMenu, true);
    }

    ParameterLock::showMenuAsync(menu, *this, &TavirKnob::handleMenuResult);
}

void TavirKnob::handleMenuResult(int result, TavirKnob* knob)
{
    if (knob == nullptr)
        return;

    switch (result)
    {
    case ParameterLock::lockId:
        knob->setLocked(true);
        knob->sendActionMessage(ParameterLock::lockUpdateMessage);
        break;

    case ParameterLock::unlockId:
        knob->setLocked(false);
        knob->sendActionMessage(ParameterLock::lockUpdateMessage);
        break;

    case ParameterLock::lockAllId:
        knob->sendActionMessage(ParameterLock::lockAllMessage);
        break;

    case ParameterLock::unlockAllId:
        knob->sendActionMessage(ParameterLock::unlockAllMessage);
        break;

    case ParameterLock::editValueId:
        // Opens the same edit box as a shift press does.
        knob->showEditBox();
        break;

    default:
        break;
    }
}
} // namespace tavir
