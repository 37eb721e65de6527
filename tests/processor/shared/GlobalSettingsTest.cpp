/*
 * Tests the record that keeps two XML settings stores, one for the plugin and one for its maker,
 * each read through typed getters and written through setters. Each test starts from a fixture
 * whose temporary data folder exists before the record under test is built. Several tests then
 * write or corrupt a store file directly and check what a record reads back. Others build a second
 * record to show what actually reached disk and when a record picks up another record's changes.
 */
#include "DataFolders.h"
#include "GlobalSettings.h"
#include "SettingsKeys.h"
#include "TempDataFolder.h"

#include <gtest/gtest.h>

namespace
{
class GlobalSettingsTest : public ::testing::Test
{
protected:
    // Wraps the path string the settings code gives for the plugin store, so tests can check,
    // write or read that file directly.
    juce::File pluginFile() const { return juce::File(tavir::getPluginSettingsFile(settings)); }
    juce::File makerFile() const { return juce::File(tavir::getMakerSettingsFile(settings)); }

    // Keeps the element's own attribute order, so a test can see the order the record stored them
    // in, not just which names are present.
    static juce::StringArray attributeNames(const juce::XmlElement& element)
    {
        juce::StringArray names;
        for (int i = 0; i < element.getNumAttributes(); ++i)
            names.add(element.getAttributeName(i));
        return names;
    }

