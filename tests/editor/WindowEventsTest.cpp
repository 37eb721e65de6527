// What the window does with clicks, drops, lock messages and its own buttons, through component
// calls (nothing here reads the live pointer or key state; those paths are in EditorInputTest).
#include "ComponentSnapshot.h"
#include "DataFolders.h"
#include "EditorFixture.h"
#include "MouseEvents.h"
#include "NotificationList.h"
#include "ParameterLock.h"
#include "SettingsKeys.h"
#include "Trash.h"
#include "Recorders.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using namespace plaudix::test;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

class WindowEventsTest : public plaudix::test::EditorFixture
{
protected:
    // Every note-on the window sends to the processor's keyboard.
    struct NoteRecorder : juce::MidiKeyboardState::Listener
    {
        void handleNoteOn(juce::MidiKeyboardState*, int, int note, float velocity) override
        {
            notes.push_back({note, velocity});
        }
        void handleNoteOff(juce::MidiKeyboardState*, int, int, float) override {}
        std::vector<std::pair<int, float>> notes;
    };

    // The text of the message box the window opened, if any; answers it with result (0: the
    // first button of a question, OK; for a question box JUCE returns 1 for OK, 0 for Cancel).
    static std::optional<juce::String> takeAlert(int result = 0)
    {
        pumpMessagesFor(20);
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)))
            {
                const auto text = alert->getDescription();
                alert->exitModalState(result);
                pumpMessagesFor(20);
                return text;
            }
        return std::nullopt;
    }

    juce::File samplesFolder() const { return fixture.dataFolder.getHome().getChildFile("Samples"); }

    juce::File tone(const juce::String& name, double seconds)
    {
        samplesFolder().createDirectory();
        return plaudix::test::writeDecayingToneWav(samplesFolder().getChildFile(name),
                                                   static_cast<int>(seconds * 44100.0), 44100.0);
    }

    static const char* const kAllLocked;
};

const char* const WindowEventsTest::kAllLocked =
    "Tone Freq|Tone Gain|Decay|Source|Reverb|Repetitions Amount|Repetitions Rate|Randomness|Gain|Bypass";

TEST_F(WindowEventsTest, PadClicksPlayTheNoteAndVelocityTheirPositionGives)
{
    open();
    NoteRecorder recorder;
    processor->keyboardState.addListener(&recorder);
    const struct
    {
        juce::Point<int> at;
        int note; // 0: nothing plays
        float velocity;
    } cases[] = {
        {{0, 342}, 48, 1.0f - 2.0f / 110.0f},
        {{301, 400}, 60, 1.0f - 60.0f / 110.0f},
        {{602, 439}, 72, 0.1f},
        {{620, 480}, 72, 0.1f},
        {{150, 380}, 54, 1.0f - 40.0f / 110.0f},
        {{100, 341}, 0, 0.0f},
        {{300, 200}, 0, 0.0f},
    };
    for (const auto& c : cases)
    {
        recorder.notes.clear();
        window().mouseDown(plaudix::test::leftPressAt(window(), c.at));
        if (c.note == 0)
        {
            EXPECT_TRUE(recorder.notes.empty()) << c.at.toString();
            continue;
        }
        ASSERT_EQ(recorder.notes.size(), 1u) << c.at.toString();
        EXPECT_EQ(recorder.notes[0].first, c.note) << c.at.toString();
        EXPECT_NEAR(recorder.notes[0].second, c.velocity, 1.0f / 127.0f) << c.at.toString();
    }
    processor->keyboardState.removeListener(&recorder);

    // The note sounds in the next block the host renders.
    window().mouseDown(plaudix::test::leftPressAt(window(), {301, 360}));
    const auto rendered = plaudix::test::ProcessorFixture::render(*processor, 4);
    EXPECT_GT(rendered.getMagnitude(0, rendered.getNumSamples()), 1.0e-3f);
}

