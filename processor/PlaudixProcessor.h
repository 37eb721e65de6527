#pragma once

#include "AudioBufferHelper.h"
#include "BiquadFilter.h"
#include "ClapSound.h"
#include "ClapSynth.h"
#include "ClapVoice.h"
#include "DialogHost.h"
#include "LinearValueSmoother.h"
#include "PlaudixParameterLaws.h"
#include "PlateReverb.h"
#include "PluginNotifications.h"
#include "SharedData.h"
#include "SoundReleasePool.h"
#include "TavirLookAndFeel.h"
#include "TavirParameterBool.h"
#include "TavirParameterFloat.h"
#include "TavirProcessor.h"
#include "X11ErrorFilter.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

// The clap instrument: seven layer synthesisers per source family (six delayed repetitions and the
// main hit), a master low shelf, a plate reverb, output gain and an optional soft clipper, driven
// by ten host parameters and a few playing options. The thread renders WAV exports offline.
class PlaudixProcessor : public TavirProcessor, public juce::Thread
{
    // First, so that it is held until every member has gone. A processor outlives its editors,
    // and JUCE's wrapper destroys its own window after the editor: X errors of that teardown (the
    // host may have destroyed the window already) must not reach the host.
    const tavir::X11ErrorFilter::Scope xErrors;

public:
    static constexpr int kNumRows = 7;
    static constexpr int kNumRepetitionRows = PlaudixParameterLaws::kNumRepetitionLayers;
    static constexpr int kMainRow = 6;
    static constexpr int kNumColumns = 4;
    static constexpr int kColumn808 = 0;
    static constexpr int kColumn909 = 1;
    static constexpr int kColumnHand = 2;
    static constexpr int kColumnCustom = 3;
    static constexpr int kNumPositions = 9;
    static constexpr int kRowZeroVoices = 12;
    static constexpr int kLayerVoices = 6;
    static constexpr int kRootNote = 60;
    static constexpr double kMaxSoundLengthSeconds = 10.0;
    static constexpr double kMaxCustomSampleSeconds = 6.0;
    static constexpr const char* kCustomSampleTooLongMessage =
        "Please select a WAV file shorter than 6 seconds";
    // The title and first line of the message that says why a custom sample did not load.
    static constexpr const char* kSampleLoadFailedTitle = "Load external WAV file";
    static constexpr const char* kSampleLoadFailedHeading = "Error loading the file!\n";
    // The master filter is a low shelf cutting 30 dB; "Tone Freq" moves its corner.
    static constexpr int kMasterFilterType = tavir::BiquadFilter::lowShelf;
    static constexpr double kMasterFilterFrequencyHz = PlaudixParameterLaws::kMasterShelfRestingHz;
    static constexpr double kMasterFilterQ = 0.7;
    static constexpr double kMasterFilterGainDb = -30.0;

    PlaudixProcessor();
    ~PlaudixProcessor() override;

    // Keeps processing suspended while it lives. Every writer of the engine (synthesisers, their
    // sounds, the master filter, the reverb, the smoothers) outside the audio thread holds one.
    // Suspensions are counted, so an inner one (a sample load inside a preset, a re-prepare during
    // an export) cannot let the audio thread in while an outer one still holds it out.
    class ScopedSuspension
    {
    public:
        explicit ScopedSuspension(PlaudixProcessor& processorToSuspend);
        ~ScopedSuspension();

    private:
        PlaudixProcessor& processor;
        JUCE_DECLARE_NON_COPYABLE(ScopedSuspension)
    };

    //==============================================================================================
    // Host answers and lifecycle
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    bool hasEditor() const override;
    juce::int32 getAAXPluginIDForMainBusConfig(const juce::AudioChannelSet& mainInputLayout,
                                               const juce::AudioChannelSet& mainOutputLayout,
                                               bool idForAudioSuite) const override;
    // Defined with the editor (editor/PlaudixEditorFactory.cpp).
    juce::AudioProcessorEditor* createEditor() override;
    void createSynths();

