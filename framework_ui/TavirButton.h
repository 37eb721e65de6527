#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// The framework's image button, drawn from a normal and a "down" image. As an action button it
// shows its down image from the press until shortly after the release; bound to a host
// parameter it is a toggle showing its down image while the parameter is on, and offers the
// parameter-lock menu of the knobs on a right click or ctrl-click. The button never writes its
// parameter: its owner does, as button listener.
class TavirButton : public juce::ImageButton, public juce::ActionBroadcaster, public juce::Timer
{
public:
    TavirButton();
    ~TavirButton() override;

    // Takes both images at the given opacity. With resizeNow the button is sized to the normal
    // image divided by imageScale and the lock overlay is attached.
    void setImages(const juce::Image& normal, const juce::Image& down, float opacity, bool resizeNow);
    // A momentary action button at (x, y).
    void setup(const juce::Image& normal, const juce::Image& down, int x, int y,
               juce::Button::Listener* listener);
    // A toggle at (x, y) bound to parameterToUse (or to nothing).
    void setupWithParameter(juce::AudioProcessorParameter* parameterToUse, const juce::Image& normal,
                            const juce::Image& down, int x, int y);
    void addListeners(juce::Button::Listener* buttonListener, juce::ActionListener* actionListener);
    // Image pixels per display pixel: 2 for images drawn at twice the display resolution. Takes
    // effect with the next setImages that resizes.
    void setImageScale(int scale) { imageScale = scale; }
    // For images drawn at twice the on-screen size.
    void halveBounds();
    void updateFromParameter();
    juce::AudioProcessorParameter* getParameter() const { return parameter; }
    // Puts the padlock 2 pixels inside the button's top-left corner, on the button's parent when
    // it has one, else on the button.
    void attachLockOverlay();

    // A button bound to a parameter can be locked (presets and the randomiser leave its parameter
    // alone; a padlock shows). One made unlockable counts as locked for good and shows no padlock
    // and no lock menu: its parameter is never the randomiser's or a preset's to change.
    void setLockable(bool lockable);
    bool canLock() const { return lockEnabled; }
    bool isLocked() const { return locked; }
    // Locks or unlocks a lockable button; an unlockable one stays locked.
    void setLocked(bool shouldBeLocked);
    bool isPadlockShown() const { return lockOverlay.isVisible(); }
    const juce::Component& getPadlock() const { return lockOverlay; }
    // The lock menu as last shown.
    const juce::PopupMenu& getMenu() const { return menu; }

    // A left-handed user's buttons are swapped: the right button clicks, the left opens the menu.
    void setLeftHanded(bool shouldBeLeftHanded) { leftHanded = shouldBeLeftHanded; }
    bool isLeftHanded() const { return leftHanded; }

    // The down image while the toggle state is on, else the normal image; hovering and pressing
    // play no part.
    juce::Image getCurrentImage() const;

    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void timerCallback() override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    bool keyPressed(const juce::KeyPress&) override;

    void showPopupMenu();
    static void handleMenuResult(int result, TavirButton* button);

private:
    void applyLockOverlayVisibility();
    void setScaledBounds();

    int imageScale = 1;
    int imageWidth = 1;
    int imageHeight = 1;
    juce::ImageComponent lockOverlay;
    juce::Image lockImage;
    juce::PopupMenu menu;
    bool lockEnabled = false;
    bool locked = false;
    bool leftHanded = false;
    juce::AudioProcessorParameter* parameter = nullptr;
    float imageOpacity = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirButton)
};
} // namespace tavir
