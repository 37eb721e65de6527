/*
 * Tests tavir's trash in a temporary data folder that supplies a root, a home and an XDG data
 * home. getHomeTrashFolder is checked against each state of XDG_DATA_HOME. moveToTrash is checked
 * for: moving a file or folder into the trash's files folder with a matching .trashinfo in its
 * info folder, numbering clashing names, and failing without touching the item. The fixture builds
 * source files under the root and parses the info files it finds.
 */
#include "Trash.h"

#include "TempDataFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
class TrashTest : public testing::Test
{
protected:
    // Creates missing parent folders first; uses EXPECT rather than ASSERT, so a failed write is
    // recorded but the file is still returned.
    juce::File makeFile(const juce::String& relativePath, const juce::String& content)
    {
        const auto file = data.getRoot().getChildFile(relativePath);
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        EXPECT_TRUE(file.replaceWithText(content));
        return file;
    }

    // Splits each line at its first '=', so a value that itself holds '=' stays whole; lines
    // without '=' (such as the header) are skipped.
    static juce::StringPairArray readInfo(const juce::File& infoFile)
    {
        juce::StringArray lines;
        lines.addLines(infoFile.loadFileAsString());
        juce::StringPairArray values;
        EXPECT_EQ(lines[0], "[Trash Info]");
        for (const auto& line : lines)
            if (line.containsChar('='))
                values.set(line.upToFirstOccurrenceOf("=", false, false),
                           line.fromFirstOccurrenceOf("=", false, false));
        return values;
    }

    // Tests that leave XDG_DATA_HOME alone expect the trash under this folder's getXdgDataHome().
    plaudix::test::TempDataFolder data;
};

TEST_F(TrashTest, TrashFolderFollowsXdgDataHomeElseHome)
{
    // A relative XDG_DATA_HOME counts as unset, so it falls back to home's .local/share/Trash just
    // like the unset case.
    const struct
    {
        const char* label;
        std::optional<juce::String> xdgDataHome;
        juce::File expected;
    } cases[] = {
        {"XDG_DATA_HOME set", data.getXdgDataHome().getFullPathName(),
         data.getXdgDataHome().getChildFile("Trash")},
        {"XDG_DATA_HOME unset", std::nullopt, data.getHome().getChildFile(".local/share/Trash")},
        {"XDG_DATA_HOME relative", juce::String("relative/data"),
         data.getHome().getChildFile(".local/share/Trash")},
    };

    for (const auto& c : cases)
    {
        // The cases share one process environment, so each case sets or unsets the variable itself
        // rather than inheriting the previous case's value.
        if (c.xdgDataHome.has_value())
            plaudix::test::TempDataFolder::setXdgDataHome(*c.xdgDataHome);
        else
            plaudix::test::TempDataFolder::unsetXdgDataHome();
        EXPECT_EQ(tavir::getHomeTrashFolder(), c.expected) << c.label;
    }
}

TEST_F(TrashTest, FreshAccountGetsItsTrashCreatedAndTheFileWithItsInfo)
{
    // The name holds a space, a percent sign and non-ASCII bytes, so the escaping of Path is
    // exercised.
    const auto name = juce::String::fromUTF8("Big Room 100%\xc3\xa9.mvp");
    const auto preset = makeFile("presets/" + name, "<preset/>");
    // Two seconds of slack on each side, because the stamp is cut to whole seconds.
    const auto before = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(2.0);

    const auto result = tavir::moveToTrash(preset);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();

    const auto trash = data.getXdgDataHome().getChildFile("Trash");
    EXPECT_FALSE(preset.exists());
    EXPECT_EQ(trash.getChildFile("files").getChildFile(name).loadFileAsString(), "<preset/>");

    const auto info = readInfo(trash.getChildFile("info").getChildFile(name + ".trashinfo"));
    // Path is the full original path percent-escaped: a space becomes %20, '%' becomes %25, and
    // each non-ASCII byte becomes its own %XX.
    EXPECT_EQ(info["Path"], data.getRoot().getFullPathName() + "/presets/Big%20Room%20100%25%C3%A9.mvp");
    EXPECT_EQ(juce::URL::removeEscapeChars(info["Path"]), preset.getFullPathName());

    // Local time to the second, as YYYY-MM-DDThh:mm:ss.
    const auto stamp = info["DeletionDate"];
    ASSERT_EQ(stamp.length(), 19) << stamp;
    // juce::Time takes a zero-based month, hence the -1; the final true reads the fields as local
    // time.
    const juce::Time deleted(stamp.substring(0, 4).getIntValue(), stamp.substring(5, 7).getIntValue() - 1,
                             stamp.substring(8, 10).getIntValue(), stamp.substring(11, 13).getIntValue(),
                             stamp.substring(14, 16).getIntValue(), stamp.substring(17, 19).getIntValue(), 0,
                             true);
    EXPECT_GE(deleted, before);
    EXPECT_LE(deleted, juce::Time::getCurrentTime() + juce::RelativeTime::seconds(2.0));
}

