/*
 * Tests loading preset files, saving them, starting from an Init preset, and handling a preset
 * whose custom sample cannot be found. A table of cases pairs each fixture file with an arrange
 * step that runs before loadPresetFromFile and a verify step that runs after it. One shared test
 * body also checks that the preset name is taken from the path, that the processor is not left
 * suspended and that no modal window is left open. Other tests build bad files in scratch space
 * and expect nothing but the name to be applied. MissingSampleTest owns an editor that it creates
 * and shows, then drives the "Sample not found" question and the locate chooser by pumping
 * messages.
 */
#include "DialogHost.h"
#include "FileChooserAnswers.h"
#include "WindowParts.h"
#include "PresetTestFixture.h"

#include <functional>
#include <thread>
#include <sys/resource.h>

using namespace preset_test;

namespace
{
// Shorthand for the row index of the synths array that customSoundCount reads.
constexpr int kMain = PlaudixProcessor::kMainRow;
// Shorthand for the column index of the custom source, which plays the loaded sample.
constexpr int kCustom = PlaudixProcessor::kColumnCustom;

// Counts the sounds held by the custom synth of the main row: kNumPositions while a sample is
// loaded, 0 when none is.
int customSoundCount(PlaudixProcessor& processor)
{
    // Reads the processor's synths table directly, so it reflects what the custom source would
    // actually play.
    return processor.synths[kMain][kCustom]->getNumSounds();
}

// Writes a minimal preset that carries only Gain and WaveFile, under the tag the loader accepts.
// It returns the file so the call can sit inside loadPresetFromFile.
juce::File writePreset(const juce::File& file, const juce::String& waveFile, float gain)
{
    // The tag must be exactly this one; the other-plugin case shows that a different tag is
    // ignored.
    juce::XmlElement element("Plaudix_SETTINGS");
    element.setAttribute("Gain", gain);
    element.setAttribute("WaveFile", waveFile);
    // The default text format writes an XML declaration first, so the loader finds the same load
    // marker that a saved file begins with.
    element.writeTo(file, {});
    return file;
}

// Makes the processor and scratchFile reachable from the table's lambdas, which receive only a
// reference to the fixture.
class PresetFileTest : public PresetTest
{
public:
    // Returns the processor the fixture owns; the reference is only valid while the fixture lives.
    PlaudixProcessor& proc() { return *processor; }
    juce::File scratch(const juce::String& name) const { return scratchFile(name); }
};

//==================================================================================================
// Loading preset files: each case arranges the processor, loads one small file and checks what the
// file changed and what it left alone.

struct FileCase
{
    // Also becomes the generated test name, so it must be usable as a gtest name (letters and
    // digits only).
    const char* name;
    // A file name resolved through fixture(); the test body asserts that it exists.
    const char* fixtureFile;
    // Runs before the load and may use ASSERT; a fatal failure in it stops the test body.
    std::function<void(PresetFileTest&)> arrange;
    // Receives the processor after the load and checks what the file changed and what it left
    // alone.
    std::function<void(PlaudixProcessor&)> verify;
};

// The log names a case by its name and fixture, not by its bytes.
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.fixtureFile << ")";
}

// Combines the fixture with GetParam so that each table entry runs as its own test.
class PresetFileCaseTest : public PresetFileTest, public testing::WithParamInterface<FileCase>
{
};

