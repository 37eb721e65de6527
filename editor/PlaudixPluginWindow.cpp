#include "PlaudixPluginWindow.h"

#include "PlaudixProcessor.h"
#include "SettingsKeys.h"
#include "TavirLookAndFeel.h"

namespace
{
namespace Layout = WindowLayout;

constexpr int kLockRestoreDelayMs = 1000;
constexpr int kParameterNameLength = 50;
const juce::Colour kCaptionColour = juce::Colour(0xFFA4A8AD).brighter(0.1f);

void setSourceInOneGesture(juce::AudioProcessorParameter* source, float value)
{
    if (source == nullptr)
        return;
    source->beginChangeGesture();
    source->setValueNotifyingHost(value);
    source->endChangeGesture();
}

const juce::Image& filmstripFor(const SharedData::Images& images, Layout::Filmstrip filmstrip)
{
    switch (filmstrip)
    {
    case Layout::Filmstrip::steppedKnob:
        return images.steppedKnob;
    case Layout::Filmstrip::slider:
        return images.slider;
    case Layout::Filmstrip::standardKnob:
        break;
    }
    return images.standardKnob;
}
} // namespace

PlaudixPluginWindow::PlaudixPluginWindow(PlaudixProcessor& processorToUse)
    : processor(&processorToUse), dialogs(std::make_unique<tavir::DialogHost>(this)),
      lockMarksVersion(processorToUse.lockedParametersVersion.load(std::memory_order_relaxed)),
      topBar(processorToUse, *this)
{
    pad.setInterceptsMouseClicks(false, false);
    backgroundImage.setComponentID("background");
    // The top bar's menus open over the whole window, not clipped to the bar.
    tavir::TavirLookAndFeel::hostMenusIn(*this);
    customSample.onLoadClicked = [this] { chooseCustomSample(); };

    // JUCE draws the component tree into the context itself; the window needs no renderer.
    openGLContext.setMultisamplingEnabled(true);
    if (globalSettings.getMakerBool(tavir::SettingsKeys::accelerateGui, false))
        openGLContext.attachTo(*getTopLevelComponent());

    setSize(Layout::kWidth, Layout::kHeight);
    setOpaque(true);

    loadTopBarImages();
    initTopBar();
    initUI();
    initMorePopupMenu();
    morePopupMenu.setLookAndFeel(processor->lookAndFeel.get());

    addKeyListener(this);
    startTimer(refreshTimerId, processor->uiRefreshIntervalMs);
    scanCustomSampleFolder();

    for (auto* overlay : overlays())
    {
        // Then JUCE itself puts every plain child added later under them.
        overlay->setAlwaysOnTop(true);
        addChildComponent(overlay);
        overlay->setBounds(getLocalBounds());
    }
    overlaysKeptOnTop = true;

    setLookAndFeel(processor->lookAndFeel.get());
}

PlaudixPluginWindow::~PlaudixPluginWindow()
{
    // The members leave the window one by one from here on; none of them is to be moved.
    overlaysKeptOnTop = false;
    // Whatever was asked over the window is answered as Cancel, the processor's questions and its
    // locate chooser included: nothing of the plug-in's stays open once the host has closed the
    // editor, and nothing is left for JUCE's shut-down when the host removes the last instance.
    dialogs->closeAll();
    dismissOwnMenus();
    setLookAndFeel(nullptr);
    morePopupMenu.setLookAndFeel(nullptr);
    if (processor->sharedData != nullptr)
        processor->sharedData->clearCompletion(this);
    // The context must let go of this window while the window is still whole.
    openGLContext.detach();
    stopTimer(refreshTimerId);
    stopTimer(lockRestoreTimerId);
}

void PlaudixPluginWindow::childrenChanged()
{
    // A child that is always on top itself and comes later (a knob's value bubble or edit box,
    // made on first use) would otherwise cover the overlays, as would anything brought forward:
    // every addition, removal and reordering of the window's children passes here.
    if (!overlaysKeptOnTop || raisingOverlays)
        return;
    const auto order = overlays();
    const int firstOverlay = getNumChildComponents() - static_cast<int>(order.size());
    bool inPlace = true;
    for (size_t i = 0; i < order.size(); ++i)
        inPlace = inPlace && getIndexOfChildComponent(order[i]) == firstOverlay + static_cast<int>(i);
    if (inPlace)
        return;

    const juce::ScopedValueSetter<bool> raising(raisingOverlays, true);
    for (auto* overlay : order)
        overlay->toFront(false);
}

void PlaudixPluginWindow::dismissOwnMenus()
{
    // Menus open inside the window (the look-and-feel puts them there), as JUCE's components named
    // "menu"; ending their modal state lets JUCE delete them with their callbacks unanswered. Other
    // windows' menus are theirs to close; in a VST3 host JUCE's plug-in layer closes every open
    // menu anyway whenever any editor closes.
    for (auto* child : juce::Array<juce::Component*>(getChildren().data(), getNumChildComponents()))
        if (child->getName() == "menu" && child->isCurrentlyModal(false))
        {
            child->setVisible(false);
            child->exitModalState(0);
        }
}

void PlaudixPluginWindow::loadTopBarImages()
{
    topBar.loadImages();
}

