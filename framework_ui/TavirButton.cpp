/*
 * Implements the image button. Its size comes from the normal image divided by imageScale, and it
 * paints only by toggle state, so an action button is lit by setting that state on a press and
 * clearing it on a timer after the release. A right or ctrl press opens the lock menu instead of
 * clicking, and the choice returns through the static handleMenuResult, which changes the lock
 * state and tells the action listeners. The padlock overlay follows visibility, lockability and
 * lock state together.
 */
#include "TavirButton.h"

#include "PressModifiers.h"
#include "ParameterLock.h"

namespace tavir
{
namespace
{
constexpr int kTitleLength = 50;
constexpr int kPlaceholderSize = 50;
// How long an action button stays lit after the release, so that a quick click is seen.
constexpr int kReleaseMs = 80;
constexpr float kWheelThreshold = 0.01f;

// Any scale outside 1 to 3 falls back to 1, so 0 or 4 both give 1 and the size division in
// setScaledBounds never divides by zero.
int usableScale(int scale)
{
    return scale >= 1 && scale <= 3 ? scale : 1;
}
} // namespace

TavirButton::TavirButton() : juce::ImageButton(juce::String()), lockImage(ParameterLock::loadIconImage())
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    menu.setLookAndFeel(&getLookAndFeel());
}

TavirButton::~TavirButton()
{
    menu.setLookAndFeel(nullptr);
}

void TavirButton::setImages(const juce::Image& normal, const juce::Image& down, float opacity, bool resizeNow)
{
    const auto clear = juce::Colours::transparentBlack;
    // The hover image is left empty; paintButton picks the image from the toggle state anyway, so
    // hovering never changes what is drawn.
    juce::ImageButton::setImages(true, true, true, normal, opacity, clear, juce::Image(), opacity, clear,
                                 down, opacity, clear, 0.0f);
    imageOpacity = opacity;
    imageWidth = normal.getWidth();
    imageHeight = normal.getHeight();

    if (resizeNow)
    {
        imageScale = usableScale(imageScale);
        setScaledBounds();
        attachLockOverlay();
    }
}

void TavirButton::setup(const juce::Image& normal, const juce::Image& down, int x, int y,
                        juce::Button::Listener* listener)
{
    // A placeholder square gives the button its position before any image size is known.
    setBounds(x, y, kPlaceholderSize, kPlaceholderSize);
    setImages(normal, down, 1.0f, false);
    if (listener != nullptr)
        addListener(listener);
    imageWidth = normal.getWidth();
    imageHeight = normal.getHeight();
    // The click fires on the press, so listeners run before the release starts the timer that
    // unlights the button.
    setTriggeredOnMouseDown(true);
}

void TavirButton::setupWithParameter(juce::AudioProcessorParameter* parameterToUse, const juce::Image& normal,
                                     const juce::Image& down, int x, int y)
{
    setBounds(x, y, kPlaceholderSize, kPlaceholderSize);
    setImages(normal, down, 1.0f, false);
    setClickingTogglesState(true);
    setTriggeredOnMouseDown(true);

    parameter = parameterToUse;
    if (parameter != nullptr)
    {
        lockEnabled = true;
        // The parameter's normalised value counts as on above 0.5: 0.0 shows the normal image, 1.0
        // the down image.
        setToggleState(parameter->getValue() > 0.5f, juce::dontSendNotification);
        setTitle(parameter->getName(kTitleLength));
    }

    imageScale = usableScale(imageScale);
    setScaledBounds();
    attachLockOverlay();
    // Re-pointed in case the look-and-feel changed since the constructor ran.
    menu.setLookAndFeel(&getLookAndFeel());
}

void TavirButton::addListeners(juce::Button::Listener* buttonListener, juce::ActionListener* actionListener)
{
    if (buttonListener != nullptr)
        addListener(buttonListener);
    if (actionListener != nullptr)
        addActionListener(actionListener);
}

void TavirButton::halveBounds()
{
    // Fixing imageScale at 2 makes a later setScaledBounds keep the halved size: a 100 by 60 image
    // gives a 50 by 30 button.
    imageScale = 2;
    setBounds(getX(), getY(), imageWidth / 2, imageHeight / 2);
    attachLockOverlay();
}

void TavirButton::updateFromParameter()
{
    if (parameter != nullptr)
        setToggleState(parameter->getValue() > 0.5f, juce::dontSendNotification);
}

void TavirButton::setLockable(bool lockable)
{
    lockEnabled = lockable;
    // An unlockable button counts as locked; applyLockOverlayVisibility still hides its padlock
    // because lockEnabled is false.
    if (!lockEnabled)
        locked = true;
    applyLockOverlayVisibility();
}

void TavirButton::setLocked(bool shouldBeLocked)
{
    locked = lockEnabled ? shouldBeLocked : true;
    // Brought to the front so the padlock is not hidden behind the button or its siblings.
    lockOverlay.toFront(false);
    applyLockOverlayVisibility();
}

void TavirButton::setScaledBounds()
{
    const int scale = usableScale(imageScale);
    setBounds(getX(), getY(), imageWidth / scale, imageHeight / scale);
}

void TavirButton::attachLockOverlay()
{
    ParameterLock::attachIcon(lockOverlay, *this, lockImage);
}

juce::Image TavirButton::getCurrentImage() const
{
    return getToggleState() ? getDownImage() : getNormalImage();
}

