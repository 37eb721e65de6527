#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tavir
{
// The framework's rotary control: a slider drawn from a filmstrip (frames stacked top to bottom)
// and bound to one host parameter. While it is operated it shows its value in a small bubble on
// its owner; shift-click opens an edit-in-place value box; a right click offers "Edit Value" and
// the parameter locks, which it reports to its listeners as action messages. The knob never
// writes its parameter while dragging: its owner does, as slider listener, inside gestures.
class TavirKnob : public juce::Slider, public juce::ActionBroadcaster
{
public:
    static constexpr int plainMode = 4;
    static constexpr int bubbleMode = 2;

    // The value bubble shown below the knob while it is turned; fades in and out.
    class TavirBubbleKnob : public juce::Component, public juce::Timer
    {
    public:
        explicit TavirBubbleKnob(TavirKnob& owningKnob);

        void paint(juce::Graphics&) override;
        // Fades out (a snapshot does, while the bubble itself is hidden) and hides.
        void timerCallback() override;
        void fadeIn();

        juce::ComponentAnimator animator;
        TavirKnob* knob;
        juce::Font font;
        juce::String text;
        float fadeInAlpha;
    };

    // The edit-in-place value box: a text editor on a bubble. Return applies the typed value to
    // the parameter and leaves the box open; Escape, focus loss and the knob close it.
    class TavirBubbleEditValueKnob : public juce::Component,
                                     public juce::Timer,
                                     public juce::TextEditor::Listener
    {
    public:
        explicit TavirBubbleEditValueKnob(TavirKnob& owningKnob);
        ~TavirBubbleEditValueKnob() override;

        void paint(juce::Graphics&) override;
        void timerCallback() override;
        void fadeIn();

        void textEditorReturnKeyPressed(juce::TextEditor&) override;
        void textEditorEscapeKeyPressed(juce::TextEditor&) override;
        void textEditorFocusLost(juce::TextEditor&) override;

        TavirKnob* knob;
        juce::TextEditor editor;
        float fadeInAlpha;
        juce::Font font;
        juce::ComponentAnimator animator;
    };

    explicit TavirKnob(const juce::String& name);
    ~TavirKnob() override;

    // Binds the parameter (or none), takes the filmstrip and places the knob at (x, y). A bound
    // knob offers the edit-in-place box and both locks.
    void setup(juce::RangedAudioParameter* parameterToUse, const juce::Image& filmstripImage, int frameCount,
               int x, int y, juce::Slider::SliderStyle style);
    void setParameter(juce::RangedAudioParameter* parameterToUse);
    juce::RangedAudioParameter* getParameter() const { return parameter; }
    void setFilmstrip(const juce::Image& image, int frameCount);
    // Filmstrip pixels per display pixel: 2 for a filmstrip drawn at twice the display resolution.
    // The knob keeps its position and takes the size of one frame at the new scale.
    void setImageScale(int scale);
    // One frame's size divided by the image scale, rounded half away from zero.
    void setScaledBounds(int x, int y);
    void setKnobRange(double minimum, double maximum, double interval);

    // While the knob is operated its value shows in a bubble (and the edit-in-place box opens) on
    // bubbleOwner, offset from the knob's bottom centre, at the given opacity.
    void showValueInBubble(juce::Component& bubbleOwner, juce::Point<float> offset, float alpha);
    // No bubble: the knob's picture says it all (a selector).
    void showNoValue();
    void setEditValueEnabled(bool enabled);
    bool isEditValueEnabled() const { return editValueEnabled; }
    bool showsValueInBubble() const { return displayMode == bubbleMode; }

    // The two locks: the parameter lock (presets leave the parameter alone, a padlock shows) and
    // the randomiser's lock. A bound knob has both.
    void setLockFacilities(bool canLock, bool canRandomLock);
    bool canLock() const { return lockEnabled; }
    bool canRandomLock() const { return randomLockEnabled; }
    bool isLocked() const { return locked; }
    bool isRandomLocked() const { return randomLocked; }
    // Locks or unlocks whichever of the two locks the knob has.
    void setLocked(bool shouldBeLocked);
    bool isPadlockShown() const { return lockOverlay.isVisible(); }
    const juce::Component& getPadlock() const { return lockOverlay; }
    // Puts the padlock 2 pixels inside the knob's top-left corner, on the knob's parent when it
    // has one (so the icon is not clipped), else on the knob.
    void attachLockOverlay();

    // A left-handed user's buttons are swapped: the right button turns, the left opens the menu.
    void setLeftHanded(bool shouldBeLeftHanded) { leftHanded = shouldBeLeftHanded; }
    bool isLeftHanded() const { return leftHanded; }

    // True from a press on the knob to its release: the owner leaves a held knob's value alone.
    bool isHeld() const { return mouseHeld; }

    juce::String getTextFromValue(double value) override;

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;

    void updateBubble();
    void showEditBox();
    // Fades the edit box out at once, as any drag of the knob does.
    void closeEditBox();
    // Closes an open edit box after delayMs, as a press elsewhere in the window does.
    void closeEditBoxAfter(int delayMs);
    void showPopupMenu();
    static void handleMenuResult(int result, TavirKnob* knob);

    // The bubble and the edit box once the knob has made them (null before).
    TavirBubbleKnob* getBubble() const { return bubble.get(); }
    TavirBubbleEditValueKnob* getEditBox() const { return editBox.get(); }
    // The menu as last shown.
    const juce::PopupMenu& getMenu() const { return menu; }

private:
    void showPadlockIfLocked();

    int imageScale = 1;
    bool addBubbleToOwner = true;
    bool mouseHeld = false;
    bool editValueEnabled = false;
    bool lockEnabled = false;
    bool locked = false;
    juce::ImageComponent lockOverlay;
    juce::Image lockImage;
    bool randomLockEnabled = false;
    bool randomLocked = false;
    int frameWidth = 0;
    int frameHeight = 0;
    bool leftHanded = false;
    juce::Image filmstrip;
    int numFrames = 0;
    int lastFrame = 0;
    double valueSpan = 1.0;
    juce::PopupMenu menu;
    juce::RangedAudioParameter* parameter = nullptr;
    int displayMode = 1;
    float bubbleAlpha = 0.95f;
    std::unique_ptr<TavirBubbleKnob> bubble;
    std::unique_ptr<TavirBubbleEditValueKnob> editBox;
    float bubbleOffsetX = 0.0f;
    float bubbleOffsetY = 0.0f;
    juce::Component* owner = nullptr;
    bool pressWentToSlider = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirKnob)
};
} // namespace tavir
