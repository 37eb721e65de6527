#include "DataFolders.h"
#include "GlobalSettings.h"
#include "TempDataFolder.h"

#include <gtest/gtest.h>

namespace
{
class DataFoldersTest : public ::testing::Test
{
protected:
    plaudix::test::TempDataFolder data;
    tavir::GlobalSettings settings;
};

TEST_F(DataFoldersTest, EveryPathIsFormedUnderTheMakerFolderInXdgDataHome)
{
    const auto base = data.getXdgDataHome().getFullPathName();

    EXPECT_EQ(tavir::getDataFolder(settings).getFullPathName(), base + "/Morvantile");
    EXPECT_EQ(tavir::getSettingsFolder(settings).getFullPathName(), base + "/Morvantile/Settings");
    EXPECT_EQ(tavir::getPluginSettingsFile(settings), base + "/Morvantile/Settings/Plaudix.mvs");
    EXPECT_EQ(tavir::getMakerSettingsFile(settings), base + "/Morvantile/Settings/Morvantile.mvs");
    EXPECT_EQ(tavir::getTempFolder(settings).getFullPathName(), base + "/Morvantile/Temp");
    EXPECT_EQ(tavir::getNewsFolder(settings).getFullPathName(), base + "/Morvantile/Temp/News");
    EXPECT_EQ(tavir::getNotificationCacheFile(settings), base + "/Morvantile/Temp/News/Plaudix.mvn");

    const auto presets = tavir::getPresetsFolder(settings);
    const juce::File samples(tavir::getDefaultSamplesFolder(settings));
    EXPECT_TRUE(presets.isDirectory());
    EXPECT_TRUE(presets.isAChildOf(tavir::getDataFolder(settings)));
    EXPECT_TRUE(samples.isAChildOf(tavir::getDataFolder(settings)));
    EXPECT_EQ(presets.getFileName(), "Plaudix");
    EXPECT_EQ(samples.getFileName(), "Plaudix");
    EXPECT_NE(presets.getParentDirectory(), samples.getParentDirectory());
}

TEST_F(DataFoldersTest, XdgDataHomeThatIsBlankOrRelativeLeavesTheChoiceToHome)
{
    struct Case
    {
        const char* xdgDataHome; // nullptr: unset
        bool xdgDecides;
    };
    const Case cases[] = {
        {nullptr, false}, {"", false}, {"  \t ", false}, {"relative/data", false}, {"XDG", true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xdgDataHome == nullptr ? "unset" : c.xdgDataHome);
        const auto xdg = data.getRoot().getChildFile("chosen-xdg");

        if (c.xdgDataHome == nullptr)
            data.unsetXdgDataHome();
        else if (juce::String(c.xdgDataHome) == "XDG")
            data.setXdgDataHome(xdg.getFullPathName());
        else
            data.setXdgDataHome(c.xdgDataHome);

        const auto expected = c.xdgDecides ? xdg.getChildFile("Morvantile")
                                           : data.getHome().getChildFile(".local/share/Morvantile");
        const auto folder = tavir::getDataFolder(settings);
        EXPECT_EQ(folder, expected);
        EXPECT_TRUE(folder.isDirectory());
    }
}

TEST_F(DataFoldersTest, SymbolicallyLinkedDataFolderIsReplacedByItsTarget)
{
    const auto target = data.getRoot().getChildFile("elsewhere");
    ASSERT_TRUE(target.createDirectory());
    ASSERT_TRUE(target.createSymbolicLink(data.getExpectedDataFolder(), false));

    EXPECT_EQ(tavir::getDataFolder(settings), target);
    EXPECT_EQ(tavir::getPluginSettingsFile(settings), target.getFullPathName() + "/Settings/Plaudix.mvs");
    EXPECT_FALSE(target.getChildFile("Temp/News").exists());
    EXPECT_EQ(tavir::getNotificationCacheFile(settings), target.getFullPathName() + "/Temp/News/Plaudix.mvn");
    EXPECT_TRUE(target.getChildFile("Temp/News").isDirectory());
}

TEST_F(DataFoldersTest, PathFunctionsCreateOnlyTheFoldersOnTheWay)
{
    const auto dataFolder = data.getExpectedDataFolder();
    ASSERT_FALSE(dataFolder.exists());

    const juce::File samples(tavir::getDefaultSamplesFolder(settings));
    EXPECT_TRUE(dataFolder.isDirectory());
    EXPECT_FALSE(samples.exists());
    EXPECT_EQ(dataFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);

    const juce::File cache(tavir::getNotificationCacheFile(settings));
    EXPECT_TRUE(cache.getParentDirectory().isDirectory());
    EXPECT_FALSE(cache.exists());

    const juce::File pluginSettings(tavir::getPluginSettingsFile(settings));
    EXPECT_TRUE(pluginSettings.getParentDirectory().isDirectory());
    EXPECT_FALSE(pluginSettings.exists());
}

TEST_F(DataFoldersTest, FolderThatCannotBeCreatedIsReturnedWithoutComplaint)
{
    const auto blocker = data.getRoot().getChildFile("plain-file");
    ASSERT_TRUE(blocker.replaceWithText("not a folder"));
    data.setXdgDataHome(blocker.getFullPathName());

    const auto dataFolder = tavir::getDataFolder(settings);
    EXPECT_EQ(dataFolder, blocker.getChildFile("Morvantile"));
    EXPECT_FALSE(dataFolder.exists());
    EXPECT_FALSE(tavir::getPresetsFolder(settings).exists());
    EXPECT_FALSE(juce::File(tavir::getNotificationCacheFile(settings)).getParentDirectory().exists());
}
} // namespace
