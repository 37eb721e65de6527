// The options menu as it is built from the processor and the settings files, and what each of its
// items does to the processor, the settings files and the window; the interface images reloaded
// with a brightness or contrast; GPU drawing switched on and off.
#include "EditorFixture.h"
#include "BrightnessContrast.h"
#include "ComponentSnapshot.h"
#include "DataFolders.h"
#include "DesktopLauncher.h"
#include "EmbeddedResources.h"
#include "MessagePump.h"
#include "PlaudixEditor.h"
#include "ProcessorFixture.h"
#include "SettingsKeys.h"
#include "WavFiles.h"
#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Set only when the compiler reports AddressSanitizer through __has_feature. Compilers without
// __has_feature leave it unset, so the GPU test below still shows its window there.
#define PLAUDIX_LEAK_CHECKS 1
#endif
#endif

#include <functional>
#include <memory>

namespace
{
using namespace plaudix::test;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;
namespace Keys = tavir::SettingsKeys;

// Message boxes and file dialogs open as windows on the bare virtual display.
const bool windowManagerAtomsInterned = plaudix::test::internWindowManagerAtoms();

// The item at a path of texts ("Settings > Velocity > Soft"), or null.
const juce::PopupMenu::Item* findItem(const juce::PopupMenu& menu, const juce::String& path)
{
    // Splits off the first step of the path. "Settings > Velocity > Soft" gives head "Settings"
    // and rest "Velocity > Soft". With no separator, head is the whole text and rest is empty,
    // which ends the descent.
    const auto head = path.upToFirstOccurrenceOf(" > ", false, false);
    const auto rest = path.fromFirstOccurrenceOf(" > ", false, false);
    // The iterator is made without recursion, so it walks only this level. Deeper levels are
    // reached by the recursive call below, one path step at a time.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        // The first item whose text matches wins. A later item at the same level with the same
        // text can never be found.
        if (item.text != head)
            continue;
        if (rest.isEmpty())
            return &item;
        // A match ends the search. If more path remains but the item has no sub-menu, the result
        // is null and later items of the same level are not tried.
        return item.subMenu != nullptr ? findItem(*item.subMenu, rest) : nullptr;
    }
    return nullptr;
}

// Every entry of one level, separators as "-".
juce::StringArray entriesOf(const juce::PopupMenu& menu)
{
    // Texts are collected in menu order, so joining them checks both the labels and their
    // positions.
    juce::StringArray entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        entries.add(it.getItem().isSeparator ? juce::String("-") : it.getItem().text);
    return entries;
}

// JUCE 7.0.5 never frees the X visual it looks up when an OpenGL context goes live on a shown
// window, and the GL driver hangs blocks off it from its own thread: under the leak checker the
// context is attached to the window but the window is not shown, so no native context is made.
#ifdef PLAUDIX_LEAK_CHECKS
constexpr bool kShowForNativeContext = false;
#else
// Outside the leak checker the GPU test shows the window, so that JUCE makes a native context and
// the test can wait for it to attach.
constexpr bool kShowForNativeContext = true;
#endif

// Helpers shared by the menu tests. They rebuild the options menu on demand, find an item by its "
// > " path and run that item's action the way a click on it would.
class OptionsMenuTest : public plaudix::test::EditorFixture
{
protected:
    // The menu as the options button builds it right before showing it.
    const juce::PopupMenu& menu()
    {
        // The menu is rebuilt before every read. Each lookup therefore reflects the processor and
        // the settings files as they are at that moment, which the maker-wide tick test relies on.
        editor->window->initMorePopupMenu();
        return editor->window->getOptionsMenu();
    }

    const juce::PopupMenu::Item& item(const juce::String& path)
    {
        // Throws instead of asserting so that it can return a reference. GoogleTest reports an
        // uncaught exception as a failure of the running test.
        const auto* found = findItem(menu(), path);
        if (found == nullptr)
            throw std::runtime_error(("no item " + path).toStdString());
        return *found;
    }

    void choose(const juce::String& path)
    {
        // The action is copied out of the item before it is run. Running it then does not depend
        // on the item staying alive if the action causes the menu to be rebuilt.
        const auto action = item(path).action;
        // A failed assertion returns from choose only. The calling test carries on with its next
        // step and reports the path of the missing action.
        ASSERT_TRUE(action != nullptr) << path;
        action();
    }

    // Scratch folders live under the fixture's data home. An existing folder is reused, and the
    // result of createDirectory is not checked.
    juce::File scratchFolder(const juce::String& name) const
    {
        auto folder = fixture.dataFolder.getHome().getChildFile(name);
        folder.createDirectory();
        return folder;
    }
};

