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

    // Binds the parameter (or none), takes the filmstrip and places the knob at (x, y).
    void setup(juce::RangedAudioParameter* parameterToUse, const juce::Image& filmstripImage, int frameCount,
               int x, int y, juce::Slider::SliderStyle style);
    void setParameter(juce::RangedAudioParameter* parameterToUse);
    void setFilmstrip(const juce::Image& image, int frameCount);
    // One frame's size divided by imageScale, rounded half away from zero.
    void setScaledBounds(int x, int y);
    void setKnobRange(double minimum, double maximum, double interval);
    // Puts lockOverlay 2 pixels inside the knob's top-left corner, on the knob's parent when it
    // has one (so the icon is not clipped), else on the knob.
    void attachLockOverlay();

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
    void showPopupMenu();
    static void handleMenuResult(int result, TavirKnob* knob);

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

private:
    bool pressWentToSlider = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirKnob)
};
} // namespace tavir