TEST_F(WindowEventsTest, LockAllAndUnlockAllReachTheHostState)
{
    open();
    window().actionListenerCallback(tavir::ParameterLock::lockAllMessage);
    EXPECT_EQ(processor->getLockedParametersText(), kAllLocked);
    for (auto* knob : knobsOf(window()))
    {
        EXPECT_TRUE(knob->isLocked() && knob->isRandomLocked());
        EXPECT_TRUE(knob->isPadlockShown()) << knob->getTitle();
    }

    juce::MemoryBlock state;
    processor->getStateInformation(state);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("ParameterLock"), kAllLocked);

    window().actionListenerCallback(tavir::ParameterLock::unlockAllMessage);
    EXPECT_EQ(processor->getLockedParametersText(), "Bypass") << "the bypass button has no lock of its own";
    for (auto* knob : knobsOf(window()))
        EXPECT_FALSE(knob->isLocked() || knob->isRandomLocked() || knob->isPadlockShown());

    window().actionListenerCallback("SomethingElse");
    EXPECT_EQ(processor->getLockedParametersText(), "Bypass");
}

// The project's locks come back a second after opening; a lock taken before then must add to
// them, not replace them.
TEST_F(WindowEventsTest, LockTakenInTheFirstSecondKeepsTheSavedLocks)
{
    processor->setLockedParameters(juce::StringArray("Decay", "Gain", "Bypass"));
    open();
    holdLockRestore();
    tavir::TavirKnob::handleMenuResult(tavir::ParameterLock::lockId, &knobOf(window(), "Reverb"));
    // The knob's message arrives while the restore is still to come.
    pumpMessagesUntil([this] { return processor->getLockedParametersText().contains("Reverb"); }, 5000);
    EXPECT_EQ(processor->getLockedParametersText(), "Decay|Reverb|Gain|Bypass");
    EXPECT_TRUE(knobOf(window(), "Decay").isLocked() && knobOf(window(), "Decay").isPadlockShown());

    // The timer's own restore, had it still to come, changes nothing.
    ASSERT_TRUE(runLockRestore());
    EXPECT_EQ(processor->getLockedParametersText(), "Decay|Reverb|Gain|Bypass");
}

// A host restoring a state while the window is open replaces the lock list under the marks: the
// padlocks, the randomiser and the next lock change follow the restored list, not the old marks.
TEST_F(WindowEventsTest, LocksRestoredWhileOpenReplaceTheMarksBothWays)
{
    processor->setLockedParameters(juce::StringArray("Gain", "Bypass"));
    juce::MemoryBlock restored;
    processor->getStateInformation(restored);
    processor->setLockedParameters(juce::StringArray("Decay", "Bypass"));
    open();
    auto& w = window();
    ASSERT_TRUE(runLockRestore());
    ASSERT_TRUE(knobOf(w, "Decay").isLocked() && knobOf(w, "Decay").isPadlockShown());

    processor->setStateInformation(restored.getData(), static_cast<int>(restored.getSize()));
    // The window's refresh brings the marks to the restored list.
    pumpMessagesUntil([&] { return knobOf(w, "Gain").isLocked() && !knobOf(w, "Decay").isLocked(); }, 5000);
    EXPECT_FALSE(knobOf(w, "Decay").isLocked() || knobOf(w, "Decay").isRandomLocked() ||
                 knobOf(w, "Decay").isPadlockShown());
    EXPECT_TRUE(knobOf(w, "Gain").isLocked() && knobOf(w, "Gain").isRandomLocked() &&
                knobOf(w, "Gain").isPadlockShown());

    // Straight after a restore, before any refresh: the randomiser and a lock change read the list.
    const auto restoreOverDecayMarks = [&]
    {
        processor->setLockedParameters(juce::StringArray("Decay", "Bypass"));
        pumpMessagesUntil([&] { return knobOf(w, "Decay").isLocked(); }, 5000);
        ASSERT_TRUE(knobOf(w, "Decay").isLocked());
        processor->setStateInformation(restored.getData(), static_cast<int>(restored.getSize()));
    };
    restoreOverDecayMarks();
    const float gain = processor->gainParam->getValue();
    const float decay = processor->decayParam->getValue();
    bool decayMoved = false;
    for (int roll = 0; roll < 5; ++roll)
    {
        w.randomizeParameters();
        EXPECT_EQ(processor->gainParam->getValue(), gain);
        decayMoved = decayMoved || processor->decayParam->getValue() != decay;
    }
    EXPECT_TRUE(decayMoved);

    restoreOverDecayMarks();
    tavir::TavirKnob::handleMenuResult(tavir::ParameterLock::lockId, &knobOf(w, "Reverb"));
    pumpMessagesUntil([this] { return processor->getLockedParametersText().contains("Reverb"); }, 5000);
    EXPECT_EQ(processor->getLockedParametersText(), "Reverb|Gain|Bypass");
}