// Each entry is name, fixture, arrange, verify. Where arrange sets a value, verify checks whether
// that value survived the load.
const FileCase kFileCases[] = {
    {"PresetWithoutWaveFileClearsTheCustomSample", "no-wave-file.mvp",
     [](PresetFileTest& t)
     {
         // Loads a real sample first, so the case can show that a preset without WaveFile removes
         // it.
         const auto sample = t.scratch("kept.wav");
         ASSERT_TRUE(writeBurstWav(sample, 500, 4410));
         ASSERT_TRUE(t.proc().setCustomSample(sample.getFullPathName()));
         // Confirms that every position holds a sound before the load; otherwise a later count of
         // 0 would prove nothing.
         ASSERT_EQ(customSoundCount(t.proc()), PlaudixProcessor::kNumPositions);
     },
     [](PlaudixProcessor& p)
     {
         // Both the stored path and the playing sounds must be cleared, not just one of them.
         EXPECT_TRUE(p.customSamplePath.isEmpty());
         EXPECT_EQ(customSoundCount(p), 0);
         EXPECT_FLOAT_EQ(valueOf(p, "Gain"), 0.4f);
         EXPECT_FLOAT_EQ(valueOf(p, "Source"), 0.6f);
         // The render column follows the file's values rather than staying on the custom column
         // the sample had selected.
         EXPECT_EQ(p.renderColumn.load(), PlaudixProcessor::kColumn909);
     }},
    {"TagDifferingOnlyInLetterCaseIsAccepted", "lower-case-tag.mvp", [](PresetFileTest&) {},
     [](PlaudixProcessor& p)
     {
         // Values from the file are applied even though the tag differs only in letter case.
         EXPECT_FLOAT_EQ(valueOf(p, "Gain"), 0.2f);
         EXPECT_FLOAT_EQ(valueOf(p, "Decay"), 0.9f);
     }},
    {"AnotherPluginsPresetIsIgnored", "other-plugin.mvp",
     [](PresetFileTest& t) { setValue(t.proc(), "Gain", 0.3f); },
     [](PlaudixProcessor& p)
     {
         // Gain keeps the 0.3 set in arrange, and Decay keeps its default of 0.5: nothing from the
         // foreign file is applied.
         EXPECT_FLOAT_EQ(valueOf(p, "Gain"), 0.3f);
         EXPECT_FLOAT_EQ(valueOf(p, "Decay"), 0.5f);
     }},
    {"BypassAndLockedParametersAreLeftAlone", "bypass-and-locked.mvp",
     [](PresetFileTest& t)
     {
         // Gives Tone Gain a value and then locks it, so that any value from the file would show
         // up as a change.
         setValue(t.proc(), "Tone Gain", 0.3f);
         t.proc().lockedParameters = juce::StringArray{"Tone Gain"};
     },
     [](PlaudixProcessor& p)
     {
         // Bypass stays 0 and the bypassed flag stays false even though the file carries a Bypass
         // value.
         EXPECT_FLOAT_EQ(valueOf(p, "Bypass"), 0.0f);
         EXPECT_FALSE(p.bypassed.load());
         // The locked Tone Gain keeps 0.3, while the unlocked Gain takes the file's 0.2, which
         // proves the file was applied.
         EXPECT_FLOAT_EQ(valueOf(p, "Tone Gain"), 0.3f);
         EXPECT_FLOAT_EQ(valueOf(p, "Gain"), 0.2f);
     }},
    {"OptionsAreAppliedWithoutGlobalSettings", "options.mvp", [](PresetFileTest&) {},
     [](PlaudixProcessor& p)
     {
         // With useGlobalSettings off, the options come from the file.
         EXPECT_TRUE(p.tuned.load());
         EXPECT_TRUE(p.velocity.load());
         EXPECT_EQ(p.dynamicCurve.load(), 2);
         EXPECT_FALSE(p.oneShot.load());
         EXPECT_FALSE(p.roundRobin.load());
         // The round-robin option also reaches the synth of another column, not only the
         // processor's own flag.
         EXPECT_FALSE(p.synths[kMain][PlaudixProcessor::kColumn808]->roundRobin.load());
         EXPECT_TRUE(p.limiter.load());
     }},
    {"GlobalSettingsKeepTheFiveOptionsButNotTheLimiter", "options.mvp",
     [](PresetFileTest& t) { t.proc().useGlobalSettings = true; },
     [](PlaudixProcessor& p)
     {
         // With global settings on, the five options keep the processor's current values, here
         // tuned off, velocity off, curve 0, one-shot on and round robin on.
         EXPECT_FALSE(p.tuned.load());
         EXPECT_FALSE(p.velocity.load());
         EXPECT_EQ(p.dynamicCurve.load(), 0);
         EXPECT_TRUE(p.oneShot.load());
         EXPECT_TRUE(p.roundRobin.load());
         // The limiter is still taken from the file, and Gain shows the rest of the preset was
         // applied too.
         EXPECT_TRUE(p.limiter.load());
         EXPECT_FLOAT_EQ(valueOf(p, "Gain"), 0.2f);
     }},
    {"VersionAndCompactViewHaveNoEffect", "compact-view-and-version.mvp", [](PresetFileTest&) {},
     [](PlaudixProcessor& p)
     {
         // A CompactView value in the file does not change the processor's view.
         EXPECT_FALSE(p.compactView);
         // A freshly built element carries the processor's own Version and CompactView, not the
         // values read from the file.
         const juce::XmlElement element = p.getPresetXML({});
         EXPECT_EQ(element.getStringAttribute("Version"), "1.5.3");
         EXPECT_EQ(element.getStringAttribute("CompactView"), "0");
         EXPECT_FLOAT_EQ(valueOf(p, "Gain"), 0.2f);
     }},
    {"NotANumberAndOutOfFloatRangeFallBackToDefaults", "non-finite.mvp",
     [](PresetFileTest& t)
     {
         // Moves these parameters off their defaults, so a fallback to the default can be told
         // apart from a value left unchanged.
         setValue(t.proc(), "Gain", 0.3f);
         setValue(t.proc(), "Decay", 0.9f);
         setValue(t.proc(), "Randomness", 0.9f);
     },
     [](PlaudixProcessor& p)
     {
         // 0.71 is Gain's default and 0.5 is Decay's default, so the non-finite file values were
         // replaced by defaults rather than ignored.
         EXPECT_FLOAT_EQ(valueOf(p, "Gain"), 0.71f);
         EXPECT_FLOAT_EQ(valueOf(p, "Decay"), 0.5f);
         EXPECT_FLOAT_EQ(valueOf(p, "Tone Gain"), 0.0f);
         EXPECT_FLOAT_EQ(valueOf(p, "Randomness"), 0.1f);
         EXPECT_FLOAT_EQ(valueOf(p, "Reverb"), 0.2f);
     }},
    {"FileWithoutTheLoadMarkerIsNotApplied", "no-declaration.mvp",
     [](PresetFileTest& t) { setValue(t.proc(), "Gain", 0.3f); },
     [](PlaudixProcessor& p) { EXPECT_FLOAT_EQ(valueOf(p, "Gain"), 0.3f); }},
    {"TruncatedFileIsNotApplied", "truncated.mvp",
     [](PresetFileTest& t) { setValue(t.proc(), "Gain", 0.3f); },
     [](PlaudixProcessor& p)
     {
         // A file cut short applies nothing: Gain keeps the 0.3 from arrange and Tone Gain stays
         // 0.
         EXPECT_FLOAT_EQ(valueOf(p, "Gain"), 0.3f);
         EXPECT_FLOAT_EQ(valueOf(p, "Tone Gain"), 0.0f);
     }},
};

