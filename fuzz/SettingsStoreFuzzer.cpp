// Feeds arbitrary bytes to both settings stores as their files, reads every key the plug-in reads,
// saves, and checks that what was saved loads back to the same settings: a settings file that
// parses but does not survive a save would lose the user's settings.
#include "FuzzEnvironment.h"

#include "DataFolders.h"
#include "GlobalSettings.h"
#include "SettingsKeys.h"

#include <cstdlib>

namespace
{
namespace keys = tavir::SettingsKeys;

void readEveryPluginKey(tavir::GlobalSettings& settings)
{
    settings.getPluginDouble(keys::windowSize, 1.0);
    settings.getPluginString(keys::customSamplesFolder, {});
    settings.getPluginDouble(keys::brightness, 0.0);
    settings.getPluginDouble(keys::contrast, 0.0);
    settings.getPluginBool(keys::useGlobalSettings, false);
    settings.getPluginBool(keys::tuned, false);
    settings.getPluginBool(keys::velocity, false);
    settings.getPluginInt(keys::dynamic, 0);
    settings.getPluginBool(keys::oneShot, true);
    settings.getPluginBool(keys::roundRobin, true);
    // Re-reads the file and may shorten and re-save the samples root.
    settings.getCustomSamplesPath();
}

void readEveryMakerKey(tavir::GlobalSettings& settings)
{
    for (const auto* key :
         {keys::leftHandedMouse, keys::accelerateGui, keys::makerOption, keys::newsFeedEnabled})
        settings.getMakerBool(key, true);
}

void expectSameElement(const juce::XmlElement* saved, const juce::XmlElement* reloaded)
{
    if (saved == nullptr || reloaded == nullptr || !saved->isEquivalentTo(reloaded, false))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plaudix::fuzz::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the store, so one corpus covers both files.
    if (size == 0)
        return 0;

    const bool makerStore = (data[0] & 1) != 0;
    ++data;
    --size;

    tavir::GlobalSettings settings;
    const juce::File file(makerStore ? tavir::getMakerSettingsFile(settings)
                                     : tavir::getPluginSettingsFile(settings));
    file.replaceWithData(data, size);

    if (makerStore)
    {
        settings.loadMakerSettings(true);
        readEveryMakerKey(settings);
        settings.setMakerInt(keys::newsFeedEnabled, 0, false);
        settings.saveMakerSettings();

        tavir::GlobalSettings reloaded;
        expectSameElement(settings.loadMakerSettings(true), reloaded.loadMakerSettings(true));
    }
    else
    {
        settings.loadPluginSettings(true);
        readEveryPluginKey(settings);
        settings.setPluginDouble(keys::windowSize, 1.5, false);
        settings.savePluginSettings();

        tavir::GlobalSettings reloaded;
        expectSameElement(settings.loadPluginSettings(true), reloaded.loadPluginSettings(true));
    }

    return 0;
}
