#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tavir
{
// The plug-in's identity (product and maker names without spaces) and its two settings stores:
// one XML file for this plug-in and one shared by all of the maker's plug-ins. Each owner keeps
// its own copy of the elements; copies meet only through the files, so the last writer wins.
class GlobalSettings
{
public:
    static constexpr const char* productDisplayName = "Plaudix";
    static constexpr const char* makerDisplayName = "Morvantile";
    // The project's version, set once in the top-level CMakeLists.txt.
    static constexpr const char* productVersion = PLAUDIX_PRODUCT_VERSION;
    // The short build code the about window shows beside the version (at most 4 characters).
    static constexpr const char* buildCode = "0417";
    static constexpr const char* makerSettingsRootName = "MORVANTILE_GLOBAL_SETTINGS";
    static constexpr const char* pluginSettingsRootSuffix = "_GLOBAL_SETTINGS";

    GlobalSettings();
    ~GlobalSettings() = default;

    GlobalSettings(const GlobalSettings&) = delete;
    GlobalSettings& operator=(const GlobalSettings&) = delete;

    // Re-reads the plug-in store from its file (creating an empty file when missing) and returns
    // the element in memory, which is never null afterwards.
    juce::XmlElement* loadPluginSettings(bool sortAttributes);
    bool savePluginSettings();

    juce::String getPluginString(const juce::String& name, const juce::String& defaultValue);
    bool getPluginBool(const juce::String& name, bool defaultValue);
    int getPluginInt(const juce::String& name, int defaultValue);
    double getPluginDouble(const juce::String& name, double defaultValue);

    void setPluginString(const juce::String& name, const juce::String& value, bool saveNow);
    void setPluginInt(const juce::String& name, int value, bool saveNow);
    void setPluginDouble(const juce::String& name, double value, bool saveNow);

    // The framework's root folder for samples, re-read from the file on every call.
    juce::String getCustomSamplesPath();
    juce::File getSamplesFolder();

    juce::XmlElement* loadMakerSettings(bool sortAttributes);
    void saveMakerSettings();

    bool getMakerBool(const juce::String& name, bool defaultValue);
    void setMakerInt(const juce::String& name, int value, bool saveNow);

    juce::String getPluginSettingsRootName() const { return pluginName + pluginSettingsRootSuffix; }

    const juce::String pluginName;
    const juce::String makerName;

private:
    juce::XmlElement& pluginElement();
    juce::XmlElement& makerElement();

    std::unique_ptr<juce::XmlElement> pluginSettings;
    std::unique_ptr<juce::XmlElement> makerSettings;
};
} // namespace tavir
