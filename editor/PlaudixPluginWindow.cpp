#include "PlaudixPluginWindow.h"

#include "PlaudixEditor.h"
#include "PlaudixProcessor.h"
#include "SettingsKeys.h"
#include "TavirLookAndFeel.h"

namespace
{
constexpr int kLockRestoreDelayMs = 1000;

constexpr int kStandardKnobFrames = 129;
constexpr int kSteppedKnobFrames = 7;
constexpr int kSliderFrames = 4;

constexpr float kBubbleOffsetX = 1.0f;
constexpr float kBubbleOffsetY = -8.0f;
constexpr float kBubbleAlpha = 0.95f;
// The filmstrips and the load button's images are drawn at twice the display resolution.
constexpr int kImageScale = 2;

const juce::Colour kCaptionColour = juce::Colour(0xFFA4A8AD).brighter(0.1f);
constexpr juce::uint32 kCustomCaptionColour = 0xFF08080A;
constexpr juce::uint32 kSampleLabelText = 0xFFBABABA;
constexpr juce::uint32 kSampleLabelBackground = 0xFF20201F;
constexpr juce::uint32 kSampleLabelOutline = 0xFF919191;

struct RangeCaptions
{
    const char* name;
    const char* leftEnd;
    int leftInset;
    const char* rightEnd;
    int rightInset;
    int lift;
};

// Knob names and range ends, in the order of the knobs they stand under (the knobs with captions
// of knobList, skipping Source).
constexpr RangeCaptions kCaptions[] = {
    {"FREQUENCY", "500Hz", 24, "12kHz", 17, 13},
    {"GAIN", "0dB", 20, "6dB", 19, 13},
    {"DECAY", "0ms", 20, "2sec", 18, 13},
    {"REVERB", "0%", 19, "100%", 17, 13},
    {"AMOUNT", "1", 15, "7", 23, 12},
    {"RATE", "0ms", 20, "30ms", 17, 12},
    {"RANDOMNESS", "0%", 19, "100%", 17, 12},
    {"GAIN", "-inf", 20, "6dB", 19, 12},
};

void setSourceInOneGesture(juce::AudioProcessorParameter* source, float value)
{
    if (source == nullptr)
        return;
    source->beginChangeGesture();
    source->setValueNotifyingHost(value);
    source->endChangeGesture();
}
} // namespace

PlaudixPluginWindow::PlaudixPluginWindow(PlaudixProcessor& processorToUse, PlaudixEditor& owningEditor)
    : processor(&processorToUse), editor(&owningEditor),
      lockMarksVersion(processorToUse.lockedParametersVersion.load(std::memory_order_relaxed))
{
    loadingOverlay.setAlwaysOnTop(true);
    pad.setInterceptsMouseClicks(false, false);

    openGLContext.setRenderer(this);
    openGLContext.setMultisamplingEnabled(true);
    if (globalSettings.getMakerBool(tavir::SettingsKeys::accelerateGui, false))
        openGLContext.attachTo(*getTopLevelComponent());
    if (auto* peer = getPeer())
        peer->setCurrentRenderingEngine(0);

    setSize(kDesignWidth, kDesignHeight);
    setOpaque(true);

    loadTopBarImages();
    initTopBar();
    initUI();
    initMorePopupMenu();

    auto* sharedLookAndFeel = processor->lookAndFeel.get();
    linksPopupMenu.setLookAndFeel(sharedLookAndFeel);
    morePopupMenu.setLookAndFeel(sharedLookAndFeel);

    addKeyListener(this);
    startTimer(refreshTimerId, processor->uiRefreshIntervalMs);

    customSampleIndex = 0;
    scanCustomSampleFolder();
    sampleLabelCountdown = 0;

    for (auto* overlay : std::initializer_list<juce::Component*>{&aboutWindow, &notificationWindow, &dropZone,
                                                                 &loadingOverlay})
    {
        addChildComponent(overlay);
        overlay->setBounds(getLocalBounds());
    }

    setLookAndFeel(sharedLookAndFeel);
}