// Pins the top-level entries, their order and the separators between them, then each nested
// sub-menu in the same way.
TEST_F(OptionsMenuTest, EntriesStandInTheirOrderWithTheirTexts)
{
    open();
    const auto& m = menu();
    EXPECT_EQ(entriesOf(m).joinIntoString("|"),
              "Settings|-|Custom Samples|-|Export WAV File|-|Copy/Paste Preset|-|Notifications|Mouse: "
              "Left-Handed|-|GPU Acceleration|Image Adjustments|Window Size|-|Visit Website|About");
    // Only the Settings entry is checked for an icon.
    EXPECT_NE(findItem(m, "Settings")->image, nullptr) << "the settings icon";

    // Each row pairs a sub-menu path with the expected entries of that one level, joined by "|"
    // with "-" for separators.
    const struct
    {
        const char* subMenu;
        const char* entries;
    } subMenus[] = {
        {"Settings", "Use as Global Settings|-|Velocity|Tuned|One Shot|Soft Clip|Round Robin"},
        {"Settings > Velocity", "Disabled|-|Soft|Linear|Hard"},
        {"Custom Samples", "Unload Custom Sample|-|Open Custom Sample Folder|Set Custom Sample Folder"},
        {"Copy/Paste Preset", "Copy to Clipboard|Paste from Clipboard"},
        {"Image Adjustments", "Brightness|Contrast|-|Reset"},
        {"Image Adjustments > Brightness", "-30%|-25%|-20%|-15%|-10%|-5%|0%|+5%|+10%|+15%|+20%|+25%|+30%"},
        {"Image Adjustments > Contrast", "-30%|-25%|-20%|-15%|-10%|-5%|0%|+5%|+10%|+15%|+20%|+25%|+30%"},
        {"Window Size", "Small|Standard|Big"},
    };
    // Every listed parent must carry a sub-menu and be enabled, so a disabled group cannot hide
    // its entries from the user.
    for (const auto& s : subMenus)
    {
        const auto& parent = item(s.subMenu);
        ASSERT_NE(parent.subMenu, nullptr) << s.subMenu;
        EXPECT_TRUE(parent.isEnabled) << s.subMenu;
        EXPECT_EQ(entriesOf(*parent.subMenu).joinIntoString("|"), juce::String(s.entries)) << s.subMenu;
    }
}

// What each item shows for the settings it reflects: its tick and whether it can be chosen.
TEST_F(OptionsMenuTest, TicksAndEnabledStatesFollowTheSettings)
{
    // Opening builds the window that the menu items act on. The reference itself is not used
    // afterwards.
    auto& w = *open().window;
    juce::ignoreUnused(w);
    // Each row arranges the processor, then reads one item's enabled state and tick. The rows
    // share one processor with no reset in between, so each row sets every value its check depends
    // on.
    const struct
    {
        const char* what;
        std::function<void(PlaudixProcessor&)> arrange;
        const char* path;
        bool enabled;
        // The expected tick of the item in that row; "scale 0.98" expects Small ticked, and "scale
        // 0.98, standard" expects Standard not ticked.
        bool ticked;
    } cases[] = {
        {"velocity off", [](PlaudixProcessor& p) { p.setVelocity(false); }, "Settings > Velocity > Disabled",
         true, false},
        {"velocity off, curves",
         [](PlaudixProcessor& p)
         {
             p.setVelocity(false);
             p.setDynamicCurve(0);
         },
         "Settings > Velocity > Linear", false, true},
        {"velocity on", [](PlaudixProcessor& p) { p.setVelocity(true); }, "Settings > Velocity > Enabled",
         true, true},
        {"soft curve",
         [](PlaudixProcessor& p)
         {
             p.setVelocity(true);
             p.setDynamicCurve(2);
         },
         "Settings > Velocity > Soft", true, true},
        {"soft curve, linear",
         [](PlaudixProcessor& p)
         {
             p.setVelocity(true);
             p.setDynamicCurve(2);
         },
         "Settings > Velocity > Linear", true, false},
        {"hard curve",
         [](PlaudixProcessor& p)
         {
             p.setVelocity(true);
             p.setDynamicCurve(1);
         },
         "Settings > Velocity > Hard", true, true},
        {"hard curve, soft",
         [](PlaudixProcessor& p)
         {
             p.setVelocity(true);
             p.setDynamicCurve(1);
         },
         "Settings > Velocity > Soft", true, false},
        {"global on", [](PlaudixProcessor& p) { p.useGlobalSettings = true; },
         "Settings > Use as Global Settings", true, true},
        {"tuned", [](PlaudixProcessor& p) { p.setTuned(true); }, "Settings > Tuned", true, true},
        {"not one-shot", [](PlaudixProcessor& p) { p.setOneShot(false); }, "Settings > One Shot", true,
         false},
        {"soft clip", [](PlaudixProcessor& p) { p.limiter = true; }, "Settings > Soft Clip", true, true},
        {"no round robin", [](PlaudixProcessor& p) { p.setRoundRobin(false); }, "Settings > Round Robin",
         true, false},
        {"left-handed", [](PlaudixProcessor& p) { p.leftHandedMouse = true; }, "Mouse: Left-Handed", true,
         true},
        {"scale 0.75", [](PlaudixProcessor& p) { p.windowScale = 0.75; }, "Window Size > Small", true, true},
        {"scale 0.98", [](PlaudixProcessor& p) { p.windowScale = 0.98; }, "Window Size > Small", true, true},
        {"scale 0.98, standard", [](PlaudixProcessor& p) { p.windowScale = 0.98; }, "Window Size > Standard",
         true, false},
        {"scale 1.0", [](PlaudixProcessor& p) { p.windowScale = 1.0; }, "Window Size > Standard", true, true},
        {"scale 1.011", [](PlaudixProcessor& p) { p.windowScale = 1.011; }, "Window Size > Big", true, true},
        {"scale 1.011, standard", [](PlaudixProcessor& p) { p.windowScale = 1.011; },
         "Window Size > Standard", true, false},
        {"scale 1.25", [](PlaudixProcessor& p) { p.windowScale = 1.25; }, "Window Size > Big", true, true},
        {"brightness +10%", [](PlaudixProcessor& p) { p.brightness = 0.1f; },
         "Image Adjustments > Brightness > +10%", true, true},
        {"brightness 0.12", [](PlaudixProcessor& p) { p.brightness = 0.12f; },
         "Image Adjustments > Brightness > +10%", true, false},
        {"brightness 0.12, 0%", [](PlaudixProcessor& p) { p.brightness = 0.12f; },
         "Image Adjustments > Brightness > 0%", true, false},
        {"contrast -25%", [](PlaudixProcessor& p) { p.contrast = -0.25f; },
         "Image Adjustments > Contrast > -25%", true, true},
        {"contrast 0", [](PlaudixProcessor& p) { p.contrast = 0.0f; }, "Image Adjustments > Contrast > 0%",
         true, true},
        {"export", [](PlaudixProcessor&) {}, "Export WAV File", true, false},
        {"about", [](PlaudixProcessor&) {}, "About", true, false},
    };
    // Rows run in table order. For example, "scale 1.011" expects Big ticked and Standard not;
    // among the scales tried, only exactly 1.0 ticks Standard.
    for (const auto& c : cases)
    {
        c.arrange(*processor);
        const auto& i = item(c.path);
        EXPECT_EQ(i.isEnabled, c.enabled) << c.what;
        // Brightness 0.12 ticks neither "+10%" nor "0%". A step is ticked only when the stored
        // value matches that step.
        EXPECT_EQ(i.isTicked, c.ticked) << c.what;
    }
}