// Shared body: arrange, load the fixture, verify, then run the checks that hold for every case.
TEST_P(PresetFileCaseTest, LoadsAsExpected)
{
    const FileCase& fileCase = GetParam();
    fileCase.arrange(*this);
    // An ASSERT inside the lambda only returns from the lambda, so a fatal failure has to be
    // checked here.
    if (HasFatalFailure())
        return;

    const juce::File file = fixture(fileCase.fixtureFile);
    // Without this check, a missing fixture would pass the "not applied" cases for no reason.
    ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
    processor->loadPresetFromFile(file);

    fileCase.verify(*processor);
    // The name is set from the path even when the file itself is rejected.
    EXPECT_EQ(processor->presetName, file.getFullPathName())
        << "the name is taken before anything is checked";
    EXPECT_FALSE(processor->isSuspended());
    // Loading a file must not leave a question or chooser open in any of these cases.
    EXPECT_EQ(numModalComponents(), 0);
}

// Uses each case's name as the test name, so a failure report names the behaviour being tested.
INSTANTIATE_TEST_SUITE_P(PresetFiles, PresetFileCaseTest, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& paramInfo)
                         { return std::string(paramInfo.param.name); });

//==================================================================================================

TEST_F(PresetFileTest, HostStateAndClipboardSetBypassAndLockedParametersThatFilesLeaveAlone)
{
    // Uses the same fixture as the file case above, this time fed through the host state and the
    // clipboard.
    const auto element = juce::parseXML(fixture("bypass-and-locked.mvp"));
    ASSERT_NE(element, nullptr);

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(*element, state);
    processor->lockedParameters = juce::StringArray{"Tone Gain"};
    // A lock is set before restoring to show that the state's own lock list replaces it.
    processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_TRUE(processor->lockedParameters.isEmpty()) << "the state brings its own (empty) lock list";
    // Unlike a file, the state applies Bypass and also overwrites the Tone Gain that was just
    // locked.
    EXPECT_FLOAT_EQ(valueOf(*processor, "Bypass"), 1.0f);
    EXPECT_FLOAT_EQ(valueOf(*processor, "Tone Gain"), 0.9f);

    // Pasting from the clipboard also applies Bypass, and it ignores the lock on Tone Gain.
    auto pasted = createProcessor();
    pasted->lockedParameters = juce::StringArray{"Tone Gain"};
    juce::SystemClipboard::copyTextToClipboard(fixture("bypass-and-locked.mvp").loadFileAsString());
    pasted->pastePresetFromClipboard();
    EXPECT_FLOAT_EQ(valueOf(*pasted, "Bypass"), 1.0f);
    EXPECT_FLOAT_EQ(valueOf(*pasted, "Tone Gain"), 0.9f);
    EXPECT_TRUE(pasted->bypassed.load());
}

// A lock that is saved in the state and then restored makes a later file leave that parameter
// alone.
TEST_F(PresetFileTest, StateWithLocksMakesTheNextPresetFileLeaveThoseParametersAlone)
{
    processor->lockedParameters = juce::StringArray{"Gain"};
    // The list and its text form are set together, matching the pairing that setLockedParameters
    // keeps (text equals the list joined by "|").
    processor->lockedParametersText = "Gain";
    setValue(*processor, "Gain", 0.6f);
    juce::MemoryBlock state;
    processor->getStateInformation(state);

    auto restored = createProcessor();
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // The fixture sets Gain; the restored lock must keep the saved 0.6.
    restored->loadPresetFromFile(fixture("gain-only.mvp"));
    EXPECT_FLOAT_EQ(valueOf(*restored, "Gain"), 0.6f);
}

