#include "DataFolders.h"

#include "GlobalSettings.h"

namespace tavir
{
namespace
{
constexpr const char* settingsFolderName = "/Settings";
constexpr const char* tempFolderName = "/Temp";
constexpr const char* newsFolderName = "/News";
constexpr const char* settingsExtension = ".mvs";
constexpr const char* newsCacheExtension = ".mvn";
// The maker-wide file keeps this name in every plug-in of the maker, whatever the record says.
constexpr const char* makerSettingsFileName = "/Morvantile.mvs";
// Each piece carries its own separators; the plug-in name follows directly.
constexpr const char* presetsPiece = "/Presets/";
constexpr const char* samplesPiece = "/Samples/";
constexpr const char* xdgDataSuffix = "/.local/share/";

// A variable counts as set when it holds more than white space. A relative path is ignored as
// well (as the XDG base-directory rules ask): juce::File cannot represent it and would otherwise
// resolve it against whatever working directory the host happens to have.
bool isUsableBase(const juce::String& value)
{
    return value.trimStart().isNotEmpty() && juce::File::isAbsolutePath(value);
}

juce::File resolveAndCreate(const juce::String& path)
{
    juce::File folder(path);

    if (folder.isSymbolicLink())
        folder = folder.getLinkedTarget();

    if (!folder.exists())
        folder.createDirectory();

    return folder;
}

juce::File childFolder(const juce::File& parent, const char* piece)
{
    return resolveAndCreate(parent.getFullPathName() + piece);
}
} // namespace

juce::File getDataFolder(const GlobalSettings& settings)
{
    juce::String path;
    const auto xdgDataHome = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
    const auto home = juce::SystemStats::getEnvironmentVariable("HOME", {});

    if (isUsableBase(xdgDataHome))
        path = xdgDataHome + "/" + settings.makerName;
    else if (isUsableBase(home))
        path = home + xdgDataSuffix + settings.makerName;
    else
        path = juce::String("~") + xdgDataSuffix + settings.makerName;

    return resolveAndCreate(path);
}

juce::File getSettingsFolder(const GlobalSettings& settings)
{
    return childFolder(getDataFolder(settings), settingsFolderName);
}

juce::String getPluginSettingsFile(const GlobalSettings& settings)
{
    return getSettingsFolder(settings).getFullPathName() + "/" + settings.pluginName + settingsExtension;
}

juce::String getMakerSettingsFile(const GlobalSettings& settings)
{
    return getSettingsFolder(settings).getFullPathName() + makerSettingsFileName;
}

juce::File getTempFolder(const GlobalSettings& settings)
{
    return childFolder(getDataFolder(settings), tempFolderName);
}

juce::File getNewsFolder(const GlobalSettings& settings)
{
    return childFolder(getTempFolder(settings), newsFolderName);
}

juce::String getNotificationCacheFile(const GlobalSettings& settings)
{
    return getNewsFolder(settings).getFullPathName() + "/" + settings.pluginName + newsCacheExtension;
}

juce::File getPresetsFolder(const GlobalSettings& settings)
{
    return resolveAndCreate(getDataFolder(settings).getFullPathName() + presetsPiece + settings.pluginName);
}

juce::String getDefaultSamplesFolder(const GlobalSettings& settings)
{
    return getDataFolder(settings).getFullPathName() + samplesPiece + settings.pluginName;
}
} // namespace tavir