// The maker-wide switches read their ticks from the file each time the menu is built, so another
// instance's change shows.
TEST_F(OptionsMenuTest, MakerWideTicksFollowTheFileAsItIsNow)
{
    open();
    // The maker file is removed first, so the ticks below start from keys that are absent.
    ASSERT_TRUE(juce::File(tavir::getMakerSettingsFile(processor->globalSettings)).deleteFile());
    // A separate GlobalSettings stands in for another instance. It writes the file without going
    // through this editor or processor.
    tavir::GlobalSettings elsewhere;
    elsewhere.loadMakerSettings(true);

    // An absent feed key reads as on.
    EXPECT_TRUE(item("Notifications").isTicked) << "the feed is on while its key is absent";
    EXPECT_FALSE(item("GPU Acceleration").isTicked);

    // The other instance switches the feed off and GPU drawing on. This instance's menu sees both
    // only through the rebuild in item().
    elsewhere.setMakerInt(Keys::newsFeedEnabled, 0, false);
    elsewhere.setMakerInt(Keys::accelerateGui, 1, true);
    EXPECT_FALSE(item("Notifications").isTicked);
    EXPECT_TRUE(item("GPU Acceleration").isTicked);
    // Reading the menu also carries the file's GPU switch into the processor, not only into the
    // tick.
    EXPECT_TRUE(processor->accelerateGui);
}

