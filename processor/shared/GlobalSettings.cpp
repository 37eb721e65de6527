/*
 * Reads, holds and writes two XML attribute stores: one file for this plug-in and one file shared
 * by all of the maker's plug-ins, whose paths come from the DataFolders functions. Each store
 * lives in memory as an owned element that is loaded on first use, with its attributes sorted, or
 * again whenever a load call is made. The getters and setters work only on that element. A setter
 * writes the whole element back only when saveNow is true; otherwise a later save call is needed.
 * The samples folder comes from a root kept in the plug-in store, with the default samples folder
 * as the fallback.
 */
#include "GlobalSettings.h"

#include "DataFolders.h"
#include "SettingsKeys.h"
#include "OutsideText.h"

namespace tavir
{
namespace
{
constexpr const char* customSamplesPathSeparator = "||";

// Builds a new element with the same tag and re-adds its attributes in name order. Only attributes
// are carried over; child elements and text are not.
std::unique_ptr<juce::XmlElement> withSortedAttributes(const juce::XmlElement& source)
{
    juce::StringArray names;

    for (int i = 0; i < source.getNumAttributes(); ++i)
        names.add(source.getAttributeName(i));

    // The order ignores case, so "brightness" sorts before "Contrast".
    names.sort(true);

    auto sorted = std::make_unique<juce::XmlElement>(source.getTagName());

    for (const auto& name : names)
        sorted->setAttribute(name, source.getStringAttribute(name));

    return sorted;
}

// A missing file is created empty first. Empty text then fails to parse and ends in a fresh
// element named rootName, so the result is never null.
std::unique_ptr<juce::XmlElement> loadStore(const juce::File& file, const juce::String& rootName,
                                            bool sortAttributes)
{
    if (!file.existsAsFile())
        file.create();

    // Parsed from text, so the document cannot pull in other files; text that JUCE's parser cannot
    // take safely (see OutsideText.h) is no settings at all.
    const auto text = file.loadFileAsString();
    auto element = isSafeXmlText(text) ? juce::XmlDocument::parse(text) : nullptr;

    if (element == nullptr)
        element = std::make_unique<juce::XmlElement>(rootName);

    // Sorting returns a different element object, not the parsed one.
    if (sortAttributes)
        element = withSortedAttributes(*element);

    return element;
}
} // namespace

// Both names are fixed for the object's life and feed every file path and the plug-in root name;
// "My Synth" would become "MySynth".
GlobalSettings::GlobalSettings()
    : pluginName(juce::String(productDisplayName).removeCharacters(" ")),
      makerName(juce::String(makerDisplayName).removeCharacters(" "))
{
}

// Replaces the element held before. Unsaved changes are lost, and pointers or references from
// earlier calls no longer point at a live element.
juce::XmlElement* GlobalSettings::loadPluginSettings(bool sortAttributes)
{
    pluginSettings =
        loadStore(juce::File(getPluginSettingsFile(*this)), getPluginSettingsRootName(), sortAttributes);
    return pluginSettings.get();
}

// Saving a store that was never loaded first loads it, so the file is rewritten with its
// attributes sorted.
bool GlobalSettings::savePluginSettings()
{
    return pluginElement().writeTo(juce::File(getPluginSettingsFile(*this)));
}

juce::XmlElement& GlobalSettings::pluginElement()
{
    if (pluginSettings == nullptr)
        loadPluginSettings(true);

    return *pluginSettings;
}

juce::String GlobalSettings::getPluginString(const juce::String& name, const juce::String& defaultValue)
{
    return pluginElement().getStringAttribute(name, defaultValue);
}

bool GlobalSettings::getPluginBool(const juce::String& name, bool defaultValue)
{
    return pluginElement().getBoolAttribute(name, defaultValue);
}

int GlobalSettings::getPluginInt(const juce::String& name, int defaultValue)
{
    return pluginElement().getIntAttribute(name, defaultValue);
}

double GlobalSettings::getPluginDouble(const juce::String& name, double defaultValue)
{
    return pluginElement().getDoubleAttribute(name, defaultValue);
}

// Without saveNow the change stays in memory only; a later loadPluginSettings, such as the one
// inside getCustomSamplesPath, discards it.
void GlobalSettings::setPluginString(const juce::String& name, const juce::String& value, bool saveNow)
{
    pluginElement().setAttribute(name, value);

    if (saveNow)
        savePluginSettings();
}

void GlobalSettings::setPluginInt(const juce::String& name, int value, bool saveNow)
{
    pluginElement().setAttribute(name, value);

    if (saveNow)
        savePluginSettings();
}

void GlobalSettings::setPluginDouble(const juce::String& name, double value, bool saveNow)
{
    pluginElement().setAttribute(name, value);

    if (saveNow)
        savePluginSettings();
}

juce::String GlobalSettings::getCustomSamplesPath()
{
    // Reloading here drops any unsaved plug-in changes made through the setters.
    loadPluginSettings(true);
    auto path = getPluginString(SettingsKeys::customSamplesPath, {});

    // A stored "/a||/b" is cut to "/a", and the shortened text is saved at once, so the cut
    // happens only once.
    if (path.contains(customSamplesPathSeparator))
    {
        path = path.upToFirstOccurrenceOf(customSamplesPathSeparator, false, false);
        setPluginString(SettingsKeys::customSamplesPath, path, true);
    }

    return path;
}

// A custom root is returned as it is, with one symbolic link followed, and is not created. The
// default folder is created when missing.
juce::File GlobalSettings::getSamplesFolder()
{
    const auto customRoot = getCustomSamplesPath();

    // A relative root cannot name a folder reliably (it would depend on the host's working
    // directory), so it counts as no root at all.
    if (customRoot.isNotEmpty() && juce::File::isAbsolutePath(customRoot))
    {
        juce::File folder(customRoot);
        return folder.isSymbolicLink() ? folder.getLinkedTarget() : folder;
    }

    juce::File folder(getDefaultSamplesFolder(*this));

    if (folder.isSymbolicLink())
        folder = folder.getLinkedTarget();

    if (!folder.exists())
        folder.createDirectory();

    return folder;
}

// Works the same as loadPluginSettings, but the root name is the fixed maker-wide one.
juce::XmlElement* GlobalSettings::loadMakerSettings(bool sortAttributes)
{
    makerSettings = loadStore(juce::File(getMakerSettingsFile(*this)), makerSettingsRootName, sortAttributes);
    return makerSettings.get();
}

void GlobalSettings::saveMakerSettings()
{
    makerElement().writeTo(juce::File(getMakerSettingsFile(*this)));
}

juce::XmlElement& GlobalSettings::makerElement()
{
    if (makerSettings == nullptr)
        loadMakerSettings(true);

    return *makerSettings;
}

bool GlobalSettings::getMakerBool(const juce::String& name, bool defaultValue)
{
    return makerElement().getBoolAttribute(name, defaultValue);
}

void GlobalSettings::setMakerInt(const juce::String& name, int value, bool saveNow)
{
    makerElement().setAttribute(name, value);

    if (saveNow)
        saveMakerSettings();
}
} // namespace tavir