TEST_F(PresetFileTest, SavedFileHoldsBothMarkersAndLoadsIntoAFreshProcessor)
{
    // Values away from their defaults, so that the round trip shows each one was really stored and
    // read back.
    setValue(*processor, "Decay", 0.125f);
    setValue(*processor, "Reverb", 0.5f);
    // Bypass is saved as 1 but must load as 0, because files never carry Bypass into the
    // processor.
    setValue(*processor, "Bypass", 1.0f);
    // One-shot defaults to on, so turning it off shows that the option survives the file.
    processor->setOneShot(false);
    const juce::File file = presetsFolder().getChildFile("Mine.mvp");

    const juce::Result result = processor->savePresetToFile(file);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    const juce::String text = file.loadFileAsString();
    // The XML declaration is the marker that loading looks for; a file without it is rejected (see
    // no-declaration.mvp).
    EXPECT_TRUE(text.startsWith("<?xml version=")) << "load marker";
    EXPECT_TRUE(text.contains("SETTINGS")) << "save marker";

    auto loaded = createProcessor();
    loaded->loadPresetFromFile(file);
    EXPECT_EQ(loaded->presetName, file.getFullPathName());
    EXPECT_FLOAT_EQ(valueOf(*loaded, "Decay"), 0.125f);
    EXPECT_FLOAT_EQ(valueOf(*loaded, "Reverb"), 0.5f);
    EXPECT_FLOAT_EQ(valueOf(*loaded, "Bypass"), 0.0f) << "Bypass is not taken from a file";
    EXPECT_FALSE(loaded->oneShot.load());
}

TEST_F(PresetFileTest, SavingCreatesMissingFoldersAndReportsWhatCannotBeWritten)
{
    // Three folder levels that do not exist yet must be created for the save to succeed.
    EXPECT_TRUE(processor->savePresetToFile(scratchFile("new/deeper/Fresh.mvp")).wasOk());

    // First target: a path underneath a regular file, which cannot be made into a folder.
    const juce::File regularFile = scratchFile("plain.txt");
    ASSERT_TRUE(regularFile.replaceWithText("not a folder"));
    // Second target: an existing folder that has a .mvp name, which cannot be replaced by a file.
    const juce::File folder = scratchFile("a folder.mvp");
    ASSERT_TRUE(folder.getChildFile("inside.txt").create().wasOk());

    for (const auto& target : {regularFile.getChildFile("Inside.mvp"), folder})
    {
        SCOPED_TRACE(target.getFullPathName());
        const juce::Result result = processor->savePresetToFile(target);
        EXPECT_TRUE(result.failed());
        // Both failures report the same fixed message rather than a reason from the file system.
        EXPECT_EQ(result.getErrorMessage(), "The preset was not saved");
    }
}

TEST_F(PresetFileTest, BadPresetFilesApplyNothingButNameThePreset)
{
    // Gain and tuned are moved off their defaults, so a partial apply of any bad file would show
    // up in the comparison.
    setValue(*processor, "Gain", 0.3f);
    processor->setTuned(true);
    const std::vector<float> before = allValues(*processor);

    juce::MemoryBlock randomBytes(2048);
    // The fixed seed makes the random bytes the same on every run.
    juce::Random(7).fillBitsRandomly(randomBytes.getData(), randomBytes.getSize());
    const juce::File empty = scratchFile("empty.mvp");
    ASSERT_TRUE(empty.create().wasOk());
    const juce::File binary = scratchFile("binary.mvp");
    ASSERT_TRUE(binary.replaceWithData(randomBytes.getData(), randomBytes.getSize()));
    const juce::File markedBinary = scratchFile("marked-binary.mvp");
    // A valid declaration and tag followed by an unterminated attribute and random bytes, so the
    // file gets past the first checks and then fails to parse.
    ASSERT_TRUE(markedBinary.replaceWithText("<?xml version=\"1.0\"?><Plaudix_SETTINGS Gain=\"0.9"));
    ASSERT_TRUE(markedBinary.appendData(randomBytes.getData(), randomBytes.getSize()));
    const juce::File directory = scratchFile("folder.mvp");
    ASSERT_TRUE(directory.createDirectory().wasOk());
    const juce::File nested = scratchFile("nested.mvp");
    juce::String deep = "<?xml version=\"1.0\"?>\n<Plaudix_SETTINGS Gain=\"0.9\">";
    // 100000 unclosed elements: the load must reject this without crashing or applying the Gain
    // before them.
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";
    ASSERT_TRUE(nested.replaceWithText(deep));
    // This file is never created.
    const juce::File missing = scratchFile("missing.mvp");

    for (const auto& file : {empty, binary, markedBinary, directory, nested, missing})
    {
        SCOPED_TRACE(file.getFileName());
        processor->loadPresetFromFile(file);
        EXPECT_EQ(allValues(*processor), before);
        EXPECT_TRUE(processor->tuned.load());
        // Even a file that cannot be read at all still becomes the preset name.
        EXPECT_EQ(processor->presetName, file.getFullPathName());
        EXPECT_FALSE(processor->isSuspended());
    }
}

// The file is there and holds a preset, but it cannot be opened. File permissions do not stop root
// (as which CI runs); a process that may open no more files stops everyone.
TEST_F(PresetFileTest, UnreadablePresetFileAppliesNothing)
{
    // A copy of a valid preset, so that only the failure to open it can stop the load.
    const juce::File file = scratchFile("locked.mvp");
    ASSERT_TRUE(fixture("gain-only.mvp").copyFileTo(file));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit noMoreFiles = saved;
    // A soft limit of zero open files makes every open fail, for root as well.
    noMoreFiles.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &noMoreFiles), 0);
    // Probes with the same limit in force, so the test can prove that the file really was
    // unreadable.
    const bool opened = juce::FileInputStream(file).openedOk();
    processor->loadPresetFromFile(file);
    // The limit is restored before any ASSERT that could return early, so a failure cannot leave
    // the process unable to open files.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);

    ASSERT_FALSE(opened) << "the file must be unreadable for the test to mean anything";
    // Gain stays at its default of 0.71; nothing from the file was applied.
    EXPECT_FLOAT_EQ(valueOf(*processor, "Gain"), 0.71f);
    EXPECT_EQ(processor->presetName, file.getFullPathName());
}

