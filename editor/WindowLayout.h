#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// Where everything of the plug-in's window stands, in the window's own coordinates at its design
// size (the editor scales the whole window): the one home of every rectangle, font size and
// caption position of the window and its top bar. Code reads the names; tests walk the tables.
namespace WindowLayout
{
inline constexpr int kWidth = 620;
inline constexpr int kHeight = 485;

// The editor's size for a window scale, each side truncated (0.75 gives 465 x 363). The scale a
// width gives, width / 620, times 620 may come out a hair under that width in doubles: the hair
// is added back, so that a scale taken from a size opens at that size again.
inline juce::Point<int> editorSizeAt(double scale)
{
    constexpr double hair = 1e-9;
    return {static_cast<int>(scale * kWidth + hair), static_cast<int>(kHeight * scale + hair)};
}

//==================================================================================================
// Knobs

enum class Filmstrip
{
    standardKnob,
    steppedKnob,
    slider
};

struct KnobPlace
{
    const char* parameterName;
    Filmstrip filmstrip;
    int frames;
    juce::Point<int> topLeft;
};

// In the window's order: the lock list and the refresh walk the knobs in it.
inline constexpr std::array<KnobPlace, 9> kKnobs{{
    {"Tone Freq", Filmstrip::standardKnob, 129, {29, 85}},
    {"Tone Gain", Filmstrip::standardKnob, 129, {161, 85}},
    {"Decay", Filmstrip::standardKnob, 129, {292, 85}},
    {"Source", Filmstrip::slider, 4, {416, 74}},
    {"Reverb", Filmstrip::standardKnob, 129, {512, 85}},
    {"Repetitions Amount", Filmstrip::steppedKnob, 7, {29, 225}},
    {"Repetitions Rate", Filmstrip::standardKnob, 129, {161, 225}},
    {"Randomness", Filmstrip::standardKnob, 129, {292, 225}},
    {"Gain", Filmstrip::standardKnob, 129, {512, 225}},
}};

// The filmstrips and the load button's images are drawn at twice the display resolution.
inline constexpr int kImageScale = 2;
// The value bubble, from the knob's bottom centre, and its opacity.
inline constexpr juce::Point<float> kBubbleOffset{1.0f, -8.0f};
inline constexpr float kBubbleAlpha = 0.95f;

//==================================================================================================
// Captions

// A knob's name under it and the values at the two ends of its travel, beside its lower corners:
// the left one inset from the knob's left edge, the right one from its right edge, both lifted
// from its bottom.
struct KnobCaptions
{
    const char* parameterName;
    const char* name;
    const char* leftEnd;
    int leftInset;
    const char* rightEnd;
    int rightInset;
    int lift;
};

inline constexpr std::array<KnobCaptions, 8> kKnobCaptions{{
    {"Tone Freq", "FREQUENCY", "500Hz", 24, "12kHz", 17, 13},
    {"Tone Gain", "GAIN", "0dB", 20, "6dB", 19, 13},
    {"Decay", "DECAY", "0ms", 20, "2sec", 18, 13},
    {"Reverb", "REVERB", "0%", 19, "100%", 17, 13},
    {"Repetitions Amount", "AMOUNT", "1", 15, "7", 23, 12},
    {"Repetitions Rate", "RATE", "0ms", 20, "30ms", 17, 12},
    {"Randomness", "RANDOMNESS", "0%", 19, "100%", 17, 12},
    {"Gain", "GAIN", "-inf", 20, "6dB", 19, 12},
}};

// The name stands this far below the knob and reaches this far past both its sides.
inline constexpr int kNameGap = 4;
inline constexpr int kNameOverhang = 10;
inline constexpr int kCaptionHeight = 24;
inline constexpr int kRangeEndWidth = 40;
inline constexpr int kRangeEndHeight = 20;

inline juce::Rectangle<int> nameCaptionUnder(juce::Rectangle<int> knob)
{
    return {knob.getX() - kNameOverhang, knob.getBottom() + kNameGap, knob.getWidth() + 2 * kNameOverhang,
            kCaptionHeight};
}

inline juce::Rectangle<int> leftEndBeside(juce::Rectangle<int> knob, const KnobCaptions& c)
{
    return {knob.getX() - c.leftInset, knob.getBottom() - c.lift, kRangeEndWidth, kRangeEndHeight};
}

inline juce::Rectangle<int> rightEndBeside(juce::Rectangle<int> knob, const KnobCaptions& c)
{
    return {knob.getRight() - c.rightInset, knob.getBottom() - c.lift, kRangeEndWidth, kRangeEndHeight};
}

struct Caption
{
    const char* text;
    juce::Rectangle<int> bounds;
};

inline const std::array<Caption, 3> kSectionTitles{{
    {"TONE", {110, 52, 50, 24}},
    {"SOURCE", {407, 54, 70, 24}},
    {"REPETITIONS", {74, 194, 120, 24}},
}};

// The built-in families beside the source selector; a click selects one.
struct SourceChoice
{
    const char* text;
    juce::Rectangle<int> bounds;
    float sourceValue;
};

inline const std::array<SourceChoice, 3> kSourceChoices{{
    {"808", {390, 83, 35, 24}, 1.0f},
    {"909", {463, 117, 35, 24}, 0.7f},
    {"PX2", {389, 150, 35, 24}, 0.4f},
}};

// "CUSTOM" stands over the load button, across its width, this far above its bottom.
inline constexpr const char* kCustomCaption = "CUSTOM";
inline constexpr int kCustomCaptionLift = 36;

inline juce::Rectangle<int> customCaptionOver(juce::Rectangle<int> loadButton)
{
    return {loadButton.getX(), loadButton.getBottom() - kCustomCaptionLift, loadButton.getWidth(),
            kCaptionHeight};
}

inline constexpr float kTitleFontHeight = 15.0f;
inline constexpr float kNameFontHeight = 14.0f;
inline constexpr float kSourceFontHeight = 12.0f;
inline constexpr float kRangeEndFontHeight = 10.0f;
inline constexpr float kCustomFontHeight = 13.0f;

//==================================================================================================
// Custom sample, pad

inline constexpr juce::Point<int> kLoadButton{408, 220};
// The label with the custom sample's name: where it waits, hidden, and the line it is centred on
// when it shows.
inline const juce::Rectangle<int> kSampleLabel{350, 300, 190, 20};
inline constexpr int kSampleLabelCentreX = 442;
inline constexpr int kSampleLabelShownY = 310;

inline const juce::Rectangle<int> kPad{9, 344, 602, 134};
// A click below this line plays: the velocity falls from the top of the pad area downwards.
inline constexpr int kPadPlayTop = 341;
inline constexpr float kVelocityTop = 340.0f;
inline constexpr float kVelocitySpan = 110.0f;

//==================================================================================================
// Top bar

inline const juce::Rectangle<int> kTopBar{0, 0, kWidth, 46};
inline const juce::Rectangle<float> kLogo{5.0f, 6.0f, 35.0f, 35.0f};
inline const juce::Rectangle<int> kProductName{39, 1, 160, 46};
// The logo and the name open the links menu.
inline const juce::Rectangle<int> kLinksArea{0, 0, 230, 46};

inline const juce::Rectangle<int> kPresetBar{219, 9, 295, 29};
inline constexpr juce::Point<int> kPreviousPreset{221, 10};
inline constexpr juce::Point<int> kNextPreset{221, 24};
// The preset box follows the arrows; save, delete and the randomiser follow it a step apart.
inline constexpr int kPresetRowY = 10;
inline constexpr int kPresetBoxWidth = 175;
inline constexpr int kPresetBoxHeight = 25;
inline constexpr int kPresetButtonGap = 1;
inline constexpr int kPresetButtonStep = 32;

inline const juce::Rectangle<int> kUtilityBar{522, 9, 92, 29};
inline constexpr juce::Point<int> kBell{527, 13};
inline constexpr juce::Point<int> kOptions{557, 13};
inline constexpr juce::Point<int> kBypass{587, 13};
// The badge sits on the bell's upper right; the news panel hangs from a point below the bell.
inline constexpr juce::Point<int> kBadgeOffset{12, -3};
inline constexpr int kBadgeWidth = 11;
inline constexpr int kBadgeHeight = 16;
inline constexpr juce::Point<int> kNotificationAnchorOffset{19, 3};
inline constexpr int kNotificationPanelWidth = 300;
} // namespace WindowLayout
