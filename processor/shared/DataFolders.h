#pragma once

#include <juce_core/juce_core.h>

// Folders and files under the maker's per-user data folder. Nothing is cached: every call reads the
// environment and the file system again, and the folder functions create what is missing.
namespace tavir
{
class GlobalSettings;

juce::File getDataFolder(const GlobalSettings& settings);
juce::File getSettingsFolder(const GlobalSettings& settings);
juce::String getPluginSettingsFile(const GlobalSettings& settings);
juce::String getMakerSettingsFile(const GlobalSettings& settings);
juce::File getTempFolder(const GlobalSettings& settings);
juce::File getNewsFolder(const GlobalSettings& settings);
juce::String getNotificationCacheFile(const GlobalSettings& settings);
juce::File getPresetsFolder(const GlobalSettings& settings);
juce::String getDefaultSamplesFolder(const GlobalSettings& settings);
} // namespace tavir
