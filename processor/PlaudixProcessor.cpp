#include "PlaudixProcessor.h"

#include "PlaudixParameterTexts.h"

namespace
{
constexpr const char* kMakerDisplayName = "Morvantile";
// The export thread's name is the product name followed by this nine-character suffix.
constexpr const char* kExportThreadSuffix = "WavExport";
constexpr const char* kInitialPresetName = "Init";
constexpr int kParameterVersion = 1;

constexpr float kSmootherInitialValue = 0.01f;
constexpr int kSmootherInitialRampSamples = 441;

// The plate's configuration, set once: damping, diffusion, bandwidth, decay, pre-delay, then size
// (which rebuilds the tank), then output gain, mix and late balance.
constexpr float kReverbSettingsBeforeSize[] = {0.1f, 0.4f, 0.8f, 0.4f, 0.0f};
constexpr float kReverbSize = 0.5f;
constexpr float kReverbSettingsAfterSize[] = {1.0f, 0.35f, 0.75f};

// AAX identifiers: "jcaa" for the plug-in, "jyaa" for AudioSuite, plus 1 for a mono output.
constexpr juce::int32 kAaxPluginId = 0x6a636161;
constexpr juce::int32 kAaxAudioSuiteId = 0x6a796161;

juce::String productName()
{
    return tavir::GlobalSettings::productDisplayName;
}

// The feed's product id, assembled here so the plain text does not sit in the binary.
juce::String feedProductId()
{
    return productName().toUpperCase().substring(0, 3) + "-" + juce::String(15 * 10 + 3);
}
} // namespace