//==================================================================================================
// The Init preset

TEST_F(PresetFileTest, WithoutInitPresetEveryParameterStartsAtAndResetsToItsFactoryDefault)
{
    // With no Init preset, each parameter's current value and its reported default both equal the
    // factory value in kDefaults.
    for (const auto& expected : kDefaults)
    {
        SCOPED_TRACE(expected.name);
        EXPECT_NEAR(valueOf(*processor, expected.name), expected.normalised, 1.0e-6f);
        EXPECT_NEAR(parameter(*processor, expected.name).getDefaultValue(), expected.normalised, 1.0e-6f);
    }
}

TEST_F(PresetFileTest, InitPresetValuesBecomeStartValuesAndDefaults)
{
    // Init.mvp must exist before createProcessor, because a new processor reads it while it is
    // being built.
    const juce::File init = presetsFolder().getChildFile("Init.mvp");
    ASSERT_TRUE(init.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                                     "<Plaudix_SETTINGS ToneFreq=\"0.375\" Decay=\"0.9\" Gain=\"0.3\" "
                                     "Bypass=\"1.0\" Tuned=\"1\"/>\n"));

    auto fresh = createProcessor();
    // The Init preset's path becomes the starting preset name.
    EXPECT_EQ(fresh->presetName, init.getFullPathName());
    EXPECT_TRUE(fresh->tuned.load());
    // Parameters that the Init file names take its values; parameters it leaves out keep their
    // factory values. The current value and the default must agree in both cases.
    const struct
    {
        const char* name;
        float expected;
    } expectations[] = {{"Tone Freq", 0.375f},         {"Decay", 0.9f},  {"Gain", 0.3f},  {"Tone Gain", 0.0f},
                        {"Repetitions Rate", 0.3319f}, {"Source", 1.0f}, {"Bypass", 0.0f}};
    for (const auto& e : expectations)
    {
        SCOPED_TRACE(e.name);
        EXPECT_NEAR(valueOf(*fresh, e.name), e.expected, 1.0e-5f);
        EXPECT_NEAR(parameter(*fresh, e.name).getDefaultValue(), e.expected, 1.0e-5f);
    }
}

//==================================================================================================
// A preset whose custom sample has gone

class MissingSampleTest : public PresetFileTest
{
protected:
    // Every test here has an existing custom samples folder, where a missing sample is searched
    // for by its file name.
    void SetUp() override
    {
        PresetFileTest::SetUp();
        customFolder = scratchFile("My Samples");
        ASSERT_TRUE(customFolder.createDirectory().wasOk());
        processor->customSamplesFolder = customFolder.getFullPathName();
    }

    // Closes any dialogs and drops the editor before the base teardown, since a JUCE editor must
    // not outlive its processor.
    void TearDown() override
    {
        dismissModalWindows(0);
        editor.reset();
        PresetFileTest::TearDown();
    }

    // The editor as a host makes it, not on the screen yet.
    juce::AudioProcessorEditor& openEditor()
    {
        // The fixture takes ownership of the editor the processor creates.
        editor.reset(processor->createEditorIfNeeded());
        return *editor;
    }

    // The editor on the screen, as a host shows it; the question opens only over such an editor.
    void showEditor()
    {
        if (editor == nullptr)
            openEditor();
        // Puts the editor on the desktop and then waits up to 5000 ms for DialogHost to see it on
        // screen; the question opens only over such an editor.
        editor->addToDesktop(0);
        editor->setVisible(true);
        ASSERT_TRUE(plaudix::test::pumpMessagesUntil(
            [this] { return tavir::DialogHost::isOnScreen(*editor); }, 5000));
    }