TEST_F(WindowEventsTest, RandomiserLeavesLockedKnobsAndBypassAloneAndStepsByHundredths)
{
    open();
    auto& w = window();
    ASSERT_TRUE(runLockRestore());
    knobOf(w, "Decay").setLocked(true);
    knobOf(w, "Source").setLocked(true);
    const float decay = processor->decayParam->getValue();
    const float source = processor->sourceParam->getValue();
    const float bypass = processor->bypassParam->getValue();

    w.seedRandomiser(1234);
    for (int roll = 0; roll < 20; ++roll)
    {
        w.randomizeParameters();
        EXPECT_EQ(processor->decayParam->getValue(), decay);
        EXPECT_EQ(processor->sourceParam->getValue(), source);
        EXPECT_EQ(processor->bypassParam->getValue(), bypass);
        const float gain = processor->gainParam->getValue();
        EXPECT_GE(gain, 0.505f - 1e-6f);
        EXPECT_LE(gain, 1.0f);
        EXPECT_NEAR(std::round((1.0f - gain) * 200.0f), (1.0f - gain) * 200.0f, 1e-3f) << gain;
        const float reverb = processor->reverbParam->getValue();
        EXPECT_LE(reverb, 0.99f + 1e-6f);
        EXPECT_NEAR(std::round(reverb * 100.0f), reverb * 100.0f, 1e-3f) << reverb;
    }

    // With every knob locked nothing moves.
    w.actionListenerCallback(tavir::ParameterLock::lockAllMessage);
    juce::Array<float> before;
    for (auto* parameter : processor->getParameters())
        before.add(parameter->getValue());
    w.randomizeParameters();
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(processor->getParameters()[i]->getValue(), before[i]) << i;
}

TEST_F(WindowEventsTest, DroppedFilesLoadOrAreRefusedWithTheReason)
{
    open();
    auto& w = window();
    EXPECT_TRUE(w.isInterestedInFileDrag({"/x/a.txt", "/x/B.WAV"}));
    EXPECT_TRUE(w.isInterestedInFileDrag({"/x/c.aif"}));
    EXPECT_TRUE(w.isInterestedInFileDrag({"/x/c.AIFF"}));
    EXPECT_FALSE(w.isInterestedInFileDrag({"/x/folder", "/x/song.mp3"}));

    w.fileDragEnter({"/x/B.WAV"}, 10, 10);
    EXPECT_TRUE(partOf<DragDropRect>(w).isVisible());
    w.fileDragExit({"/x/B.WAV"});
    EXPECT_FALSE(partOf<DragDropRect>(w).isVisible());

    const auto good = tone("Short Clap.wav", 0.5);
    w.filesDropped({"/x/notes.txt", good.getFullPathName()}, 100, 100);
    EXPECT_EQ(processor->customSamplePath, good.getFullPathName());
    EXPECT_EQ(sampleLabelOf(w).getText(), "Short Clap");
    EXPECT_FALSE(partOf<DragDropRect>(w).isVisible());
    EXPECT_FALSE(takeAlert().has_value());

    const auto damaged = samplesFolder().getChildFile("Damaged.wav");
    ASSERT_TRUE(damaged.replaceWithText("not audio at all"));
    const auto aiff = samplesFolder().getChildFile("Kit.aiff");
    ASSERT_TRUE(aiff.replaceWithText("FORM"));
    const struct
    {
        juce::File file;
        const char* reason;
    } refused[] = {
        {tone("Long Clap.wav", 7.0), "shorter than 6 seconds"},
        {damaged, "\"Damaged.wav\" cannot be read as a WAV file"},
        {aiff, "\"Kit.aiff\" is not a WAV file"},
    };
    for (const auto& r : refused)
    {
        w.filesDropped({r.file.getFullPathName()}, 100, 100);
        EXPECT_EQ(processor->customSamplePath, good.getFullPathName()) << r.file.getFileName();
        EXPECT_EQ(sampleLabelOf(w).getText(), "Short Clap");
        const auto alert = takeAlert();
        ASSERT_TRUE(alert.has_value()) << r.file.getFileName();
        EXPECT_TRUE(alert->contains(r.reason)) << *alert;
    }
}

