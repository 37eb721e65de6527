/*
 * Checks that DesktopLauncher hands only web addresses and existing folders to xdg-open, each as
 * one argument. The first test swaps real launching for LaunchRecorder through a scoped override,
 * so nothing is started. The process tests instead put a shell-script xdg-open first on PATH; the
 * script writes its arguments to a file, and the tests poll for that file. SetUp builds the
 * folders and script before changing PATH, and TearDown restores PATH and removes the folder.
 */
#include "DesktopLauncher.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace
{
using tavir::DesktopLauncher;

// Records what would have been started instead of starting it.
class LaunchRecorder
{
public:
    std::vector<juce::StringArray> launches;

private:
    // The override is a member, so it lasts exactly as long as its recorder. It returns ok, so
    // openLink reports success without starting anything.
    DesktopLauncher::ScopedLaunchOverride override{[this](const juce::StringArray& arguments)
                                                   {
                                                       launches.push_back(arguments);
                                                       return juce::Result::ok();
                                                   }};
};

TEST(DesktopLauncherTest, OpensOnlyWebAddressesAndPassesThemAsOneArgument)
{
    struct Case
    {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"https://morvantile.example/plaudix", true},
        {"http://morvantile.example/a?b=c&d=e", true},
        {"HTTPS://morvantile.example/", true},
        {"https://morvantile.example/\"; touch /tmp/x; \"", true},
        {"file:///usr/bin/xterm", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"ftp://morvantile.example/", false},
        {"https://", false},
        {"", false},
        {"#", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        // A fresh recorder for each case keeps launches from earlier cases out of this one's
        // checks.
        LaunchRecorder recorder;
        const auto result = DesktopLauncher::openLink(c.address);
        EXPECT_EQ(result.wasOk(), c.opened);
        if (!c.opened)
        {
            EXPECT_TRUE(recorder.launches.empty());
            continue;
        }
        // The expected launch is program name plus address, and nothing split off the address.
        ASSERT_EQ(recorder.launches.size(), 1u);
        EXPECT_EQ(recorder.launches[0].size(), 2);
        EXPECT_EQ(recorder.launches[0][0], "xdg-open");
        EXPECT_TRUE(recorder.launches[0][1].startsWithIgnoreCase("http"));
    }
}

class DesktopLauncherProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.createDirectory());
        ASSERT_TRUE(bin.createDirectory());
        savedPath = std::getenv("PATH");
        // A stand-in opener that writes the arguments it was given, one per line.
        const auto opener = bin.getChildFile("xdg-open");
        // The script writes to a .tmp file and then renames it, so received only appears once
        // complete and waitForReceived cannot read half a file.
        ASSERT_TRUE(opener.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                               received.getFullPathName() + ".tmp\"\nmv \"" +
                                               received.getFullPathName() + ".tmp\" \"" +
                                               received.getFullPathName() + "\"\n",
                                           false, false, "\n"));
        ASSERT_TRUE(opener.setExecutePermission(true));
        ::setenv("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    }

    void TearDown() override
    {
        ::setenv("PATH", savedPath.toRawUTF8(), 1);
        root.deleteRecursively();
    }

    bool waitForReceived() const
    {
        // Pumps messages for up to 10 seconds while the detached opener runs.
        return plaudix::test::pumpMessagesUntil([this] { return received.existsAsFile(); }, 10000);
    }

    // A folder of this process's own: ctest runs the cases side by side, each in a process of its
    // own, and a shared name would let one case delete the other's opener.
    const juce::File root{
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getNonexistentChildFile("plaudix-launcher-" + juce::String(::getpid()), {}, false)};
    const juce::File bin{root.getChildFile("bin")};
    const juce::File received{root.getChildFile("received.txt")};
    juce::String savedPath;
};

TEST_F(DesktopLauncherProcessTest, FolderNamesReachTheOpenerAsTextAndRunNothing)
{
    // Were any of it run by a shell, the marker would appear in the working folder.
    const auto marker = juce::File::getCurrentWorkingDirectory().getChildFile("plaudix-launcher-ran");
    // If a shell ever ran this name, either substitution would create the marker in the working
    // folder.
    const auto folder = root.getChildFile("Kits $(touch plaudix-launcher-ran) `touch plaudix-launcher-ran` "
                                          "\"quoted\" 'single'");
    ASSERT_TRUE(folder.createDirectory());

    const auto result = DesktopLauncher::openFolder(folder);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    ASSERT_TRUE(waitForReceived());

    // trimEnd drops printf's newline, so a single line equal to the whole path shows the folder
    // came through as one argument.
    EXPECT_EQ(received.loadFileAsString().trimEnd(), folder.getFullPathName());
    EXPECT_FALSE(marker.exists());
}

TEST_F(DesktopLauncherProcessTest, MissingFoldersAndMissingProgramsAreReported)
{
    EXPECT_TRUE(DesktopLauncher::openFolder(root.getChildFile("absent")).failed());

    // Starting a missing program fails, and the error message names that program.
    const auto result = DesktopLauncher::startDetached({"plaudix-no-such-program", "x"});
    ASSERT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains("plaudix-no-such-program"));
}
} // namespace