    // The questions open now, as "title. message" each, one to a line.
    static std::string openQuestions()
    {
        // Looks only at alert windows; a file chooser is modal too but is not counted as a
        // question.
        juce::StringArray questions;
        auto* modal = juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal->getNumModalComponents(); ++i)
            if (auto* box = dynamic_cast<juce::AlertWindow*>(modal->getModalComponent(i)))
                questions.add(box->getDescription().replace("\n", " "));
        // No open question gives an empty string, which matches the cases that expect {}.
        return questions.joinIntoString("\n").toStdString();
    }

    static std::string questionAbout(const juce::String& storedPath)
    {
        // Takes the name after the last "/", which is enough for the Unix paths these tests pass;
        // "/gone/away/Lost.wav" yields "Lost.wav".
        return ("Sample not found. The sample \"" + storedPath.fromLastOccurrenceOf("/", false, false) +
                "\" doesn't exist.  Original path: " + storedPath + "  Do you want to locate it?")
            .toStdString();
    }

    // Restores a state block through the fixture helper, either from the test thread or from a
    // host thread.
    void restore(const juce::MemoryBlock& state) { restoreState(*processor, state); }

    // The samples of the tables below: one that is there, and two in a folder that has gone.
    void writeFoundSample() { ASSERT_TRUE(writeBurstWav(found, 500, 4410)); }
    // What may happen to the sample while its question waits or stands.
    void userLoadsFound() { EXPECT_TRUE(processor->setCustomSample(found.getFullPathName()).wasOk()); }
    // Restores a state whose only sample reference is the given path.
    void restoreNaming(const juce::File& sample) { restore(stateNamingSample(sample.getFullPathName())); }
    // Recreates the folder of the lost sample and writes a playable file at its stored path.
    void putLostBack()
    {
        ASSERT_TRUE(lost.getParentDirectory().createDirectory());
        ASSERT_TRUE(writeBurstWav(lost, 500, 4410));
    }

    // The folder set up in SetUp that is searched for missing samples.
    juce::File customFolder;
    // Found.wav lives in scratch space and is written only by writeFoundSample.
    const juce::File found = scratchFile("Found.wav");
    // Lost and Other share the "Away" folder, which exists only after putLostBack creates it.
    const juce::File lost = scratchFile("Away").getChildFile("Lost.wav");
    const juce::File other = scratchFile("Away").getChildFile("Other.wav");
    // Owned here so that TearDown and the tests control when the editor is destroyed.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// A sample found in the custom folder by its file name loads at once, and no question is asked.
TEST_F(MissingSampleTest, SampleMovedIntoTheCustomFolderIsFoundWithoutAQuestion)
{
    showEditor();
    ASSERT_TRUE(writeBurstWav(customFolder.getChildFile("Found.wav"), 500, 4410));
    const juce::String expected = customFolder.getChildFile("Found.wav").getFullPathName();

    // A Unix path, a Windows path and a bare name must all resolve to the same file in the custom
    // folder.
    for (const char* storedPath : {"/gone/away/Found.wav", "C:\\Users\\me\\Samples\\Found.wav", "Found.wav"})
    {
        SCOPED_TRACE(storedPath);
        // Clearing first makes each form prove the lookup on its own, without help from the
        // previous one.
        processor->clearCustomSample();
        processor->loadPresetFromFile(writePreset(scratchFile("moved.mvp"), storedPath, 0.2f));
        EXPECT_EQ(processor->customSamplePath, expected);
        EXPECT_EQ(customSoundCount(*processor), PlaudixProcessor::kNumPositions);
        // Lets any question that was posted asynchronously appear before the check.
        pumpMessages();
        EXPECT_EQ(numModalComponents(), 0);
    }
}

TEST_F(MissingSampleTest, SampleFoundNowhereAsksAndCancelLeavesTheCustomSoundsEmpty)
{
    showEditor();
    // The sample is found nowhere, so the preset applies without it and a question opens.
    processor->loadPresetFromFile(writePreset(scratchFile("lost.mvp"), "/gone/away/Lost.wav", 0.2f));

    EXPECT_FLOAT_EQ(valueOf(*processor, "Gain"), 0.2f) << "the rest of the preset is applied at once";
    // The stored path is kept as written, even though no sound could be loaded from it.
    EXPECT_EQ(processor->customSamplePath, "/gone/away/Lost.wav");
    EXPECT_EQ(customSoundCount(*processor), 0);
    auto* question = topAlertWindow();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getName(), "Sample not found");

    // Cancel closes the question without opening a chooser and keeps the path.
    clickButton(*question, "Cancel");
    pumpMessages();
    EXPECT_EQ(numModalComponents(), 0);
    EXPECT_EQ(processor->locateChooser, nullptr);
    EXPECT_EQ(processor->customSamplePath, "/gone/away/Lost.wav");
}

// The question and the chooser name the file after the last "/" or "\\" of the stored path, whether
// that path is absolute, from another system or a bare name.
TEST_F(MissingSampleTest, QuestionAndChooserNameTheFileWhateverFormItsPathTakes)
{
    // The expected description repeats the stored path exactly as given, whether it uses "/" or
    // "\\" or has no separator.
    showEditor();
    for (const char* storedPath :
         {"/gone/away/Lost.wav", "C:\\Users\\me\\Samples\\Lost.wav", "Lost.wav", "samples/Lost.wav"})
    {
        SCOPED_TRACE(storedPath);
        processor->loadPresetFromFile(writePreset(scratchFile("lost.mvp"), storedPath, 0.2f));
        auto* question = topAlertWindow();
        ASSERT_NE(question, nullptr);
        // An alert window describes itself as its title, ". " and its message.
        EXPECT_EQ(question->getDescription(), "Sample not found. The sample \"Lost.wav\" doesn't exist.\n\n"
                                              "Original path: " +
                                                  juce::String(storedPath) + "\n\nDo you want to locate it?");

        clickButton(*question, "OK");
        pumpMessages();
        // OK replaces the question with the chooser, so exactly one modal component remains, at
        // index 0.
        ASSERT_EQ(numModalComponents(), 1);
        auto* chooser = dynamic_cast<juce::FileChooserDialogBox*>(
            juce::ModalComponentManager::getInstance()->getModalComponent(0));
        ASSERT_NE(chooser, nullptr);
        // The chooser's title uses the same file name as the question.
        EXPECT_EQ(chooser->getName(), juce::String("Locate Lost.wav..."));
        // Closes the chooser so that the next path starts with no dialogs open.
        dismissModalWindows(0);
    }
}