// Each item's effect on the processor, the settings files and the window.
TEST_F(OptionsMenuTest, ItemsChangeTheProcessorAndTheSettingsFiles)
{
    auto& w = *open().window;
    // Absent keys read as -1, so a key that was never written cannot pass for a stored 0.
    const auto pluginInt = [this](const char* key)
    { return pluginSettingsOnDisk()->getIntAttribute(key, -1); };
    const auto makerInt = [this](const char* key) { return makerSettingsOnDisk()->getIntAttribute(key, -1); };
    // Checks that every non-null synth in every row follows the round-robin switch. Empty slots
    // are skipped.
    const auto everySynth = [this](bool roundRobin)
    {
        for (auto& row : processor->synths)
            for (auto& synth : row)
                if (synth != nullptr && synth->roundRobin != roundRobin)
                    return false;
        return true;
    };

    // Rows run in order on one processor. Arrange puts the option into the opposite state, so
    // choosing the item must flip it. For example, Tuned starts false and must end true with 1 on
    // disk.
    const struct
    {
        const char* path;
        std::function<void()> arrange;
        std::function<bool()> holds;
    } cases[] = {
        {"Settings > Tuned", [this] { processor->setTuned(false); },
         [&] { return processor->tuned && pluginInt(Keys::tuned) == 1; }},
        {"Settings > One Shot", [this] { processor->setOneShot(true); },
         [&] { return !processor->oneShot && pluginInt(Keys::oneShot) == 0; }},
        {"Settings > Soft Clip", [this] { processor->limiter = false; },
         [&] { return processor->limiter.load(); }},
        {"Settings > Velocity > Disabled", [this] { processor->setVelocity(false); },
         [&] { return processor->velocity && pluginInt(Keys::velocity) == 1; }},
        {"Settings > Velocity > Soft", [this] { processor->setVelocity(true); },
         [&] { return processor->dynamicCurve == 2 && pluginInt(Keys::dynamic) == 2; }},
        {"Settings > Velocity > Hard", [] {},
         [&] { return processor->dynamicCurve == 1 && pluginInt(Keys::dynamic) == 1; }},
        {"Settings > Velocity > Linear", [] {},
         [&] { return processor->dynamicCurve == 0 && pluginInt(Keys::dynamic) == 0; }},
        {"Settings > Round Robin", [this] { processor->setRoundRobin(true); },
         [&] { return !processor->roundRobin && everySynth(false) && pluginInt(Keys::roundRobin) == 0; }},
        {"Settings > Round Robin", [] {},
         [&] { return processor->roundRobin && everySynth(true) && pluginInt(Keys::roundRobin) == 1; }},
        {"Mouse: Left-Handed", [this] { processor->leftHandedMouse = false; },
         [&]
         {
             // Left-handed mouse must reach every knob and the Bypass button, as well as the
             // processor and the maker file.
             for (auto* knob : knobsOf(w))
                 if (!knob->isLeftHanded())
                     return false;
             return buttonOf(w, "Bypass").isLeftHanded() && processor->leftHandedMouse &&
                    makerInt(Keys::leftHandedMouse) == 1;
         }},
        {"Window Size > Small", [] {},
         [&]
         {
             // 0.75 of the standard 620×485 gives 465×363.75. The editor is 465×363, with the
             // fractional height dropped.
             return editor->getWidth() == 465 && editor->getHeight() == 363 &&
                    processor->windowScale == 0.75 &&
                    pluginSettingsOnDisk()->getDoubleAttribute(Keys::windowSize) == 0.75;
         }},
        {"Window Size > Big", [] {},
         [&]
         {
             // 1.25 × 620 = 775 and 1.25 × 485 = 606.25, so the Big window is 775×606.
             return editor->getWidth() == 775 && editor->getHeight() == 606 &&
                    processor->windowScale == 1.25 &&
                    pluginSettingsOnDisk()->getDoubleAttribute(Keys::windowSize) == 1.25;
         }},
        {"Window Size > Standard", [] {},
         [&]
         {
             return editor->getWidth() == 620 && editor->getHeight() == 485 &&
                    processor->windowScale == 1.0 &&
                    pluginSettingsOnDisk()->getDoubleAttribute(Keys::windowSize) == 1.0;
         }},
        {"About", [] {}, [&] { return partOf<AboutWindow>(w).isVisible(); }},
    };
    // Each row is arranged, chosen through the item's own action, then checked. The path labels
    // any failure.
    for (const auto& c : cases)
    {
        c.arrange();
        choose(c.path);
        EXPECT_TRUE(c.holds()) << c.path;
    }
}

// Two instances share the settings files. An item writes only the keys it changes, over the file as
// it stands, so an option that the other instance switched a moment before is not reverted.
TEST_F(OptionsMenuTest, EachItemWritesOnlyItsOwnKeysOverWhatAnotherInstanceSaved)
{
    open();
    // Past the save that every opening ends in, which writes the window size.
    pumpMessagesUntil([this] { return !editor->isTimerRunning(); }, 3000);

    // The other instance's values: none of them is one this instance could write.
    const std::pair<const char*, const char*> pluginKeys[] = {
        {Keys::windowSize, "1.7"},      {Keys::customSamplesFolder, "/elsewhere/claps"},
        {Keys::brightness, "0.45"},     {Keys::contrast, "-0.45"},
        {Keys::useGlobalSettings, "7"}, {Keys::tuned, "7"},
        {Keys::velocity, "7"},          {Keys::dynamic, "7"},
        {Keys::oneShot, "7"},           {Keys::roundRobin, "7"}};
    const std::pair<const char*, const char*> makerKeys[] = {{Keys::leftHandedMouse, "7"},
                                                             {Keys::newsFeedEnabled, "7"}};
    // A fresh GlobalSettings loads both files, overwrites every listed key and saves. This mimics
    // a second instance saving just before the item is chosen.
    const auto otherInstanceSaves = [&]
    {
        tavir::GlobalSettings other;
        other.loadPluginSettings(true);
        for (const auto& [key, value] : pluginKeys)
            other.setPluginString(key, value, false);
        ASSERT_TRUE(other.savePluginSettings());
        other.loadMakerSettings(true);
        for (const auto& [key, value] : makerKeys)
            other.setMakerInt(key, juce::String(value).getIntValue(), false);
        other.saveMakerSettings();
    };

    // Each row lists the keys the item may write. Soft Clip lists none, so every key must still
    // hold the other instance's value.
    const struct
    {
        const char* path;
        juce::StringArray writes;
        std::function<void()> arrange;
    } cases[] = {
        {"Settings > Velocity > Disabled", {Keys::velocity}, [this] { processor->setVelocity(false); }},
        {"Settings > Velocity > Hard", {Keys::dynamic}, [] {}},
        {"Settings > Tuned", {Keys::tuned}, [] {}},
        {"Settings > One Shot", {Keys::oneShot}, [] {}},
        {"Settings > Round Robin", {Keys::roundRobin}, [] {}},
        {"Settings > Soft Clip", {}, [] {}},
        {"Settings > Use as Global Settings",
         {Keys::useGlobalSettings},
         [this] { processor->useGlobalSettings = true; }},
        {"Image Adjustments > Brightness > +10%", {Keys::brightness}, [] {}},
        {"Image Adjustments > Contrast > -5%", {Keys::contrast}, [] {}},
        {"Image Adjustments > Reset", {Keys::brightness, Keys::contrast}, [] {}},
        {"Notifications", {Keys::newsFeedEnabled}, [] {}},
        {"Mouse: Left-Handed", {Keys::leftHandedMouse}, [] {}},
        {"Window Size > Small", {Keys::windowSize}, [] {}},
    };
    for (const auto& c : cases)
    {
        // The scoped trace tags every failure inside the iteration with the item's path.
        SCOPED_TRACE(c.path);
        c.arrange();
        otherInstanceSaves();
        choose(c.path);
        const auto plugin = pluginSettingsOnDisk();
        const auto maker = makerSettingsOnDisk();
        ASSERT_NE(plugin, nullptr);
        ASSERT_NE(maker, nullptr);
        // A key keeps the other instance's value exactly when the item does not list it. Written
        // keys must differ from that value, and unlisted keys must match it.
        for (const auto& [key, value] : pluginKeys)
            EXPECT_EQ(plugin->getStringAttribute(key) == value, !c.writes.contains(key)) << key;
        for (const auto& [key, value] : makerKeys)
            EXPECT_EQ(maker->getStringAttribute(key) == value, !c.writes.contains(key)) << key;
    }
}

