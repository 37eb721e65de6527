/*
 * Reads the maker's and the plug-in's stored settings into the processor, holding each value to a
 * fixed range, and writes chosen keys back. loadGlobalSettings fills the interface fields first,
 * then applies the note options through applyStoredNoteOptions, but only when the stored flag asks
 * for it. applyGlobalNoteOptions rereads the plug-in store before applying the same options.
 * Saving rereads the store, sets only the named keys from the current fields and then saves once,
 * so saveWindowScale writes nothing but the window size.
 */
#include "PlaudixProcessor.h"

#include "SettingsKeys.h"

namespace
{
constexpr double kMinWindowScale = 0.5;
constexpr double kMaxWindowScale = 2.0;
constexpr double kMaxImageAdjustment = 0.5;

double clampedWindowScale(double scale)
{
    return juce::jlimit(kMinWindowScale, kMaxWindowScale, scale);
}
} // namespace

void PlaudixProcessor::loadGlobalSettings()
{
    namespace Keys = tavir::SettingsKeys;
    globalSettings.loadMakerSettings(true);
    leftHandedMouse = globalSettings.getMakerBool(Keys::leftHandedMouse, false);
    accelerateGui = globalSettings.getMakerBool(Keys::accelerateGui, false);

    globalSettings.loadPluginSettings(true);
    // A missing key reads as 1.0, which is already inside the clamp.
    windowScale = clampedWindowScale(globalSettings.getPluginDouble(Keys::windowSize, 1.0));
    // When no folder was saved, the folder defaults to the store's own samples folder.
    const auto defaultSamplesFolder = globalSettings.getSamplesFolder().getFullPathName();
    setCustomSamplesFolder(globalSettings.getPluginString(Keys::customSamplesFolder, defaultSamplesFolder));
    // Brightness and contrast are each held to -0.5 to 0.5, so a stored 0.8 reads as 0.5 and -0.7
    // as -0.5.
    brightness = static_cast<float>(juce::jlimit(-kMaxImageAdjustment, kMaxImageAdjustment,
                                                 globalSettings.getPluginDouble(Keys::brightness, 0.0)));
    contrast = static_cast<float>(juce::jlimit(-kMaxImageAdjustment, kMaxImageAdjustment,
                                               globalSettings.getPluginDouble(Keys::contrast, 0.0)));
    // Only a non-zero adjustment reloads the shared data. At 0 and 0 it is left alone, and nothing
    // happens when there is no shared data.
    if ((brightness != 0.0f || contrast != 0.0f) && sharedData != nullptr)
        sharedData->reload(brightness, contrast, {});

    // Note options come from the store only when this flag was saved as on; otherwise this method
    // leaves them as they are.
    useGlobalSettings = globalSettings.getPluginBool(Keys::useGlobalSettings, false);
    if (useGlobalSettings)
        applyStoredNoteOptions();
}

// The store is reread first, so options that another instance saved since the last load are the
// ones applied.
void PlaudixProcessor::applyGlobalNoteOptions()
{
    globalSettings.loadPluginSettings(true);
    applyStoredNoteOptions();
}

void PlaudixProcessor::applyStoredNoteOptions()
{
    namespace Keys = tavir::SettingsKeys;
    // When a key is missing, the defaults are tuned off, velocity off, dynamic curve 0, one-shot
    // on and round robin on.
    setTuned(globalSettings.getPluginBool(Keys::tuned, false));
    setVelocity(globalSettings.getPluginBool(Keys::velocity, false));
    setDynamicCurve(globalSettings.getPluginInt(Keys::dynamic, 0));
    setOneShot(globalSettings.getPluginBool(Keys::oneShot, true));
    setRoundRobin(globalSettings.getPluginBool(Keys::roundRobin, true));
}

bool PlaudixProcessor::saveWindowScale()
{
    return saveGlobalSettings({tavir::SettingsKeys::windowSize});
}

void PlaudixProcessor::saveGlobalSettings()
{
    namespace Keys = tavir::SettingsKeys;
    // This list holds every key the loop below handles; saveWindowScale passes the window size
    // alone.
    saveGlobalSettings({Keys::windowSize, Keys::customSamplesFolder, Keys::brightness, Keys::contrast,
                        Keys::useGlobalSettings, Keys::tuned, Keys::velocity, Keys::dynamic, Keys::oneShot,
                        Keys::roundRobin});
}

bool PlaudixProcessor::saveGlobalSettings(const juce::StringArray& keys)
{
    namespace Keys = tavir::SettingsKeys;
    // Reloading first keeps keys that other instances wrote since our last load.
    globalSettings.loadPluginSettings(true);
    for (const auto& key : keys)
    {
        // Booleans are written as the ints 1 or 0 and read back through getPluginBool. The window
        // scale is clamped again before it is written.
        if (key == Keys::windowSize)
            globalSettings.setPluginDouble(key, clampedWindowScale(windowScale), false);
        else if (key == Keys::customSamplesFolder)
            globalSettings.setPluginString(key, getCustomSamplesFolder(), false);
        else if (key == Keys::brightness)
            globalSettings.setPluginDouble(key, brightness, false);
        else if (key == Keys::contrast)
            globalSettings.setPluginDouble(key, contrast, false);
        else if (key == Keys::useGlobalSettings)
            globalSettings.setPluginInt(key, useGlobalSettings ? 1 : 0, false);
        else if (key == Keys::tuned)
            globalSettings.setPluginInt(key, tuned ? 1 : 0, false);
        else if (key == Keys::velocity)
            globalSettings.setPluginInt(key, velocity ? 1 : 0, false);
        else if (key == Keys::dynamic)
            globalSettings.setPluginInt(key, dynamicCurve, false);
        else if (key == Keys::oneShot)
            globalSettings.setPluginInt(key, oneShot ? 1 : 0, false);
        else if (key == Keys::roundRobin)
            globalSettings.setPluginInt(key, roundRobin ? 1 : 0, false);
        else
            jassertfalse; // not a key of this plug-in's store
    }
    // Only saveWindowScale hands this result on; the overload that saves all keys discards it.
    return globalSettings.savePluginSettings();
}