TEST_F(MissingSampleTest, AnsweringOkOpensTheLocateChooser)
{
    showEditor();
    processor->loadPresetFromFile(writePreset(scratchFile("lost.mvp"), "/gone/away/Lost.wav", 0.2f));
    auto* question = topAlertWindow();
    ASSERT_NE(question, nullptr);

    // OK creates the processor's locateChooser, which Cancel left null.
    clickButton(*question, "OK");
    pumpMessages();
    EXPECT_NE(processor->locateChooser, nullptr);
}

TEST_F(MissingSampleTest, LocatedFileThatCannotBeReadIsReportedWithTheReason)
{
    showEditor();
    const auto located = scratchFile("Lost.wav");
    // Has the right name but is plain text, so it cannot be decoded as a WAV file.
    ASSERT_TRUE(located.replaceWithText("not a wave file"));
    processor->loadPresetFromFile(writePreset(scratchFile("lost.mvp"), "/gone/away/Lost.wav", 0.2f));
    auto* question = topAlertWindow();
    ASSERT_NE(question, nullptr);
    clickButton(*question, "OK");
    pumpMessages();

    // Picks the unreadable file in the open chooser as a user would.
    ASSERT_TRUE(plaudix::test::chooseInFileChooser(located));
    pumpMessages();

    auto* message = topAlertWindow();
    ASSERT_NE(message, nullptr);
    // The report gives the file name and the reason after the title.
    EXPECT_EQ(message->getDescription(),
              "Load external WAV file. Error loading the file!\n\"Lost.wav\" cannot be read as a WAV file");
}

// The question goes with the editor it stands over; its answer, Cancel, comes a moment later, when
// the processor may be gone too.
TEST_F(MissingSampleTest, AnswerAfterTheProcessorIsGoneDoesNothing)
{
    showEditor();
    processor->loadPresetFromFile(writePreset(scratchFile("lost.mvp"), "/gone/away/Lost.wav", 0.2f));
    ASSERT_NE(topAlertWindow(), nullptr);

    // Destroying the editor closes its question; destroying the processor then leaves nothing for
    // a late answer to act on.
    editor.reset();
    processor.reset();
    EXPECT_EQ(numModalComponents(), 0) << "the question went with the editor";
    pumpMessages();
    // Pumping lets any pending answer run, and no chooser may appear afterwards.
    EXPECT_EQ(numModalComponents(), 0) << "no chooser is opened for a processor that is gone";
}

// With no editor open, the processor's dialogs open over no window (the report of an export that
// failed after the editor closed, say); they close with the processor.
TEST_F(MissingSampleTest, DialogsOpenedWithNoEditorCloseWithTheProcessor)
{
    // No editor exists here, so both dialogs open without a parent window.
    processor->withDialogs(
        [this](tavir::DialogHost& dialogs)
        {
            dialogs.showMessage(juce::MessageBoxIconType::WarningIcon, "Export failed",
                                "The clap could not be written.");
            dialogs.launchChooser(processor->locateChooser,
                                  {"Locate Lost.wav...", {}, "*.wav", juce::FileBrowserComponent::openMode},
                                  [](const juce::FileChooser&) {});
        });
    // One message box and one chooser.
    ASSERT_EQ(numModalComponents(), 2);

    // Destroying the processor closes both dialogs and leaves no component on the desktop.
    processor.reset();
    EXPECT_EQ(numModalComponents(), 0);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), 0);
}

TEST_F(MissingSampleTest, StateRestoredOnAHostThreadAsksOnTheMessageThread)
{
    showEditor();
    const auto state = stateNamingSample("/gone/away/Lost.wav");
    // The restore runs on another thread and finishes before the checks.
    std::thread host([&] { restore(state); });
    host.join();
    // The path is set at once, but no question opens on the host thread.
    EXPECT_EQ(processor->customSamplePath, "/gone/away/Lost.wav");
    EXPECT_EQ(numModalComponents(), 0);

    // The question is posted to the message thread and appears only once messages are pumped.
    pumpMessages();
    EXPECT_EQ(openQuestions(), questionAbout("/gone/away/Lost.wav"));
}

// A host restores a project before it opens any editor: asked then, the question would open on its
// own, where one click on the host buries it. It waits for an editor on the screen, and the path
// stays meanwhile, so that saving the project keeps it.
TEST_F(MissingSampleTest, WithNoEditorOnTheScreenTheQuestionWaitsForOne)
{
    // No editor exists, so the restore keeps the path and asks nothing yet.
    restore(stateNamingSample("/gone/away/Lost.wav"));
    pumpMessages();
    EXPECT_EQ(numModalComponents(), 0);
    // The missing path is still saved, so saving the project keeps it.
    EXPECT_EQ(savedSamplePath(*processor), "/gone/away/Lost.wav");

    // An editor that exists but has not been shown is not enough; 200 ms of pumping must still
    // bring no question.
    openEditor();
    plaudix::test::pumpMessagesFor(200);
    EXPECT_EQ(numModalComponents(), 0) << "asked over an editor the host has not shown";

    showEditor();
    // Once the editor is on screen, the waiting question appears within 5000 ms.
    EXPECT_TRUE(plaudix::test::pumpMessagesUntil([] { return numModalComponents() > 0; }, 5000));
    EXPECT_EQ(openQuestions(), questionAbout("/gone/away/Lost.wav"));
    EXPECT_EQ(savedSamplePath(*processor), "/gone/away/Lost.wav");
}