void TavirButton::paintButton(juce::Graphics& g, bool, bool)
{
    // As juce::ImageButton paints (scaled to fit, proportions kept, centred), but with the image
    // chosen by the toggle state alone.
    const auto image = getCurrentImage();
    if (!image.isValid())
        return;

    // Example: a 100 by 50 image (ratio 0.5) in a 40 by 40 button (ratio 1) keeps the width, takes
    // h = 40 × 0.5 = 20, and is drawn at (0, 10).
    const float imageRatio = static_cast<float>(image.getHeight()) / static_cast<float>(image.getWidth());
    // The width is clamped to at least 1 so a button not yet sized cannot divide by zero; the
    // image width is nonzero because the image is valid.
    const float buttonRatio = static_cast<float>(getHeight()) / static_cast<float>(juce::jmax(1, getWidth()));
    int w = getWidth();
    int h = getHeight();
    if (imageRatio > buttonRatio)
        w = juce::roundToInt(static_cast<float>(h) / imageRatio);
    else
        h = juce::roundToInt(static_cast<float>(w) * imageRatio);

    // drawImageButton takes a pointer to a non-const image, so a local copy is passed.
    auto drawn = image;
    getLookAndFeel().drawImageButton(g, &drawn, (getWidth() - w) / 2, (getHeight() - h) / 2, w, h,
                                     juce::Colours::transparentBlack, imageOpacity, *this);
}

void TavirButton::mouseDown(const juce::MouseEvent& e)
{
    const auto mods = pressModifiers(e, leftHanded);
    // The menu opens only for a lockable button, but the press returns either way, so a right
    // click or ctrl-click never clicks or toggles.
    if (mods.isRightButtonDown() || mods.isCtrlDown())
    {
        if (lockEnabled)
            showPopupMenu();
        return;
    }

    // An action button shows its down image while it is held.
    if (!getClickingTogglesState())
        setToggleState(true, juce::dontSendNotification);
    juce::ImageButton::mouseDown(e);
}

void TavirButton::mouseUp(const juce::MouseEvent& e)
{
    // The buttons as they were before this release (see PressModifiers.h).
    const auto mods = e.mods;
    // Only a plain release of an action button starts the timer that clears its lit state.
    if (!(mods.isRightButtonDown() || mods.isCtrlDown()) && !getClickingTogglesState())
        startTimer(kReleaseMs);
    juce::ImageButton::mouseUp(e);
}

void TavirButton::timerCallback()
{
    // Clears the lit state once, without notifying, and stops so the timer does not fire again.
    setToggleState(false, juce::dontSendNotification);
    stopTimer();
}

// Example: deltaY 0.2 turns the button on; deltaY 0 with deltaX 0.5 turns it off; turns within
// 0.01 do nothing. The change is sent to listeners, which write the parameter.
void TavirButton::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Up or left turns on, down or right turns off; the vertical turn decides when both come.
    if (wheel.deltaY > kWheelThreshold || wheel.deltaX < -kWheelThreshold)
        setToggleState(true, juce::sendNotification);
    else if (wheel.deltaY < -kWheelThreshold || wheel.deltaX > kWheelThreshold)
        setToggleState(false, juce::sendNotification);
}

void TavirButton::visibilityChanged()
{
    juce::ImageButton::visibilityChanged();
    applyLockOverlayVisibility();
}

void TavirButton::applyLockOverlayVisibility()
{
    // Needs all three conditions, so an unlockable button, which counts as locked, shows no
    // padlock.
    lockOverlay.setVisible(isVisible() && lockEnabled && locked);
}

void TavirButton::lookAndFeelChanged()
{
    juce::ImageButton::lookAndFeelChanged();
    menu.setLookAndFeel(&getLookAndFeel());
}

// Returning false leaves every key unused, so the keyboard never clicks the button and the key
// goes on to other components.
bool TavirButton::keyPressed(const juce::KeyPress&)
{
    return false;
}

void TavirButton::showPopupMenu()
{
    // The present look-and-feel, whatever order the control, its parent and their look-and-feel
    // came together in: it decides where the menu opens and how it is drawn.
    menu.setLookAndFeel(&getLookAndFeel());
    menu.clear();
    if (lockEnabled)
        ParameterLock::addMenuItems(menu, locked, findColour(juce::Label::textColourId));

    // The menu result returns through the static handleMenuResult together with the button it was
    // opened for.
    ParameterLock::showMenuAsync(menu, *this, &TavirButton::handleMenuResult);
}

void TavirButton::handleMenuResult(int result, TavirButton* button)
{
    // A callback that arrives without a button does nothing.
    if (button == nullptr)
        return;

    switch (result)
    {
    case ParameterLock::lockId:
        button->setLocked(true);
        // Lock and unlock change this button first and then tell listeners; lock all and unlock
        // all leave every change to the listeners.
        button->sendActionMessage(ParameterLock::lockUpdateMessage);
        break;

    case ParameterLock::unlockId:
        button->setLocked(false);
        button->sendActionMessage(ParameterLock::lockUpdateMessage);
        break;

    case ParameterLock::lockAllId:
        button->sendActionMessage(ParameterLock::lockAllMessage);
        break;

    case ParameterLock::unlockAllId:
        button->sendActionMessage(ParameterLock::unlockAllMessage);
        break;

    default:
        break;
    }
}
} // namespace tavir
