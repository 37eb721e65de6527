#include "TempDataFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
// The plug-in reads its settings from the user's data folder. A host test must never touch the
// real one, and must never let the plug-in's news feed reach the network: every instance of this
// run sees a temporary data folder whose maker-wide settings switch the feed off.
void switchNewsFeedOff(const plaudix::test::TempDataFolder& folder)
{
    const auto settingsFile =
        folder.getExpectedDataFolder().getChildFile("Settings").getChildFile("Morvantile.mvs");
    settingsFile.getParentDirectory().createDirectory();

    juce::XmlElement makerSettings("MORVANTILE_GLOBAL_SETTINGS");
    makerSettings.setAttribute("MV-NFE", 0);
    makerSettings.writeTo(settingsFile);
}
} // namespace

// The hosting tests run on the main thread with JUCE's message manager there, so that the plug-in
// is created, prepared and given its state on the message thread as a VST3 host does it.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    plaudix::test::TempDataFolder dataFolder;
    switchNewsFeedOff(dataFolder);
    return RUN_ALL_TESTS();
}