// What a text leaves on a picture: the columns from its first to its last inked pixel and the sum
// of how far the inked pixels stand from the background, over area.
struct Ink
{
    int left = -1;
    int right = -1;
    double weight = 0.0;
    int width() const { return left < 0 ? 0 : right - left + 1; }
};

Ink inkOf(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    Ink ink;
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            const float difference =
                std::abs(image.getPixelAt(x, y).getBrightness() - background.getBrightness());
            if (difference < 0.05f)
                continue;
            ink.weight += difference;
            ink.left = ink.left < 0 ? x : ink.left;
            ink.right = x;
        }
    return ink;
}

// The custom sample's name shows whole, neither cut to "..." nor squeezed, whatever its length:
// what the label draws has the width and the ink of the name drawn on its own in the label's font.
TEST_F(WindowEventsTest, CustomSampleNamesOfAnyLengthShowInFullCentredUnderTheLoadButton)
{
    open();
    auto& w = window();
    auto& area = partOf<CustomSampleArea>(w);
    const juce::String names[] = {"X", "clap", "stereo96", juce::String::fromUTF8("My Clap \xc3\xa9"),
                                  "A clap of thirty characters 30"};
    ASSERT_EQ(names[4].length(), 30);
    for (const auto& name : names)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(processor->setCustomSample(tone(name + ".wav", 0.1).getFullPathName()));
        w.updateCustomSampleLabel();
        area.showSampleNameBriefly();
        auto& label = const_cast<juce::Label&>(area.getLabel());
        ASSERT_EQ(label.getText(), name);
        EXPECT_EQ(w.getLocalArea(&area, label.getBounds()).getCentreX(), 442);

        const auto background = label.findColour(juce::Label::backgroundColourId);
        const auto font = label.getLookAndFeel().getLabelFont(label);
        const int textWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(name)));
        juce::Image alone(juce::Image::ARGB, textWidth + 40, label.getHeight(), true);
        {
            juce::Graphics g(alone);
            g.fillAll(background);
            g.setColour(label.findColour(juce::Label::textColourId));
            g.setFont(font);
            g.drawText(name, alone.getBounds(), juce::Justification::centred, false);
        }
        const auto expected = inkOf(alone, alone.getBounds(), background);

        // Inside the label's one-pixel outline.
        const auto drawn = snapshotOf(label);
        const auto shown = inkOf(drawn, drawn.getBounds().reduced(1), background);
        saveArtefact(drawn, "sample-label-" + juce::String(name.length()));
        EXPECT_NEAR(shown.width(), expected.width(), 1)
            << "drawn " << shown.width() << " of " << expected.width();
        EXPECT_NEAR(shown.weight, expected.weight, expected.weight * 0.05);
    }
}

TEST_F(WindowEventsTest, SavedPresetGetsItsExtensionIsListedAndCurrent)
{
    open();
    auto& w = window();
    const auto folder = tavir::getPresetsFolder(processor->globalSettings).getChildFile("User");
    ASSERT_TRUE(folder.createDirectory());
    w.savePresetTo(folder.getChildFile("Kit"));

    const auto kit = folder.getChildFile("Kit.mvp");
    EXPECT_TRUE(kit.existsAsFile());
    EXPECT_FALSE(folder.getChildFile("Kit").exists());
    EXPECT_EQ(presetBoxOf(w).getCurrentPresetPath(), kit.getFullPathName());
    EXPECT_EQ(processor->getPresetName(), kit.getFullPathName());
    EXPECT_EQ(presetBoxOf(w).getPresetName(), "Kit");

    bool listed = false;
    std::function<void(const juce::PopupMenu&)> search = [&](const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            listed = listed || it.getItem().text == "Kit";
            if (it.getItem().subMenu != nullptr)
                search(*it.getItem().subMenu);
        }
    };
    search(presetBoxOf(w).getMenu());
    EXPECT_TRUE(listed);

    // A name that already ends in the extension keeps it once.
    w.savePresetTo(folder.getChildFile("Snare.mvp"));
    EXPECT_TRUE(folder.getChildFile("Snare.mvp").existsAsFile());
    EXPECT_FALSE(folder.getChildFile("Snare.mvp.mvp").exists());
}