    // Declared before settings so that it is constructed first and destroyed last. The
    // unwritable-store test shows that a record's store location follows the data home in place
    // when the record is built.
    plaudix::test::TempDataFolder data;
    tavir::GlobalSettings settings;
};

TEST_F(GlobalSettingsTest, NamesComeWithoutSpaces)
{
    EXPECT_EQ(settings.pluginName, "Plaudix");
    EXPECT_EQ(settings.makerName, "Morvantile");
    // The root tag is the plugin name with a suffix, kept in the plugin name's case. Compare the
    // maker store below, whose root is upper case.
    EXPECT_EQ(settings.getPluginSettingsRootName(), "Plaudix_GLOBAL_SETTINGS");
}

// On a first run, every getter returns the default it is handed. Both store files exist but are
// zero bytes long, and loading still gives a root element with the expected tag.
TEST_F(GlobalSettingsTest, FreshAccountCreatesEmptyStoresAndDefaultsApply)
{
    EXPECT_DOUBLE_EQ(settings.getPluginDouble(tavir::SettingsKeys::windowSize, 1.0), 1.0);
    EXPECT_TRUE(settings.getPluginBool(tavir::SettingsKeys::oneShot, true));
    EXPECT_FALSE(settings.getMakerBool(tavir::SettingsKeys::accelerateGui, false));
    EXPECT_TRUE(settings.getMakerBool(tavir::SettingsKeys::newsFeedEnabled, true));

    // ASSERT rather than EXPECT, because the size checks below mean nothing for a file that was
    // never created.
    ASSERT_TRUE(pluginFile().existsAsFile());
    ASSERT_TRUE(makerFile().existsAsFile());
    EXPECT_EQ(pluginFile().getSize(), 0);
    EXPECT_EQ(makerFile().getSize(), 0);

    EXPECT_EQ(settings.loadPluginSettings(true)->getTagName(), "Plaudix_GLOBAL_SETTINGS");
    EXPECT_EQ(settings.loadMakerSettings(true)->getTagName(), "MORVANTILE_GLOBAL_SETTINGS");
}

TEST_F(GlobalSettingsTest, SavedValuesAreReadBackByAnotherRecordWithTheirTypes)
{
    // With false the value stays in memory, so the four plugin values are written together by the
    // single save below. The maker value passes true, which writes its store at once.
    settings.setPluginDouble(tavir::SettingsKeys::windowSize, 1.25, false);
    settings.setPluginInt(tavir::SettingsKeys::dynamic, 2, false);
    settings.setPluginInt(tavir::SettingsKeys::tuned, 1, false);
    settings.setPluginString(tavir::SettingsKeys::customSamplesFolder, "/claps/mine", false);
    ASSERT_TRUE(settings.savePluginSettings());
    settings.setMakerInt(tavir::SettingsKeys::leftHandedMouse, 1, true);

    // Built after the saves, so every value it returns has come from the files on disk rather than
    // from the first record's memory.
    tavir::GlobalSettings other;
    EXPECT_DOUBLE_EQ(other.getPluginDouble(tavir::SettingsKeys::windowSize, 1.0), 1.25);
    EXPECT_EQ(other.getPluginInt(tavir::SettingsKeys::dynamic, 0), 2);
    // The int 1 stored above reads back as true, so ints and bools share one attribute
    // representation. The text check below shows it as Tuned="1".
    EXPECT_TRUE(other.getPluginBool(tavir::SettingsKeys::tuned, false));
    EXPECT_EQ(other.getPluginString(tavir::SettingsKeys::customSamplesFolder, {}), "/claps/mine");
    EXPECT_TRUE(other.getMakerBool(tavir::SettingsKeys::leftHandedMouse, false));

    const auto text = pluginFile().loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(text.contains("<Plaudix_GLOBAL_SETTINGS "));
    EXPECT_TRUE(text.contains("Tuned=\"1\""));
}

// A record reads a store once and then serves values from memory. A write by another record is
// only seen after loadPluginSettings(true) rereads the file.
TEST_F(GlobalSettingsTest, RecordsKeepTheirOwnCopyUntilTheyReload)
{
    tavir::GlobalSettings other;
    EXPECT_DOUBLE_EQ(other.getPluginDouble(tavir::SettingsKeys::brightness, 0.0), 0.0);

    settings.setPluginDouble(tavir::SettingsKeys::brightness, 0.2, true);

    EXPECT_DOUBLE_EQ(other.getPluginDouble(tavir::SettingsKeys::brightness, 0.0), 0.0);
    other.loadPluginSettings(true);
    EXPECT_DOUBLE_EQ(other.getPluginDouble(tavir::SettingsKeys::brightness, 0.0), 0.2);
}

TEST_F(GlobalSettingsTest, AttributesStandInCaseInsensitiveOrderAfterLoadAndSave)
{
    // Written out of order and with a child element, to show what loading normalises.
    ASSERT_TRUE(pluginFile().replaceWithText("<Plaudix_GLOBAL_SETTINGS b=\"2\" A=\"1\" c=\"3\"><child/>"
                                             "</Plaudix_GLOBAL_SETTINGS>"));

    const auto* element = settings.loadPluginSettings(true);
    // Loading sorts b, A, c into A, b, c and drops the child element.
    EXPECT_EQ(attributeNames(*element), juce::StringArray({"A", "b", "c"}));
    EXPECT_EQ(element->getNumChildElements(), 0);

    // The sorted order must survive a save as well: A before b before c in the file text, and
    // again after a further load with false.
    ASSERT_TRUE(settings.savePluginSettings());
    const auto text = pluginFile().loadFileAsString();
    EXPECT_LT(text.indexOf("A=\"1\""), text.indexOf("b=\"2\""));
    EXPECT_LT(text.indexOf("b=\"2\""), text.indexOf("c=\"3\""));

    EXPECT_EQ(attributeNames(*settings.loadPluginSettings(false)), juce::StringArray({"A", "b", "c"}));
}

// Each case overwrites the same plugin file. The load with true must then discard any earlier
// state and give an empty root element, so the getter falls back to its default.
TEST_F(GlobalSettingsTest, UnreadableStoreFilesGiveAFreshElementWithDefaults)
{
    juce::MemoryOutputStream garbage;
    juce::Random random(1234);
    // Seeded, so the same 4096 bytes are produced on every run.
    for (int i = 0; i < 4096; ++i)
        garbage.writeByte(static_cast<char>(random.nextInt(256)));

    juce::MemoryOutputStream huge;
    // 36 bytes repeated 200000 times, about 7.2 MB of text that is not XML.
    for (int i = 0; i < 200000; ++i)
        huge << "<<<&&& not xml at all >>> ]]> <!-- \n";

    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
    };
    // The byte counts match the literals exactly: 14 for the key=value line and 21 for the bare
    // declaration, so no terminating zero is written.
    const Case cases[] = {
        {"empty", {}},
        {"not xml", juce::MemoryBlock("WindowSize=1.5", 14)},
        {"declaration only", juce::MemoryBlock("<?xml version=\"1.0\"?>", 21)},
        {"binary garbage", garbage.getMemoryBlock()},
        {"huge", huge.getMemoryBlock()},
    };

    for (const auto& c : cases)
    {
        // Names the failing case in the output, since the loop shares one test.
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pluginFile().replaceWithData(c.content.getData(), c.content.getSize()));

        const auto* element = settings.loadPluginSettings(true);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getTagName(), "Plaudix_GLOBAL_SETTINGS");
        EXPECT_EQ(element->getNumAttributes(), 0);
        EXPECT_DOUBLE_EQ(settings.getPluginDouble(tavir::SettingsKeys::windowSize, 1.0), 1.0);
    }
}

// A maker store whose root has a different tag is still read. The record writes back under that
// foreign tag rather than replacing it with its own root name.
TEST_F(GlobalSettingsTest, StoreWithAnotherRootNameIsKeptUnderThatName)
{
    ASSERT_TRUE(makerFile().replaceWithText("<SOMEONE_ELSE MV-LHMouse=\"1\"/>"));

    EXPECT_TRUE(settings.getMakerBool(tavir::SettingsKeys::leftHandedMouse, false));
    settings.setMakerInt(tavir::SettingsKeys::accelerateGui, 1, true);

    const auto reread = juce::XmlDocument::parse(makerFile());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->getTagName(), "SOMEONE_ELSE");
    // The accelerateGui key is stored as the attribute MV-AccelerateGUI, next to the MV-LHMouse
    // value that was already there.
    EXPECT_TRUE(reread->getBoolAttribute("MV-AccelerateGUI"));
}