// Switching global settings on stores the flag with the note options in use; it applies only the
// note options, so the interface images are not decoded again on the message thread.
TEST_F(OptionsMenuTest, GlobalSettingsSwitchSavesTheNoteOptionsWithoutReloadingImages)
{
    open();
    int reloads = 0;
    // Counts image reloads requested through the shared data while the global switch is toggled.
    processor->sharedData->setReloadObserver([&reloads](float, float) { ++reloads; });
    // A nonzero brightness means a full settings load would request a reload. A count of zero then
    // shows that only the note options were applied.
    processor->brightness = 0.2f; // a full settings load would reload the images with it
    processor->setTuned(true);
    processor->setDynamicCurve(1);

    choose("Settings > Use as Global Settings");
    EXPECT_TRUE(processor->useGlobalSettings);
    EXPECT_EQ(reloads, 0);
    const auto on = pluginSettingsOnDisk();
    EXPECT_EQ(on->getIntAttribute(Keys::useGlobalSettings), 1);
    EXPECT_EQ(on->getIntAttribute(Keys::tuned), 1);
    EXPECT_EQ(on->getIntAttribute(Keys::dynamic), 1);

    // A new instance starts with them.
    auto next = fixture.createProcessor();
    // A processor created after the switch starts from the stored note options.
    EXPECT_TRUE(next->tuned);
    EXPECT_EQ(next->dynamicCurve, 1);
    // The extra processor is released before the switch is toggled back.
    next.reset();

    choose("Settings > Use as Global Settings");
    EXPECT_FALSE(processor->useGlobalSettings);
    EXPECT_TRUE(processor->tuned) << "switching off keeps the options in use";
    EXPECT_EQ(pluginSettingsOnDisk()->getIntAttribute(Keys::useGlobalSettings), 0);
    // The observer is cleared so that its lambda, which refers to the local counter, is not kept
    // past the end of the test.
    processor->sharedData->setReloadObserver(nullptr);
}

// The switch writes the key the feed reads, so it can be turned off and on again.
TEST_F(OptionsMenuTest, NewsFeedSwitchGoesOffAndOnAgain)
{
    auto& w = *open().window;
    // Opens the bell panel and counts the children of its list. With the feed off, the list is
    // expected to hold one fixed entry.
    const auto bellEntries = [&w]
    {
        w.openNotifications();
        return findPart<tavir::NotificationList>(partOf<tavir::NotificationWindow>(w))
            ->getNumChildComponents();
    };
    tavir::GlobalSettings elsewhere;
    // The feed key is stored as on first, so the first choice always switches it off regardless of
    // earlier state.
    elsewhere.setMakerInt(Keys::newsFeedEnabled, 1, true);
    ASSERT_TRUE(item("Notifications").isTicked);

    choose("Notifications");
    EXPECT_EQ(makerSettingsOnDisk()->getIntAttribute(Keys::newsFeedEnabled, -1), 0);
    EXPECT_FALSE(item("Notifications").isTicked);
    // The bell shows its one fixed entry that says the feed is off.
    EXPECT_EQ(bellEntries(), 1);
    // Turning the feed off leaves the bell panel open.
    EXPECT_TRUE(partOf<tavir::NotificationWindow>(w).isVisible());

    choose("Notifications");
    EXPECT_EQ(makerSettingsOnDisk()->getIntAttribute(Keys::newsFeedEnabled, -1), 1);
    EXPECT_TRUE(item("Notifications").isTicked);
}