PlaudixPluginWindow::~PlaudixPluginWindow()
{
    juce::PopupMenu::dismissAllActiveMenus();
    setLookAndFeel(nullptr);
    linksPopupMenu.setLookAndFeel(nullptr);
    morePopupMenu.setLookAndFeel(nullptr);
    if (processor->sharedData != nullptr)
        processor->sharedData->clearCompletion(this);
    // The context must let go of this window while the window is still whole.
    openGLContext.detach();
    stopTimer(refreshTimerId);
    stopTimer(lockRestoreTimerId);
}

void PlaudixPluginWindow::initUI()
{
    setUpKnobs();
    setUpLoadButton();
    addAndMakeVisible(pad);
    pad.setBounds(9, 344, 602, 134);
    setUpKnobDisplays();
    startTimer(lockRestoreTimerId, kLockRestoreDelayMs);
    createCaptions();
    styleCaptions();
    setUpCustomSampleLabel();
}

void PlaudixPluginWindow::setUpKnobs()
{
    const auto images = processor->sharedData->getImages();
    struct KnobPlace
    {
        tavir::TavirKnob& knob;
        tavir::TavirParameterFloat* parameter;
        const juce::Image& filmstrip;
        int frames;
        int x;
        int y;
    };
    const KnobPlace places[] = {
        {toneFreqKnob, processor->toneFreqParam, images.standardKnob, kStandardKnobFrames, 29, 85},
        {toneGainKnob, processor->toneGainParam, images.standardKnob, kStandardKnobFrames, 161, 85},
        {decayKnob, processor->decayParam, images.standardKnob, kStandardKnobFrames, 292, 85},
        {sourceKnob, processor->sourceParam, images.slider, kSliderFrames, 416, 74},
        {reverbKnob, processor->reverbParam, images.standardKnob, kStandardKnobFrames, 512, 85},
        {repetitionsAmountKnob, processor->repetitionsAmountParam, images.steppedKnob, kSteppedKnobFrames, 29,
         225},
        {repetitionsRateKnob, processor->repetitionsRateParam, images.standardKnob, kStandardKnobFrames, 161,
         225},
        {randomnessKnob, processor->randomnessParam, images.standardKnob, kStandardKnobFrames, 292, 225},
        {gainKnob, processor->gainParam, images.standardKnob, kStandardKnobFrames, 512, 225},
    };

    for (const auto& place : places)
    {
        knobList.add(&place.knob);
        addAndMakeVisible(place.knob);
        // The loader replaces its images rather than changing them, so the knob's handle keeps the
        // pixels it was given.
        place.knob.setup(place.parameter, place.filmstrip, place.frames, place.x, place.y,
                         juce::Slider::RotaryHorizontalVerticalDrag);
    }
    sourceKnob.setKnobRange(0.0, 1.0, 0.25);
    repetitionsAmountKnob.setKnobRange(0.0, 0.6, 0.1);
}

void PlaudixPluginWindow::setUpLoadButton()
{
    const auto images = processor->sharedData->getImages();
    addAndMakeVisible(loadButton);
    loadButton.setupWithParameter(nullptr, images.buttonOff, images.buttonOn, 408, 220);
    loadButton.setClickingTogglesState(false);
    loadButton.removeListener(this);
    loadButton.addListener(this);
    loadButton.halveBounds();
}

void PlaudixPluginWindow::setUpKnobDisplays()
{
    for (auto* knob : knobList)
    {
        knob->displayMode = tavir::TavirKnob::bubbleMode;
        knob->addBubbleToOwner = true;
        knob->owner = this;
        knob->bubbleOffsetX = kBubbleOffsetX;
        knob->bubbleOffsetY = kBubbleOffsetY;
        knob->bubbleAlpha = kBubbleAlpha;
        knob->imageScale = kImageScale;
        // A repeated layout must not call the window twice per change.
        knob->removeListener(this);
        knob->addListener(this);
        knob->removeActionListener(this);
        knob->addActionListener(this);
        knob->setScaledBounds(knob->getX(), knob->getY());
        knob->attachLockOverlay();
        knob->leftHanded = processor->leftHandedMouse;
    }

    sourceKnob.displayMode = tavir::TavirKnob::plainMode;
    sourceKnob.addBubbleToOwner = false;
    sourceKnob.editValueEnabled = false;
    sourceKnob.owner = nullptr;
    loadButton.leftHanded = processor->leftHandedMouse;
}