// A present attribute that is not a number reads as 0, not as the caller's default; for example
// WindowSize="large" gives 0.0 although 1.0 was passed. The word "no" reads as false, and only the
// absent roundRobin key gets its default.
TEST_F(GlobalSettingsTest, PresentButNonNumericValuesReadAsZero)
{
    ASSERT_TRUE(pluginFile().replaceWithText("<Plaudix_GLOBAL_SETTINGS WindowSize=\"large\" Dynamic=\"x\" "
                                             "OneShot=\"no\"/>"));

    EXPECT_DOUBLE_EQ(settings.getPluginDouble(tavir::SettingsKeys::windowSize, 1.0), 0.0);
    EXPECT_EQ(settings.getPluginInt(tavir::SettingsKeys::dynamic, 2), 0);
    EXPECT_FALSE(settings.getPluginBool(tavir::SettingsKeys::oneShot, true));
    EXPECT_TRUE(settings.getPluginBool(tavir::SettingsKeys::roundRobin, true));
}

TEST_F(GlobalSettingsTest, CustomSamplesPathIsCutAtTheFirstDoubleBarAndRewritten)
{
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    // The stored path is cut before the first "||": "/a/b||/c/d||e" gives "/a/b", and "||/a/b"
    // gives the empty string.
    const Case cases[] = {{"/a/b||/c/d||e", "/a/b"}, {"||/a/b", ""}, {"/plain/path", "/plain/path"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        settings.setPluginString(tavir::SettingsKeys::customSamplesPath, c.stored, true);

        EXPECT_EQ(settings.getCustomSamplesPath(), c.expected);

        // A fresh record reads the cut value from disk, so reading the path also rewrites the
        // store.
        tavir::GlobalSettings other;
        EXPECT_EQ(other.getPluginString(tavir::SettingsKeys::customSamplesPath, "absent"), c.expected);
    }
}

// An absolute custom root is returned as given even when it does not exist, and it is not created.
// A symbolic link resolves to its target. An empty or relative root falls back to the default
// samples folder, which is created.
TEST_F(GlobalSettingsTest, SamplesFolderIsTheCustomRootAsGivenOrTheCreatedDefault)
{
    const auto missingRoot = data.getRoot().getChildFile("no/such/root");
    settings.setPluginString(tavir::SettingsKeys::customSamplesPath, missingRoot.getFullPathName(), true);
    EXPECT_EQ(settings.getSamplesFolder(), missingRoot);
    EXPECT_FALSE(missingRoot.exists());

    const auto linkedRoot = data.getRoot().getChildFile("linked-root");
    const auto realRoot = data.getRoot().getChildFile("real-root");
    ASSERT_TRUE(realRoot.createDirectory());
    ASSERT_TRUE(realRoot.createSymbolicLink(linkedRoot, false));
    settings.setPluginString(tavir::SettingsKeys::customSamplesPath, linkedRoot.getFullPathName(), true);
    EXPECT_EQ(settings.getSamplesFolder(), realRoot);

    for (const char* fallsBack : {"||/x", "relative/root"})
    {
        SCOPED_TRACE(fallsBack);
        settings.setPluginString(tavir::SettingsKeys::customSamplesPath, fallsBack, true);
        const auto folder = settings.getSamplesFolder();
        EXPECT_EQ(folder.getFullPathName(), tavir::getDefaultSamplesFolder(settings));
        EXPECT_TRUE(folder.isDirectory());
    }
}

// Pointing the data home at a plain file makes both stores unwritable. Values set through either
// store are still held in memory, the save reports false, and the default samples folder cannot be
// created.
TEST_F(GlobalSettingsTest, UnwritableStoreKeepsValuesInMemory)
{
    const auto blocker = data.getRoot().getChildFile("plain-file");
    ASSERT_TRUE(blocker.replaceWithText("not a folder"));
    data.setXdgDataHome(blocker.getFullPathName());

    tavir::GlobalSettings stranded;
    EXPECT_DOUBLE_EQ(stranded.getPluginDouble(tavir::SettingsKeys::contrast, 0.0), 0.0);
    stranded.setPluginDouble(tavir::SettingsKeys::contrast, -0.25, true);
    stranded.setMakerInt(tavir::SettingsKeys::newsFeedEnabled, 0, true);

    EXPECT_FALSE(stranded.savePluginSettings());
    EXPECT_DOUBLE_EQ(stranded.getPluginDouble(tavir::SettingsKeys::contrast, 0.0), -0.25);
    EXPECT_FALSE(stranded.getMakerBool(tavir::SettingsKeys::newsFeedEnabled, true));
    EXPECT_EQ(stranded.getCustomSamplesPath(), "");
    EXPECT_FALSE(stranded.getSamplesFolder().exists());
}
} // namespace