TEST_F(OptionsMenuTest, CopyThenPasteRestoresAChangedPreset)
{
    open();
    // Two parameters are set, copied, changed and then pasted back. Both must return to their
    // copied values within 1e-4.
    processor->reverbParam->setValueNotifyingHost(0.25f);
    processor->decayParam->setValueNotifyingHost(0.75f);
    choose("Copy/Paste Preset > Copy to Clipboard");

    processor->reverbParam->setValueNotifyingHost(0.9f);
    processor->decayParam->setValueNotifyingHost(0.1f);
    choose("Copy/Paste Preset > Paste from Clipboard");
    // Messages are pumped briefly before the values are read.
    pumpMessagesFor(20);
    EXPECT_NEAR(processor->reverbParam->getValue(), 0.25f, 1e-4);
    EXPECT_NEAR(processor->decayParam->getValue(), 0.75f, 1e-4);
}

TEST_F(OptionsMenuTest, CustomSampleFolderOpensWithoutAShellAndIsSetThroughTheChooser)
{
    open();
    // The folder name holds shell syntax and quotes. It must reach the launcher as one unchanged
    // argument.
    const auto folder = scratchFolder("odd $(touch pwned) 'name'");
    processor->customSamplesFolder = folder.getFullPathName();
    juce::StringArray launched;
    // The override records the arguments instead of starting a program, and reports success.
    const tavir::DesktopLauncher::ScopedLaunchOverride launch(
        [&launched](const juce::StringArray& arguments)
        {
            launched = arguments;
            return juce::Result::ok();
        });
    choose("Custom Samples > Open Custom Sample Folder");
    // Exactly two arguments are expected: the opener program and the full path as one string.
    EXPECT_EQ(launched, juce::StringArray(tavir::DesktopLauncher::openerProgram, folder.getFullPathName()));

    // Choose another folder in the chooser: the arrow keys step through its WAV files at once.
    const auto other = scratchFolder("More claps");
    // Two short WAVs give the new folder something for the custom sample area to list.
    ASSERT_TRUE(plaudix::test::writeDecayingToneWav(other.getChildFile("a.wav"), 100, 44100.0).exists());
    ASSERT_TRUE(plaudix::test::writeDecayingToneWav(other.getChildFile("b.wav"), 100, 44100.0).exists());
    choose("Custom Samples > Set Custom Sample Folder");
    ASSERT_TRUE(pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() != nullptr; }, 5000));
    auto* dialog = openModal<juce::FileChooserDialogBox>();
    EXPECT_EQ(dialog->getName(), juce::String("Set Custom Sample Folder"));
    auto* browser = findPart<juce::FileBrowserComponent>(*dialog);
    ASSERT_NE(browser, nullptr);
    // The chooser opens at the folder currently set, not at a default location.
    EXPECT_EQ(browser->getRoot(), folder) << "starts in the folder set now";

    // Cancelling keeps the folder.
    ASSERT_NE(findButtonWithText(*dialog, "Cancel"), nullptr);
    findButtonWithText(*dialog, "Cancel")->triggerClick();
    // Waits until no modal component remains before checking that Cancel kept the folder.
    pumpMessagesUntil([] { return openModal<juce::Component>() == nullptr; }, 5000);
    EXPECT_EQ(processor->customSamplesFolder, folder.getFullPathName());

    choose("Custom Samples > Set Custom Sample Folder");
    ASSERT_TRUE(pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() != nullptr; }, 5000));
    dialog = openModal<juce::FileChooserDialogBox>();
    browser = findPart<juce::FileBrowserComponent>(*dialog);
    // The root is changed in place. The pump that follows lets the browser catch up before Open is
    // clicked.
    browser->setRoot(other);
    pumpMessagesFor(50);
    findButtonWithText(*dialog, "Open")->triggerClick();
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return processor->customSamplesFolder == other.getFullPathName(); }, 5000));
    EXPECT_EQ(pluginSettingsOnDisk()->getStringAttribute(Keys::customSamplesFolder), other.getFullPathName());
    // After the new folder is set, the custom sample area lists both WAVs written into it.
    EXPECT_EQ(partOf<CustomSampleArea>(*editor->window).getFiles().size(), 2);
}

// Adds helpers that drive JUCE's own save dialog, opened through the Export item.
class ExportMenuTest : public OptionsMenuTest
{
protected:
    // Opens the export chooser and returns JUCE's own dialog once it shows.
    juce::FileChooserDialogBox& openExportDialog()
    {
        choose("Export WAV File");
        // Throws, as item() does, so that the dialog can be returned by reference.
        if (!pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() != nullptr; }, 5000))
            throw std::runtime_error("no export dialog");
        return *openModal<juce::FileChooserDialogBox>();
    }

    static juce::File proposedFile(juce::FileChooserDialogBox& dialog)
    {
        // The first selected file is the name the chooser proposes to save under.
        return findPart<juce::FileBrowserComponent>(dialog)->getSelectedFile(0);
    }

    static void save(juce::FileChooserDialogBox& dialog)
    {
        findButtonWithText(dialog, "Save")->triggerClick();
    }
};