// On a fresh data folder the user's preset folder does not exist yet. A save that offers a new file
// (no current preset, or a factory one, which is never overwritten) still opens the window's
// chooser in that folder with the current preset's file name, and the preset lands in it, not
// beside it under the folder's name.
TEST_F(WindowEventsTest, FirstSaveOnAFreshDataFolderOffersTheUserFolderWithTheCurrentName)
{
    const auto presets = tavir::getPresetsFolder(processor->globalSettings);
    const auto user = presets.getChildFile("User");
    const struct
    {
        const char* what;
        const char* factoryPreset;
        const char* offeredName;
        const char* typedName;
        const char* saved;
    } cases[] = {
        {"a factory preset", "Factory/Big Room.mvp", "Big Room.mvp", "", "Big Room.mvp"},
        {"no current preset", nullptr, "", "Kit", "Kit.mvp"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(user.deleteRecursively());
        if (c.factoryPreset != nullptr)
            savePresets({c.factoryPreset}, c.factoryPreset);
        else
            processor->setPresetName("Init");
        auto& w = *open().window;

        click(buttonOf(w, "Save Preset"));
        ASSERT_TRUE(
            pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() != nullptr; }, 5000));
        auto* box = openModal<juce::FileChooserDialogBox>();
        auto* browser = findPart<juce::FileBrowserComponent>(*box);
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->getRoot().getFullPathName(), user.getFullPathName());
        EXPECT_EQ(browser->getSelectedFile(0).getFullPathName(),
                  user.getChildFile(c.offeredName).getFullPathName());

        if (juce::String(c.typedName).isNotEmpty())
            browser->setFileName(c.typedName);
        findButtonWithText(*box, "Save")->triggerClick();
        ASSERT_TRUE(
            pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() == nullptr; }, 5000));
        EXPECT_TRUE(user.getChildFile(c.saved).existsAsFile());
        EXPECT_FALSE(presets.getChildFile("User.mvp").exists());
        EXPECT_EQ(processor->getPresetName(), user.getChildFile(c.saved).getFullPathName());
        editor.reset();
    }
}