TEST_F(TrashTest, NamesAlreadyInTheTrashGetANumber)
{
    // Three files share the name Kit.mvp and two share Notes, which has no extension; the content
    // of each is its own source path.
    const juce::String trashedPaths[] = {"a/Kit.mvp", "b/Kit.mvp", "c/Kit.mvp", "d/Notes", "e/Notes"};
    for (const auto& path : trashedPaths)
        ASSERT_TRUE(tavir::moveToTrash(makeFile(path, path)).wasOk()) << path;

    const auto trash = data.getXdgDataHome().getChildFile("Trash");
    // The first item keeps its name; later clashes get .2, .3 inserted before the extension, or
    // appended when there is no extension; each info file is named after the name used in the
    // trash.
    const struct
    {
        const char* nameInTrash;
        const char* originalPath;
    } expected[] = {{"Kit.mvp", "a/Kit.mvp"},
                    {"Kit.2.mvp", "b/Kit.mvp"},
                    {"Kit.3.mvp", "c/Kit.mvp"},
                    {"Notes", "d/Notes"},
                    {"Notes.2", "e/Notes"}};
    for (const auto& e : expected)
    {
        EXPECT_EQ(trash.getChildFile("files").getChildFile(e.nameInTrash).loadFileAsString(), e.originalPath)
            << e.nameInTrash;
        const auto info =
            readInfo(trash.getChildFile("info").getChildFile(juce::String(e.nameInTrash) + ".trashinfo"));
        // Compared unescaped, because these paths hold nothing that needs escaping.
        EXPECT_EQ(info["Path"], data.getRoot().getChildFile(e.originalPath).getFullPathName())
            << e.nameInTrash;
    }
}

TEST_F(TrashTest, FolderMovesWithItsContent)
{
    makeFile("old presets/Sub/Clap.mvp", "clap");
    // The folder moves as one item: it gets one info file, named after the folder, not one per
    // file inside it.
    ASSERT_TRUE(tavir::moveToTrash(data.getRoot().getChildFile("old presets")).wasOk());

    const auto trash = data.getXdgDataHome().getChildFile("Trash");
    EXPECT_FALSE(data.getRoot().getChildFile("old presets").exists());
    EXPECT_EQ(trash.getChildFile("files/old presets/Sub/Clap.mvp").loadFileAsString(), "clap");
    EXPECT_TRUE(trash.getChildFile("info/old presets.trashinfo").existsAsFile());
}

TEST_F(TrashTest, FailuresAreReportedAndLeaveTheItemInPlace)
{
    const auto missing = data.getRoot().getChildFile("gone.mvp");
    EXPECT_TRUE(tavir::moveToTrash(missing).failed());

    // A plain file where the trash folder should be: nothing can be created under it.
    const auto preset = makeFile("presets/Kit.mvp", "kit");
    // A plain file named Trash stops the trash from being created, so the move must fail.
    ASSERT_TRUE(data.getXdgDataHome().getChildFile("Trash").replaceWithText("not a folder"));
    const auto result = tavir::moveToTrash(preset);
    EXPECT_TRUE(result.failed());
    EXPECT_FALSE(result.getErrorMessage().isEmpty());
    // The item still holds its original content where it was.
    EXPECT_EQ(preset.loadFileAsString(), "kit");
}
} // namespace