TEST_F(ExportMenuTest, WritesTheClapBesideAnEarlierExportUnderTheNextNumberedName)
{
    open();
    const auto folder = scratchFolder("Claps");
    // The custom sample is 4410 frames at 44100 Hz, which is 0.1 s.
    const auto sample = plaudix::test::writeDecayingToneWav(folder.getChildFile("Snap.wav"), 4410, 44100.0);
    ASSERT_TRUE(processor->setCustomSample(sample.getFullPathName()));
    ASSERT_TRUE(plaudix::test::writeDecayingToneWav(folder.getChildFile("Plaudix-Bounce.wav"), 100, 44100.0)
                    .exists());

    auto& dialog = openExportDialog();
    // It saves a file: its title says so, in the words of the menu item that opened it.
    EXPECT_EQ(dialog.getName(), juce::String("Export WAV File"));
    // An earlier export already takes the plain name, so the proposal gets the next numbered name,
    // "(2)".
    const auto target = folder.getChildFile("Plaudix-Bounce(2).wav");
    EXPECT_EQ(proposedFile(dialog), target);

    save(dialog);
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return target.existsAsFile() && !processor->isThreadRunning(); }, 20000));
    pumpMessagesFor(50);
    EXPECT_EQ(openModal<juce::Component>(), nullptr) << "a written export reports nothing";

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(target.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(reader->bitsPerSample, 24u);
    // The export runs past one second of frames at 44100 Hz, even though the source sample lasts
    // 0.1 s.
    EXPECT_GT(reader->lengthInSamples, 44100);
    // The earlier file still has the size of a freshly encoded 100-frame 24-bit tone, so it was
    // not overwritten.
    EXPECT_EQ(folder.getChildFile("Plaudix-Bounce.wav").getSize(),
              plaudix::test::encodeWav(plaudix::test::decayingTone(100, 44100.0), 44100.0, 24).getSize())
        << "the earlier export is left alone";
}

TEST_F(ExportMenuTest, WithoutACustomSampleTheChooserProposesTheHomeFolderNeverTheRoot)
{
    open();
    processor->clearCustomSample();
    auto& dialog = openExportDialog();
    const auto proposed = proposedFile(dialog);
    EXPECT_EQ(proposed.getFileName(), juce::String("Plaudix-Bounce.wav"));
    EXPECT_NE(proposed.getParentDirectory(), juce::File("/"));
    // The proposed folder may be the home folder itself or any folder inside it.
    EXPECT_TRUE(proposed.getParentDirectory().isAChildOf(fixture.dataFolder.getHome()) ||
                proposed.getParentDirectory() == fixture.dataFolder.getHome());

    // Cancelling starts no export: timed, since that none starts is what is checked.
    findButtonWithText(dialog, "Cancel")->triggerClick();
    // A fixed pump, since the absence of an export cannot be waited for.
    pumpMessagesFor(100);
    EXPECT_FALSE(processor->isThreadRunning());
    EXPECT_FALSE(proposed.exists());
}

TEST_F(ExportMenuTest, AnExportThatCannotBeWrittenIsReported)
{
    open();
    const auto folder = scratchFolder("Vanishing");
    const auto sample = plaudix::test::writeDecayingToneWav(folder.getChildFile("Snap.wav"), 4410, 44100.0);
    ASSERT_TRUE(processor->setCustomSample(sample.getFullPathName()));

    auto& dialog = openExportDialog();
    // The target folder is removed while the dialog is open, so the save that follows cannot be
    // written.
    ASSERT_TRUE(folder.deleteRecursively());
    save(dialog);
    ASSERT_TRUE(pumpMessagesUntil([] { return openModal<juce::AlertWindow>() != nullptr; }, 20000));
    auto* report = openModal<juce::AlertWindow>();
    EXPECT_EQ(report->getName(), juce::String("Export failed"));
    // The report names the file that failed, and the description is printed when the check fails.
    EXPECT_TRUE(report->getDescription().contains("Plaudix-Bounce.wav")) << report->getDescription();
}

// Brightness and contrast: the overlay covers the window while the images reload, the rebuilt
// window shows the adjusted artwork, and the choice is saved.
TEST_F(OptionsMenuTest, BrightnessStepReloadsTheArtworkBehindTheOverlay)
{
    auto& w = *open().window;
    // The pixel at (300, 300) is compared before and after each adjustment.
    const auto before = backgroundOf(w).getImage().getPixelAt(300, 300);

    choose("Image Adjustments > Brightness > +10%");
    // The overlay shows, with its timer running, as soon as the item's action returns, before any
    // reload has finished.
    EXPECT_TRUE(partOf<tavir::LoadingOverlay>(w).isVisible());
    EXPECT_TRUE(partOf<tavir::LoadingOverlay>(w).isTimerRunning());
    EXPECT_EQ(processor->brightness, 0.1f);
    EXPECT_NEAR(pluginSettingsOnDisk()->getDoubleAttribute(Keys::brightness), 0.1, 1e-6);

    ASSERT_TRUE(pumpMessagesUntil([&] { return !partOf<tavir::LoadingOverlay>(w).isVisible(); }, 20000));
    EXPECT_FALSE(partOf<tavir::LoadingOverlay>(w).isTimerRunning());
    const auto after = backgroundOf(w).getImage().getPixelAt(300, 300);
    EXPECT_GT(after.getBrightness(), before.getBrightness()) << "brighter artwork";
    // Nine knobs after the reload means the body was rebuilt exactly once and not stacked.
    EXPECT_EQ(knobsOf(w).size(), 9) << "the body was rebuilt once";
    EXPECT_TRUE(item("Image Adjustments > Brightness > +10%").isTicked);

    choose("Image Adjustments > Reset");
    ASSERT_TRUE(pumpMessagesUntil([&] { return !partOf<tavir::LoadingOverlay>(w).isVisible(); }, 20000));
    // Reset must bring back the exact original pixel, not merely a close one.
    EXPECT_EQ(backgroundOf(w).getImage().getPixelAt(300, 300), before);
    EXPECT_TRUE(item("Image Adjustments > Brightness > 0%").isTicked);
    EXPECT_TRUE(item("Image Adjustments > Contrast > 0%").isTicked);
}