// One question waits, about the sample the processor has now: what happened to the sample before
// an editor was shown decides whether, and about what, it asks, and what the custom source plays.
TEST_F(MissingSampleTest, WaitingQuestionIsAboutTheLatestSampleOrNone)
{
    // Found.wav exists for the cases that load it or restore a state naming it.
    ASSERT_NO_FATAL_FAILURE(writeFoundSample());
    struct Case
    {
        const char* name;
        std::function<void()> meanwhile;
        std::string expected;
        // What the editor shows over the load button, and how many positions the custom source plays.
        const char* label;
        int customSounds;
    };
    // Each case changes the sample before any editor is shown; expected is the waiting question
    // (empty for none), label is the text over the load button, customSounds is the sound count.
    const Case cases[] = {
        {"nothing", [] {}, questionAbout(lost.getFullPathName()), "", 0},
        {"a later state naming another missing sample", [this] { restoreNaming(other); },
         questionAbout(other.getFullPathName()), "", 0},
        {"a later state whose sample is there",
         [this] { restoreNaming(found); },
         {},
         "Found",
         PlaudixProcessor::kNumPositions},
        {"a sample loaded by the user",
         [this] { userLoadsFound(); },
         {},
         "Found",
         PlaudixProcessor::kNumPositions},
        {"the sample unloaded", [this] { processor->clearCustomSample(); }, {}, "", 0},
        {"the file back at its stored path",
         [this] { putLostBack(); },
         {},
         "Lost",
         PlaudixProcessor::kNumPositions},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Deleted each round because the last case puts it back.
        lost.deleteFile();
        // A fresh processor per case, so no question from an earlier case is still waiting.
        processor = createProcessor();
        restoreNaming(lost);
        pumpMessages();
        c.meanwhile();
        pumpMessages();

        showEditor();
        // Gives a waiting question 300 ms to appear before checking that there is the expected one
        // or none.
        plaudix::test::pumpMessagesFor(300);
        EXPECT_EQ(openQuestions(), c.expected);
        EXPECT_EQ(plaudix::test::sampleLabelOf(*editor).getText(), c.label);
        EXPECT_EQ(customSoundCount(*processor), c.customSounds);
        // Closes whatever opened and drops the editor before the next processor replaces this one.
        dismissModalWindows(0);
        editor.reset();
    }
}

// OK answers for the sample in place when it is given: one loaded, replaced or back while the
// question stood needs no chooser, and a question that came meanwhile waits for the answer, so
// that one question is on the screen at a time.
TEST_F(MissingSampleTest, OkLocatesOnlyTheSampleStillMissingAndQuestionsComeOneAtATime)
{
    // Found.wav exists for the case where the user loads it.
    ASSERT_NO_FATAL_FAILURE(writeFoundSample());
    struct Case
    {
        const char* name;
        std::function<void()> meanwhile;
        bool chooserOpens;
        std::string questionAfterwards;
        int customSounds;
    };
    // chooserOpens says whether OK still needs to locate anything; questionAfterwards is the
    // question that was held back until the answer.
    const Case cases[] = {
        {"nothing", [] {}, true, {}, 0},
        {"a sample loaded by the user",
         [this] { userLoadsFound(); },
         false,
         {},
         PlaudixProcessor::kNumPositions},
        {"a later state naming another missing sample", [this] { restoreNaming(other); }, false,
         questionAbout(other.getFullPathName()), 0},
        {"the file back at its stored path",
         [this] { putLostBack(); },
         false,
         {},
         PlaudixProcessor::kNumPositions},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        lost.deleteFile();
        processor = createProcessor();
        // Here the editor is shown before the restore, so the question opens straight away.
        showEditor();
        restoreNaming(lost);
        pumpMessages();
        ASSERT_EQ(openQuestions(), questionAbout(lost.getFullPathName()));

        c.meanwhile();
        pumpMessages();
        // Whatever happened meanwhile, the first question stays the only one on screen.
        EXPECT_EQ(openQuestions(), questionAbout(lost.getFullPathName())) << "one question at a time";

        // OK acts on the sample as it is now: a sample that is present needs no chooser.
        clickButton(*topAlertWindow(), "OK");
        pumpMessages();
        // Only a sample that is still missing opens the locate chooser.
        EXPECT_EQ(processor->locateChooser != nullptr, c.chooserOpens);
        EXPECT_EQ(openQuestions(), c.questionAfterwards);
        EXPECT_EQ(customSoundCount(*processor), c.customSounds);
        dismissModalWindows(0);
        editor.reset();
    }
}
} // namespace