void PlaudixPluginWindow::createCaptions()
{
    titleCaptions.clear();
    nameCaptions.clear();
    sourceCaptions.clear();
    rangeCaptions.clear();

    const auto add =
        [](juce::OwnedArray<TavirLabel>& list, const juce::String& text, juce::Rectangle<int> bounds)
    {
        auto* label = list.add(new TavirLabel(juce::String(), text));
        label->setBounds(bounds);
        return label;
    };

    add(titleCaptions, "TONE", {110, 52, 50, 24});
    add(titleCaptions, "SOURCE", {407, 54, 70, 24});
    add(titleCaptions, "REPETITIONS", {74, 194, 120, 24});

    const tavir::TavirKnob* captionedKnobs[] = {
        &toneFreqKnob,          &toneGainKnob,        &decayKnob,      &reverbKnob,
        &repetitionsAmountKnob, &repetitionsRateKnob, &randomnessKnob, &gainKnob};
    for (size_t i = 0; i < std::size(kCaptions); ++i)
    {
        const auto k = captionedKnobs[i]->getBounds();
        const auto& c = kCaptions[i];
        add(nameCaptions, c.name, {k.getX() - 10, k.getBottom() + 4, k.getWidth() + 20, 24});
        add(rangeCaptions, c.leftEnd, {k.getX() - c.leftInset, k.getBottom() - c.lift, 40, 20});
        add(rangeCaptions, c.rightEnd, {k.getRight() - c.rightInset, k.getBottom() - c.lift, 40, 20});
    }

    struct SourceChoice
    {
        const char* text;
        juce::Rectangle<int> bounds;
        float value;
    };
    const SourceChoice choices[] = {{"808", {390, 83, 35, 24}, 1.0f},
                                    {"909", {463, 117, 35, 24}, 0.7f},
                                    {"PX2", {389, 150, 35, 24}, 0.4f}};
    for (size_t i = 0; i < std::size(choices); ++i)
    {
        auto* label = add(sourceCaptions, choices[i].text, choices[i].bounds);
        const float value = choices[i].value;
        label->onClick = [this, value] { setSourceInOneGesture(processor->sourceParam, value); };
        sourceLabels[i] = label;
    }
    const auto b = loadButton.getBounds();
    add(sourceCaptions, "CUSTOM", {b.getX(), b.getBottom() - 36, b.getWidth(), 24});
}

void PlaudixPluginWindow::styleCaptions()
{
    using LookAndFeel = tavir::TavirLookAndFeel;
    const auto style = [this](juce::OwnedArray<TavirLabel>& list, const juce::Font& font, bool clickable)
    {
        for (auto* label : list)
        {
            label->setJustificationType(juce::Justification::centred);
            label->setColour(juce::Label::textColourId, kCaptionColour);
            label->setFont(font);
            label->setInterceptsMouseClicks(clickable, clickable);
            addAndMakeVisible(label);
        }
    };
    style(titleCaptions, LookAndFeel::boldFont(15.0f), false);
    style(nameCaptions, LookAndFeel::regularFont(14.0f), false);
    style(sourceCaptions, LookAndFeel::regularFont(12.0f), true);
    style(rangeCaptions, LookAndFeel::regularFont(10.0f), false);

    auto* custom = sourceCaptions.getLast();
    custom->setFont(LookAndFeel::boldFont(13.0f));
    custom->setColour(juce::Label::textColourId, juce::Colour(kCustomCaptionColour));
}

void PlaudixPluginWindow::setUpCustomSampleLabel()
{
    addChildComponent(customSampleLabel);
    customSampleLabel.setBounds(350, 300, 190, 20);
    sampleLabelLookAndFeel.setColour(juce::Label::textColourId, juce::Colour(kSampleLabelText));
    sampleLabelLookAndFeel.setColour(juce::Label::backgroundColourId, juce::Colour(kSampleLabelBackground));
    sampleLabelLookAndFeel.setColour(juce::Label::outlineColourId, juce::Colour(kSampleLabelOutline));
    customSampleLabel.setLookAndFeel(&sampleLabelLookAndFeel);
    updateCustomSampleLabel();
}

void PlaudixPluginWindow::paint(juce::Graphics&) {}

void PlaudixPluginWindow::newOpenGLContextCreated() {}

void PlaudixPluginWindow::renderOpenGL() {}

void PlaudixPluginWindow::openGLContextClosing() {}