    //==============================================================================================
    // Render path
    void prepareToPlay(double newSampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    // A host's reset: whatever sounds stops at once, the voices and the tails of the master filter
    // and the reverb. Hosts call it on any of their threads without the callback lock (JUCE's VST3
    // wrapper, when the host stops processing), the audio thread included, so it only asks: the
    // audio thread stops everything before its next block.
    void reset() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void renderClaps(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int numSamples);
    void prepareScratchBuffers(int numSamples);

    // The shared body of the live and the offline render: the reverb writes into reverbOutput (two
    // channels of at least numSamples) and the block's peak is recorded only when asked. In both, a
    // block that comes out non-finite is dropped (dropNonFiniteBlock): the export shares the voices,
    // filters and reverb with the live render, and a WAV writer has no sample for a NaN.
    void renderClapsInto(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int numSamples,
                         juce::AudioBuffer<float>& reverbOutput, bool recordPeak);

    // The soft clipper's curve: odd, 0 at 0, about x / 1.0272 for small x, towards +-1 for large x.
    static float softClip(float x);

    // The column and the number of repetition rows (from row 0) that the render plays right now.
    struct LayerSelection
    {
        int column = kColumn808;
        int repetitionLayers = 0;

        bool operator==(const LayerSelection& other) const
        {
            return column == other.column && repetitionLayers == other.repetitionLayers;
        }
        bool operator!=(const LayerSelection& other) const { return !(*this == other); }
    };
    LayerSelection renderedLayers() const;

    //==============================================================================================
    // Skipping silence: once no rendered voice can sound before its next note and everything the
    // master filter and the reverb hold is below kSilenceThreshold, the live render writes silence
    // and only moves the smoothers, ramps and counters on, until MIDI, another choice of layers or
    // a state change brings the full render back.

    // -200 dBFS, 50 dB under the most that skipping may change the output by (-150 dBFS). The next
    // output sample weighs what the filter and the reverb hold with weights that add up to about 3
    // (+10 dB), the reverb's tank loses energy on every round, and in the tails measured no later
    // output sample came within 7 dB of the largest value held. A tail takes about 1.3 s to fall
    // the 50 dB.
    static constexpr float kSilenceThreshold = 1.0e-10f;
    // How often a quiet render looks for silence: the look reads the whole reverb.
    static constexpr double kSilenceCheckSeconds = 0.05;

    // Returns true when the block can be skipped, having done what the full render would have done
    // to everything that outlives the block.
    bool skipSilentBlock(const juce::MidiBuffer& midi, int numSamples);
    // After a full block: every kSilenceCheckSeconds, starts skipping when the render is silent.
    void watchForSilence(int numSamples);
    // Brings the full render back; for whatever changes the filter, reverb or voice state outside
    // the live render (preparation, release, the export).
    void stopSkippingSilence();

    //==============================================================================================
    // Parameter dispatch and playing options
    void onParameterChanged(const juce::String& name, float value);
    void updateVoiceParameters();
    void setTuned(bool shouldBeTuned);
    void setVelocity(bool shouldBeVelocitySensitive);
    void setDynamicCurve(int curve);
    void setOneShot(bool shouldBeOneShot);
    // Stores the round-robin flag and copies it into every existing synthesiser.
    void setRoundRobin(bool shouldRoundRobin);

    //==============================================================================================
    // Samples and sounds
    void load808Samples();
    void load909Samples();
    void loadHandSamples();
    // Builds the column's sounds again from its readers.
    void buildSounds(int column);
    bool loadCustomSample();
    // Loads the WAV file at path as the custom sample, or refuses it with the reason in the
    // user's terms (missing, not a readable WAV file, longer than kMaxCustomSampleSeconds,
    // samples far beyond full scale).
    juce::Result setCustomSample(const juce::String& path);
    void clearCustomSample();
    // The custom sample file and the folder the arrow keys step through, read and written under
    // samplePathLock (the host restores and saves the state on its own threads while the window
    // reads and sets them).
    juce::String getCustomSamplePath() const;
    juce::String getCustomSamplesFolder() const;
    void setCustomSamplesFolder(const juce::String& folder);
    // Loads the located file (the 6-second rule does not apply here) and tells the user when it
    // cannot be read.
    void onCustomSampleChosen(const juce::FileChooser& chooser);
    // Moves on whenever the custom sample changes (set, located, restored, cleared), so that an
    // open window can tell when its label no longer names it.
    std::atomic<juce::uint32> customSampleVersion{0};
    // For tests: runs on the loading thread at each read of a sample (a custom file opened, any
    // sample decoded into a sound). Set it before loads start and leave it alone while they run.
    std::function<void()> onSampleRead;
    // Runs fn with the dialog seam of the open editor, so that the processor's questions and
    // messages open over it in its look and close with it; with ownDialogs when no editor is open.
    // Message thread only.
    void withDialogs(const std::function<void(tavir::DialogHost&)>& fn);
    // The "Sample not found" question opens over the editor, and only once the host has put the
    // editor on the screen: asked over nothing (a host restores a project before it opens any
    // editor), it would open on its own, and one click on the host would bury it for good. Until
    // then it waits, the latest one only, and the editor's window asks it. One question is on the
    // screen at a time; one that comes meanwhile waits until it is answered. A question is dropped
    // when the sample it is about has been replaced meanwhile, or loaded once its file is back.
    // Message thread only.
    bool hasWaitingQuestion() const { return sampleAwaitingQuestion.isNotEmpty(); }
    void askWaitingQuestion();
    // The stored path of the missing sample the waiting question is about; empty when none waits.
    juce::String sampleAwaitingQuestion;
    // The stored path the question on the screen is about, while whoever shows it holds its answer.
    std::weak_ptr<const juce::String> questionOnScreen;

    //==============================================================================================
    // Preset element, host state, preset files and clipboard
    juce::XmlElement getPresetXML(const juce::File& relativeTo);
    void setPresetXML(juce::XmlElement* element, bool fromPresetFile);
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    juce::Result savePresetToFile(const juce::File& file);
    void loadPresetFromFile(const juce::File& file);
    void loadInitPreset();
    void copyPresetToClipboard();
    void pastePresetFromClipboard();

    //==============================================================================================
    // WAV export
    // Told on the message thread, once an export has ended, whether target now holds the clap.
    using ExportFinished = std::function<void(const juce::File& target, bool written)>;
    static constexpr const char* kExportFilePrefix = "Plaudix-Bounce";
    static constexpr const char* kExportFileSuffix = ".wav";

    void setExportFile(const juce::File& target);
    // Exports one clap into target on the processor's thread and tells onFinished how it went.
    // False, with nothing stored or started, while an earlier export still runs.
    bool startExport(const juce::File& target, ExportFinished onFinished);
    void run() override;
    // True when target holds the whole clap; otherwise an earlier file there is left as it was.
    bool renderBounce(const juce::File& target);
    void renderClapsOffline(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples);
    // For tests: runs on the export's thread once the render is done and the audio thread let in
    // again, while the export still holds sampleAndExportLock to write out its file. Set it before
    // the export starts and leave it alone while it runs.
    std::function<void()> onExportAudioReleased;

    // The file the export chooser proposes: kExportFilePrefix + kExportFileSuffix in the folder,
    // numbered "(2)", "(3)" ... before the extension while that name is taken.
    static juce::File nextFreeExportFile(const juce::File& folder);
    // The folder of the custom sample while one is set and its folder exists, else the first
    // existing fallback; the root folder is never proposed.
    static juce::File exportFolderFor(const juce::String& customSamplePath,
                                      const juce::Array<juce::File>& fallbackFolders);
    // Both of the above, with the user's documents, home and temporary folders as the fallbacks.
    juce::File defaultExportFile();

    //==============================================================================================
    // Global settings
    void loadGlobalSettings();
    // Writes every setting of the plug-in store.
    void saveGlobalSettings();
    // Writes only the named keys of the plug-in store (tavir::SettingsKeys), with this instance's
    // values, into the store as it stands on disk: an option switched here must not revert what
    // another instance saved meanwhile. False when the file could not be written.
    bool saveGlobalSettings(const juce::StringArray& keys);
    // Re-reads the plug-in store and applies only its note options (tuned, velocity and its curve,
    // one-shot, round robin): for switching "Use as Global Settings" on, where reloading every
    // setting would decode the interface images again on the message thread.
    void applyGlobalNoteOptions();
    // saveGlobalSettings of the window scale alone.
    bool saveWindowScale();

    //==============================================================================================
    tavir::TavirParameterFloat* decayParam = nullptr;
    tavir::TavirParameterFloat* toneFreqParam = nullptr;
    tavir::TavirParameterFloat* toneGainParam = nullptr;
    tavir::TavirParameterFloat* repetitionsAmountParam = nullptr;
    tavir::TavirParameterFloat* repetitionsRateParam = nullptr;
    tavir::TavirParameterFloat* randomnessParam = nullptr;
    tavir::TavirParameterFloat* reverbParam = nullptr;
    tavir::TavirParameterFloat* gainParam = nullptr;
    tavir::TavirParameterFloat* sourceParam = nullptr;
    tavir::TavirParameterBool* bypassParam = nullptr;
    std::atomic<bool> useGlobalSettings{false};
    std::unique_ptr<juce::FileChooser> locateChooser;
    // The seam of the dialogs the processor opens while no editor is open, over no window; they
    // close with the processor. Message thread only.
    tavir::DialogHost ownDialogs{nullptr, tavir::DialogHost::Results::keepWithoutOwner};
    juce::AudioBuffer<float> monoScratch;
    juce::WavAudioFormat wavFormat;
    // Indexed [row][column]; destroyed last slot first, after the readers.
    std::unique_ptr<tavir::ClapSynth> synths[kNumRows][kNumColumns];
    // Indexed [position][column].
    std::unique_ptr<juce::AudioFormatReader> sampleReaders[kNumPositions][kNumColumns];
    // Sounds taken out of the synthesisers, held until no voice plays them; goes before them.
    SoundReleasePool retiredSounds;
    tavir::BiquadFilter masterFilter;
    juce::AudioBuffer<float> reverbScratch;
    juce::AudioBuffer<float> exportScratch;
    PlateReverb plateReverb;
    tavir::LinearValueSmoother reverbMixSmoother;
    tavir::LinearValueSmoother gainSmoother;
    std::atomic<float> outputPeak{0.0f};
    std::atomic<int> renderColumn{kColumn808};
    juce::String customSamplePath;
    juce::String customSamplesFolder;
    juce::MidiKeyboardState keyboardState;
    std::atomic<bool> limiter{false};
    std::atomic<bool> tuned{false};
    std::atomic<bool> velocity{false};
    std::atomic<bool> oneShot{true};
    std::atomic<int> dynamicCurve{0};
    bool compactView = false;
    std::atomic<bool> roundRobin{true};
    // Set by reset(), cleared by the audio thread once it has stopped everything.
    std::atomic<bool> resetRequested{false};
    // Off, the live render runs in full on every block (the reference the tests compare with).
    std::atomic<bool> silenceSkippingEnabled{true};
    // Set by the audio thread while it skips; cleared by any thread that brings the full render back.
    std::atomic<bool> skippingSilence{false};
    // Audio thread only, except while no block is being rendered.
    LayerSelection silentLayers;
    int samplesUntilSilenceCheck = 0;
    int silenceCheckIntervalSamples = static_cast<int>(kSilenceCheckSeconds * kDefaultSampleRate);
    tavir::PluginNotifications notifications;
    std::unique_ptr<tavir::TavirLookAndFeel> lookAndFeel;
    std::shared_ptr<SharedData> sharedData;
    // Set through setExportFile or startExport; the export thread reads both under
    // sampleAndExportLock.
    juce::File exportFile;
    ExportFinished exportFinished;
    // Guards the sample readers and sounds and the export's target, and is held by every writer of
    // the custom sample's path. Held by a running export for its whole render and by every other
    // writer of the engine (prepareToPlay, releaseResources, the sample loads for their swap, and a
    // restore or preset step for the whole of its path, options, sample and parameter values), so
    // that none of them runs between another's steps and an export renders one state whole. Taken
    // before any suspension (the audio plays on while a writer waits for an export), before
    // stateLock and the callback lock, and never by the audio thread; sample loads read and decode
    // their files before they take it.
    mutable juce::CriticalSection sampleAndExportLock;
    // Held by a restore or preset step while it applies a state (inside sampleAndExportLock), and by
    // every save of one (the host's state, a preset file, the clipboard) while it reads it: a save
    // sees the state before a restore whole or after it whole. The export never holds it, so a
    // host's save does not wait for a render; nor is it held while the host is told of anything.
    mutable juce::CriticalSection stateLock;
    // Guards the custom sample's path and folder, for readers that must not wait for an export or a
    // restore: the window's label, the export chooser's folder. Held only to copy a string.
    mutable juce::CriticalSection samplePathLock;
    // Restores and preset steps one at a time, each from the read of its sample to its last word to
    // the host, so that a second one waits for the first to end and then replaces its state whole.
    // The only lock held while the host is told of a restore's values: nothing that a host does
    // from there (save the state, read a value) takes it.
    juce::CriticalSection restoreLock;
    tavir::AudioBufferHelper bufferHelper;

private:
    static BusesProperties makeBusesProperties();

    // The sounds of the nine positions of a column, built before they are swapped in.
    using PositionSounds = std::array<juce::SynthesiserSound::Ptr, kNumPositions>;
    // A custom sample file opened and decoded, ready to be swapped in; no reader or sound when it
    // could not be (result says why).
    struct CustomSampleLoad
    {
        juce::Result result = juce::Result::ok();
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::SynthesiserSound::Ptr sound;
    };

    void loadBuiltInFamily(int column, const char* resourceNamePrefix);
    juce::ReferenceCountedObjectPtr<tavir::ClapSound> makeSound(int position,
                                                                juce::AudioFormatReader& reader);
    // Reads and decodes outside every lock; lengthLimited applies the 6-second rule.
    CustomSampleLoad readCustomSample(const juce::String& path, bool lengthLimited);
    // With sampleAndExportLock held: the load's reader and sound become the custom column's, the
    // one sound on all nine positions (an empty load empties the column).
    void installCustomSample(CustomSampleLoad&& load);
    // Swaps the column's sounds under the callback lock, which is held for nothing else; the
    // replaced sounds go to retiredSounds.
    void installSounds(int column, const PositionSounds& sounds);
    void swapSounds(int column, const PositionSounds& sounds,
                    juce::Array<juce::SynthesiserSound::Ptr>& replaced);
    // With sampleAndExportLock held.
    void setCustomSamplePath(const juce::String& path);
    // The body of setPresetXML. alongWithTheValues, when given, runs under stateLock just before
    // the values are applied, and also when the element is no preset: what it sets (the preset's
    // name, the locks) is then saved only together with the state it came with.
    void applyPresetElement(const juce::XmlElement* element, bool fromPresetFile,
                            const std::function<void()>& alongWithTheValues);
    void applySuspensionCount();
    // Clears the master filter's and the reverb's state and the pads' held notes; claps sound on.
    // With sampleAndExportLock held and processing suspended.
    void clearTails();
    // Ends every note of every synthesiser at once. Only where no other thread renders them: on the
    // audio thread, or with sampleAndExportLock held and processing suspended.
    void stopAllVoices();
    // The last line of defence against whatever no one foresaw: a rendered block that is not finite
    // everywhere goes out as silence, and the voices, the filters and the reverb start clean, so
    // that one bad value reaches neither the host nor the blocks after it. Where stopAllVoices()
    // may run.
    void dropNonFiniteBlock(juce::AudioBuffer<float>& buffer, int numSamples);
    void createParameters();
    // The note options of the plug-in store as last loaded.
    void applyStoredNoteOptions();

    std::atomic<int> suspensionCount{0};

    // Calls fn (ClapVoice&, int row, int column) on every voice of every existing synthesiser,
    // column by column and, within a column, row 6 before rows 0 to 5.
    template <typename Function> void forEachVoice(Function&& fn);

    JUCE_DECLARE_WEAK_REFERENCEABLE(PlaudixProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaudixProcessor)
};

template <typename Function> void PlaudixProcessor::forEachVoice(Function&& fn)
{
    static constexpr int kRowOrder[kNumRows] = {kMainRow, 0, 1, 2, 3, 4, 5};
    for (int column = 0; column < kNumColumns; ++column)
        for (const int row : kRowOrder)
            if (auto* synth = synths[row][column].get())
                for (int index = 0; index < synth->getNumVoices(); ++index)
                    if (auto* voice = dynamic_cast<tavir::ClapVoice*>(synth->getVoice(index)))
                        fn(*voice, row, column);
}