TEST_F(WindowEventsTest, HostAutomationAndStateRestoresWhileOpenReachTheControls)
{
    processor->decayParam->setValueNotifyingHost(0.8f);
    processor->bypassParam->setValueNotifyingHost(1.0f);
    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    processor->decayParam->setValueNotifyingHost(0.1f);
    processor->bypassParam->setValueNotifyingHost(0.0f);

    open();
    // Two refreshes: nothing may move the controls off the values the processor has.
    pumpMessagesFor(2 * processor->uiRefreshIntervalMs);
    EXPECT_NEAR(knobOf(window(), "Decay").getValue(), 0.1, 1e-6);
    EXPECT_FALSE(buttonOf(window(), "Bypass").getToggleState());

    processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    processor->randomnessParam->setValueNotifyingHost(0.4f);
    pumpMessagesUntil(
        [this]
        {
            return std::abs(knobOf(window(), "Decay").getValue() - 0.8) < 1e-6 &&
                   std::abs(knobOf(window(), "Randomness").getValue() - 0.4) < 1e-6 &&
                   buttonOf(window(), "Bypass").getToggleState();
        },
        5000);
    EXPECT_NEAR(knobOf(window(), "Decay").getValue(), 0.8, 1e-6);
    EXPECT_NEAR(knobOf(window(), "Randomness").getValue(), 0.4, 1e-6);
    EXPECT_TRUE(buttonOf(window(), "Bypass").getToggleState());
}
// The question names a file; the answer deletes exactly that file, into the user's trash, even if
// the preset box moved on meanwhile, and nothing when the window is gone.
TEST_F(WindowEventsTest, DeleteMovesTheNamedPresetToTheTrashAndDropsAnswersForAClosedWindow)
{
    const auto folder = savePresets({"Kit.mvp", "Other.mvp"}, "Kit.mvp");
    const auto kit = folder.getChildFile("Kit.mvp");
    const auto other = folder.getChildFile("Other.mvp");
    open();
    auto& w = window();
    const auto trashed = tavir::getHomeTrashFolder().getChildFile("files");

    // Cancel leaves the file.
    w.deletePreset();
    auto question = takeAlert(0);
    ASSERT_TRUE(question.has_value());
    EXPECT_TRUE(question->contains("Are you sure you want to delete Kit?")) << *question;
    EXPECT_TRUE(kit.existsAsFile());

    // OK after the box moved to another preset deletes the one the question named.
    w.deletePreset();
    presetBoxOf(w).setPreset(other.getFullPathName(), false, false);
    ASSERT_TRUE(takeAlert(1).has_value());
    EXPECT_FALSE(kit.exists());
    EXPECT_TRUE(trashed.getChildFile("Kit.mvp").existsAsFile());
    EXPECT_TRUE(other.existsAsFile());

    // A file that is gone by the time of the answer is reported, not silently "deleted".
    ASSERT_TRUE(processor->savePresetToFile(kit).wasOk());
    w.onDeletePresetConfirmed(1, folder.getChildFile("Vanished.mvp").getFullPathName());
    const auto failure = takeAlert();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains("could not be moved to the trash")) << *failure;

    // A failed move, or an answer with no current preset, still reads the folder again: the menu
    // shows presets that arrived since it was built.
    for (const juce::String& named : {folder.getChildFile("Vanished.mvp").getFullPathName(), juce::String()})
    {
        const auto arrived = folder.getChildFile("Arrived" + juce::String(named.length()) + ".mvp");
        ASSERT_TRUE(processor->savePresetToFile(arrived).wasOk());
        w.onDeletePresetConfirmed(1, named);
        takeAlert();
        const auto listed = [&]
        {
            for (juce::PopupMenu::MenuItemIterator it(presetBoxOf(w).getMenu(), true); it.next();)
                if (it.getItem().text == arrived.getFileNameWithoutExtension())
                    return true;
            return false;
        };
        EXPECT_TRUE(pumpMessagesUntil(listed, 3000)) << named;
    }

    // The question goes with the window, answered as Cancel, and that answer reaches nothing.
    presetBoxOf(w).setPreset(kit.getFullPathName(), false, false);
    w.deletePreset();
    editor.reset();
    EXPECT_FALSE(takeAlert(1).has_value());
    EXPECT_TRUE(kit.existsAsFile());
}
// The bell shows the feed's records, one entry each, and clears the badge; with no news it shows
// its own entry.
TEST_F(WindowEventsTest, BellShowsTheFeedsNewsAndClearsTheBadge)
{
    tavir::GlobalSettings maker;
    maker.loadMakerSettings(true);
    maker.setMakerInt(tavir::SettingsKeys::newsFeedEnabled, 1, true);
    const juce::File cache(tavir::getNotificationCacheFile(processor->globalSettings));
    ASSERT_TRUE(cache.getParentDirectory().createDirectory());
    const auto feedSays = [&](const char* version)
    {
        ASSERT_TRUE(cache.replaceWithText(juce::String("<PluginNotification version=\"") + version +
                                          "\" tag=\"update\"/>"));
        processor->notifications.parseFeed();
    };
    const auto shownEntries = [this]() -> int
    {
        std::function<const tavir::NotificationList*(const juce::Component&)> find =
            [&](const juce::Component& c) -> const tavir::NotificationList*
        {
            if (auto* list = dynamic_cast<const tavir::NotificationList*>(&c))
                return list;
            for (auto* child : c.getChildren())
                if (auto* found = find(*child))
                    return found;
            return nullptr;
        };
        const auto* list = find(partOf<tavir::NotificationWindow>(window()));
        return list == nullptr ? -1 : list->entries.size();
    };

    feedSays("99.0.0");
    ASSERT_TRUE(processor->notifications.hasUpdate());
    open();
    auto& w = window();
    EXPECT_EQ(partOf<tavir::TavirTopNotificationAmount>(w).getCount(), 1);

    click(buttonOf(w, "Notifications"));
    EXPECT_TRUE(partOf<tavir::NotificationWindow>(w).isVisible());
    EXPECT_EQ(shownEntries(), 1);
    EXPECT_EQ(partOf<tavir::TavirTopNotificationAmount>(w).getCount(), 0);
    EXPECT_FALSE(processor->notifications.hasUpdate());
    pumpMessagesUntil([&] { return buttonOf(w, "Notifications").getToggleState(); }, 5000);
    EXPECT_TRUE(buttonOf(w, "Notifications").getToggleState()) << "the bell shows the panel is open";

    // Nothing newer than this version: the window's own "no news" entry.
    feedSays("0.0.1");
    w.openNotifications();
    EXPECT_EQ(shownEntries(), 1);
    EXPECT_EQ(partOf<tavir::TavirTopNotificationAmount>(w).getCount(), 0);
}
} // namespace