// Two instances in one process share the loader: both windows end with their overlays hidden and
// the newest adjustment in the images.
TEST_F(OptionsMenuTest, TwoWindowsAdjustingAtOnceBothFinishWithTheNewestValues)
{
    auto& first = *open().window;
    auto& secondProcessor = fixture.makeProcessor();
    std::unique_ptr<PlaudixEditor> secondEditor(
        dynamic_cast<PlaudixEditor*>(secondProcessor.createEditorIfNeeded()));
    auto& second = *secondEditor->window;
    // Both processors must share one loader for the test to mean anything.
    ASSERT_EQ(processor->sharedData, secondProcessor.sharedData);

    // The first window asks for contrast 0.3, then the second asks for brightness -0.2 with
    // contrast 0. The newer request wins in the shared images for both windows.
    first.setContrast(0.3f);
    secondProcessor.brightness = -0.2f;
    second.updateGraphics();
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            return !partOf<tavir::LoadingOverlay>(first).isVisible() &&
                   !partOf<tavir::LoadingOverlay>(second).isVisible();
        },
        30000));

    auto reference = juce::ImageFileFormat::loadFrom(
        EmbeddedResources::background_png, static_cast<size_t>(EmbeddedResources::background_pngSize));
    // The reference applies brightness -0.2 and contrast 0 to the embedded background. Neither
    // window keeps the first window's contrast.
    reference = tavir::applyBrightnessContrast(reference, -0.2f, 0.0f);
    EXPECT_EQ(backgroundOf(second).getImage().getPixelAt(300, 300), reference.getPixelAt(300, 300));
    EXPECT_EQ(backgroundOf(first).getImage().getPixelAt(300, 300), reference.getPixelAt(300, 300));
    // The second editor is released explicitly before the fixture tears down its processor.
    secondEditor.reset();
}

// Under Xvfb the context attaches and detaches; whether GLX gives it a renderer depends on the
// server, so what is checked is the attachment, the window still drawing and the stored switch.
TEST_F(OptionsMenuTest, GpuDrawingAttachesAndDetachesAndSurvivesAReopen)
{
    // Shows the editor only where kShowForNativeContext allows it. Under the leak checker the
    // context stays attached to an unshown window.
    const auto show = [this]
    {
        if (!kShowForNativeContext)
            return;
        editor->addToDesktop(0);
        editor->setVisible(true);
    };
    // JUCE makes the native context on its own thread once the window shows.
    const auto nativeContextOn = [](const PlaudixPluginWindow& window)
    { return pumpMessagesUntil([&] { return window.getOpenGLContext().isAttached(); }, 5000); };
    auto& w = *open().window;
    show();

    choose("GPU Acceleration");
    EXPECT_TRUE(processor->accelerateGui);
    // The context attaches to the top-level component, not to the plugin window itself.
    EXPECT_EQ(w.getOpenGLContext().getTargetComponent(), w.getTopLevelComponent());
    EXPECT_EQ(makerSettingsOnDisk()->getIntAttribute(Keys::accelerateGui, -1), 1);
    if (kShowForNativeContext)
    {
        EXPECT_TRUE(nativeContextOn(w)) << "a native context on the shown window";
    }

    // The editor is destroyed, messages are pumped, and the editor is reopened. The reopened
    // window must read the GPU switch from the maker file.
    editor.reset();
    pumpMessagesFor(50);
    auto& reopened = *open().window;
    EXPECT_NE(reopened.getOpenGLContext().getTargetComponent(), nullptr) << "the switch survives a reopen";
    show();
    if (kShowForNativeContext)
    {
        EXPECT_TRUE(nativeContextOn(reopened));
    }

    choose("GPU Acceleration");
    EXPECT_FALSE(processor->accelerateGui);
    // Switching off detaches the context and clears its target.
    EXPECT_EQ(reopened.getOpenGLContext().getTargetComponent(), nullptr);
    EXPECT_FALSE(reopened.getOpenGLContext().isAttached());
    EXPECT_EQ(makerSettingsOnDisk()->getIntAttribute(Keys::accelerateGui, -1), 0);

    const auto snapshot = plaudix::test::snapshotOf(reopened);
    // A pixel that is not transparent black shows that software drawing still produces the window.
    EXPECT_NE(snapshot.getPixelAt(300, 300), juce::Colours::transparentBlack) << "the window still draws";
}
} // namespace