juce::AudioProcessor::BusesProperties PlaudixProcessor::makeBusesProperties()
{
    return BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

PlaudixProcessor::PlaudixProcessor()
    : juce::AudioProcessor(makeBusesProperties()),
      TavirProcessor(productName(), kMakerDisplayName), juce::Thread(productName() + kExportThreadSuffix),
      reverbMixSmoother(kDefaultSampleRate, kSmootherInitialValue, kSmootherInitialRampSamples),
      gainSmoother(kDefaultSampleRate, kSmootherInitialValue, kSmootherInitialRampSamples),
      notifications(feedProductId()), sharedData(SharedData::getShared())
{
    plateReverb.reset();
    presetName = kInitialPresetName;
    setBypass(false);

    limiter = false;
    setTuned(false);
    setVelocity(false);
    setDynamicCurve(0);
    setOneShot(true);
    setRoundRobin(true);
    compactView = false;

    loadGlobalSettings();
    renderColumn = kColumn808;
    lookAndFeel = std::make_unique<tavir::TavirLookAndFeel>();

    createSynths();
    load808Samples();
    load909Samples();
    loadHandSamples();

    const double rate = sampleRate.load();
    masterFilter.setParameters(kMasterFilterType, kMasterFilterFrequencyHz / rate, kMasterFilterQ,
                               kMasterFilterGainDb);
    plateReverb.sampleRate = static_cast<float>(rate);
    plateReverb.samplesPerMs = static_cast<int32_t>(rate / 1000.0);
    plateReverb.reset();
    int index = 0;
    for (const float setting : kReverbSettingsBeforeSize)
        plateReverb.setParameter(index++, setting);
    plateReverb.setParameter(index++, kReverbSize);
    for (const float setting : kReverbSettingsAfterSize)
        plateReverb.setParameter(index++, setting);
    plateReverb.reset();

    createParameters();
    loadInitPreset();

    if (random.nextBool())
        notifications.checkForUpdates();
}

PlaudixProcessor::~PlaudixProcessor()
{
    // The export renders with the members below; it has to end before any of them goes.
    stopThread(-1);
    // What the processor opened over no window goes with it, as Cancel answers it (what it opened
    // over an editor went with the editor): a dialog left open would answer a processor that is
    // gone, and one left when the host removes the last instance would be deleted by JUCE's
    // shut-down. An open chooser also draws with the look-and-feel, which goes before it.
    ownDialogs.closeAll();
    locateChooser.reset();
}

void PlaudixProcessor::createParameters()
{
    using tavir::TavirParameterFloat;
    namespace Texts = PlaudixParameterTexts;
    const auto callback = [this](const juce::String& name, float value) { onParameterChanged(name, value); };
    const juce::NormalisableRange<float> linear(0.0f, 1.0f);
    const auto id = [](const char* name) { return juce::ParameterID(name, kParameterVersion); };

    toneFreqParam = new TavirParameterFloat(id("Tone Freq"), 0, callback, tavir::RangeTypes::frequency, false,
                                            0.0f, {500.0f, 12000.0f});
    addParameter(toneFreqParam);
    toneGainParam = new TavirParameterFloat(id("Tone Gain"), 1, linear, Texts::toneGainText,
                                            Texts::toneGainValue, callback, false, 0.0f);
    addParameter(toneGainParam);
    decayParam = new TavirParameterFloat(id("Decay"), 2, linear, Texts::decayText, Texts::decayValue,
                                         callback, false, 0.5f);
    addParameter(decayParam);
    repetitionsAmountParam =
        new TavirParameterFloat(id("Repetitions Amount"), 3, linear, Texts::repetitionCountText,
                                Texts::repetitionCountValue, callback, false, 0.5f);
    addParameter(repetitionsAmountParam);
    repetitionsRateParam =
        new TavirParameterFloat(id("Repetitions Rate"), 4, linear, Texts::repetitionRateText,
                                Texts::repetitionRateValue, callback, false, 0.3319f);
    addParameter(repetitionsRateParam);
    randomnessParam = new TavirParameterFloat(id("Randomness"), 5, callback, tavir::RangeTypes::percent,
                                              false, 0.1f, {0.0f, 1.0f});
    addParameter(randomnessParam);
    reverbParam = new TavirParameterFloat(id("Reverb"), 6, callback, tavir::RangeTypes::percent, false, 0.05f,
                                          {0.0f, 1.0f});
    addParameter(reverbParam);
    gainParam = new TavirParameterFloat(id("Gain"), 7, linear, Texts::outputGainText, Texts::outputGainValue,
                                        callback, false, 0.71f);
    addParameter(gainParam);
    sourceParam = new TavirParameterFloat(id("Source"), 8, linear, Texts::sourceText, Texts::sourceValue,
                                          callback, false, 1.0f);
    addParameter(sourceParam);
    bypassParam =
        new tavir::TavirParameterBool(id("Bypass"), 9, false, callback, juce::StringArray{"off", "on"});
    addParameter(bypassParam);
}

void PlaudixProcessor::createSynths()
{
    for (int column = 0; column < kNumColumns; ++column)
    {
        for (int row = 0; row < kNumRows; ++row)
        {
            synths[row][column] = std::make_unique<tavir::ClapSynth>();
            auto& synth = *synths[row][column];
            synth.roundRobin = roundRobin.load();
            const int numVoices = row == 0 ? kRowZeroVoices : kLayerVoices;
            for (int index = 0; index < numVoices; ++index)
            {
                synth.addVoice(new tavir::ClapVoice());
                if (auto* voice = dynamic_cast<tavir::ClapVoice*>(synth.getVoice(index)))
                {
                    voice->setTuned(tuned);
                    voice->setVelocity(velocity);
                    // Options stored before the voices existed (global settings) must reach them too.
                    voice->setDynamicCurve(dynamicCurve);
                    voice->setOneShot(oneShot);
                }
            }
        }
        synths[kMainRow][column]->setCurrentPlaybackSampleRate(sampleRate);
        for (int row = 0; row < kNumRepetitionRows; ++row)
            synths[row][column]->setCurrentPlaybackSampleRate(sampleRate);
    }
}

bool PlaudixProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    if (layouts.outputBuses.isEmpty())
        return false;
    if (!layouts.inputBuses.isEmpty() && layouts.getMainInputChannels() != 0)
        return false;
    const int outputs = layouts.getMainOutputChannels();
    return outputs == 1 || outputs == 2;
}

bool PlaudixProcessor::hasEditor() const
{
    return true;
}

juce::int32 PlaudixProcessor::getAAXPluginIDForMainBusConfig(const juce::AudioChannelSet&,
                                                             const juce::AudioChannelSet& mainOutputLayout,
                                                             bool idForAudioSuite) const
{
    const bool mono = mainOutputLayout == juce::AudioChannelSet::mono();
    return (idForAudioSuite ? kAaxAudioSuiteId : kAaxPluginId) + (mono ? 1 : 0);
}

PlaudixProcessor::ScopedSuspension::ScopedSuspension(PlaudixProcessor& processorToSuspend)
    : processor(processorToSuspend)
{
    processor.suspensionCount.fetch_add(1);
    processor.applySuspensionCount();
}

PlaudixProcessor::ScopedSuspension::~ScopedSuspension()
{
    processor.suspensionCount.fetch_sub(1);
    processor.applySuspensionCount();
}

void PlaudixProcessor::applySuspensionCount()
{
    // The count is read and the flag written under the callback lock, so whichever of two threads
    // changing the count comes last leaves the flag as the count says.
    const juce::ScopedLock lock(getCallbackLock());
    suspendProcessing(suspensionCount.load() > 0);
}
