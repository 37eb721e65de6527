#pragma once

#include <juce_core/juce_core.h>

// Writes the plug-in's maker-wide news feed switch into the maker's settings in the given data
// folder, where every instance made afterwards reads it.
inline void setNewsFeedSwitch(const juce::File& makerDataFolder, bool on)
{
    const auto settingsFile = makerDataFolder.getChildFile("Settings").getChildFile("Morvantile.mvs");
    settingsFile.getParentDirectory().createDirectory();

    juce::XmlElement makerSettings("MORVANTILE_GLOBAL_SETTINGS");
    makerSettings.setAttribute("MV-NFE", on ? 1 : 0);
    makerSettings.writeTo(settingsFile);
}