void PlaudixPluginWindow::initTopBar()
{
    knobList.clearQuick();
    knobList.minimiseStorageOverheads();

    addAndMakeVisible(backgroundImage);
    backgroundImage.setImage(processor->sharedData->getImages().background);
    backgroundImage.setBounds(getLocalBounds());
    backgroundImage.setInterceptsMouseClicks(false, false);

    addAndMakeVisible(topBar);
    topBar.build();
    const auto anchor = topBar.getNotificationAnchor();
    notificationWindow.setAnchor(anchor.x, anchor.y);
}

void PlaudixPluginWindow::initUI()
{
    setUpKnobs();
    addAndMakeVisible(pad);
    pad.setBounds(Layout::kPad);
    const auto images = processor->sharedData->getImages();
    addAndMakeVisible(customSample);
    customSample.build(images.buttonOff, images.buttonOn, processor->leftHandedMouse);
    setUpKnobDisplays();
    startTimer(lockRestoreTimerId, kLockRestoreDelayMs);
    createCaptions();
    updateCustomSampleLabel();
}

PlaudixPluginWindow::KnobBinding PlaudixPluginWindow::knobFor(const juce::String& parameterName)
{
    const KnobBinding knobs[] = {{toneFreqKnob, processor->toneFreqParam},
                                 {toneGainKnob, processor->toneGainParam},
                                 {decayKnob, processor->decayParam},
                                 {sourceKnob, processor->sourceParam},
                                 {reverbKnob, processor->reverbParam},
                                 {repetitionsAmountKnob, processor->repetitionsAmountParam},
                                 {repetitionsRateKnob, processor->repetitionsRateParam},
                                 {randomnessKnob, processor->randomnessParam},
                                 {gainKnob, processor->gainParam}};
    for (const auto& binding : knobs)
        if (binding.parameter != nullptr && binding.parameter->getName(kParameterNameLength) == parameterName)
            return binding;
    jassertfalse; // the layout names a parameter the processor does not have
    return knobs[0];
}

void PlaudixPluginWindow::setUpKnobs()
{
    const auto images = processor->sharedData->getImages();
    for (const auto& place : Layout::kKnobs)
    {
        const auto binding = knobFor(place.parameterName);
        knobList.add(&binding.knob);
        addAndMakeVisible(binding.knob);
        // The loader replaces its images rather than changing them, so the knob's handle keeps the
        // pixels it was given.
        binding.knob.setup(binding.parameter, filmstripFor(images, place.filmstrip), place.frames,
                           place.topLeft.x, place.topLeft.y, juce::Slider::RotaryHorizontalVerticalDrag);
    }
    // The selector stops at its four sources; the amount at its seven layers.
    sourceKnob.setKnobRange(0.0, 1.0, 0.25);
    repetitionsAmountKnob.setKnobRange(0.0, 0.6, 0.1);
}

void PlaudixPluginWindow::setUpKnobDisplays()
{
    for (auto* knob : knobList)
    {
        knob->showValueInBubble(*this, Layout::kBubbleOffset, Layout::kBubbleAlpha);
        knob->setImageScale(Layout::kImageScale);
        // A repeated layout must not call the window twice per change.
        knob->removeListener(this);
        knob->addListener(this);
        knob->removeActionListener(this);
        knob->addActionListener(this);
        knob->attachLockOverlay();
        knob->setLeftHanded(processor->leftHandedMouse);
    }
    // The selector's picture says which source plays; it has no value to type either.
    sourceKnob.showNoValue();
    sourceKnob.setEditValueEnabled(false);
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

    for (const auto& title : Layout::kSectionTitles)
        add(titleCaptions, title.text, title.bounds);

    for (const auto& captions : Layout::kKnobCaptions)
    {
        const auto knob = knobFor(captions.parameterName).knob.getBounds();
        add(nameCaptions, captions.name, Layout::nameCaptionUnder(knob));
        add(rangeCaptions, captions.leftEnd, Layout::leftEndBeside(knob, captions));
        add(rangeCaptions, captions.rightEnd, Layout::rightEndBeside(knob, captions));
    }

    for (const auto& choice : Layout::kSourceChoices)
    {
        const float value = choice.sourceValue;
        add(sourceCaptions, choice.text, choice.bounds)->onClick = [this, value]
        { setSourceInOneGesture(processor->sourceParam, value); };
    }

    using LookAndFeel = tavir::TavirLookAndFeel;
    addCaptions(titleCaptions, LookAndFeel::boldFont(Layout::kTitleFontHeight), false);
    addCaptions(nameCaptions, LookAndFeel::regularFont(Layout::kNameFontHeight), false);
    addCaptions(sourceCaptions, LookAndFeel::regularFont(Layout::kSourceFontHeight), true);
    addCaptions(rangeCaptions, LookAndFeel::regularFont(Layout::kRangeEndFontHeight), false);
}

void PlaudixPluginWindow::addCaptions(juce::OwnedArray<TavirLabel>& list, const juce::Font& font,
                                      bool clickable)
{
    for (auto* label : list)
    {
        label->setJustificationType(juce::Justification::centred);
        label->setColour(juce::Label::textColourId, kCaptionColour);
        label->setFont(font);
        label->setInterceptsMouseClicks(clickable, clickable);
        // Under the custom-sample area, whose label with a long file name may cross them, and under
        // the panels.
        addAndMakeVisible(label, getIndexOfChildComponent(&customSample));
    }
}
