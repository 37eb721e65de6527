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
    windowScale = clampedWindowScale(globalSettings.getPluginDouble(Keys::windowSize, 1.0));
    const auto defaultSamplesFolder = globalSettings.getSamplesFolder().getFullPathName();
    customSamplesFolder = globalSettings.getPluginString(Keys::customSamplePath, defaultSamplesFolder);
    brightness = static_cast<float>(juce::jlimit(-kMaxImageAdjustment, kMaxImageAdjustment,
                                                 globalSettings.getPluginDouble(Keys::brightness, 0.0)));
    contrast = static_cast<float>(juce::jlimit(-kMaxImageAdjustment, kMaxImageAdjustment,
                                               globalSettings.getPluginDouble(Keys::contrast, 0.0)));
    if ((brightness != 0.0f || contrast != 0.0f) && sharedData != nullptr)
        sharedData->reload(brightness, contrast, {});

    useGlobalSettings = globalSettings.getPluginBool(Keys::useGlobalSettings, false);
    if (useGlobalSettings)
        applyStoredNoteOptions();
}

void PlaudixProcessor::applyGlobalNoteOptions()
{
    globalSettings.loadPluginSettings(true);
    applyStoredNoteOptions();
}

void PlaudixProcessor::applyStoredNoteOptions()
{
    namespace Keys = tavir::SettingsKeys;
    setTuned(globalSettings.getPluginBool(Keys::tuned, false));
    setVelocity(globalSettings.getPluginBool(Keys::velocity, false));
    setDynamicCurve(globalSettings.getPluginInt(Keys::dynamic, 0));
    setOneShot(globalSettings.getPluginBool(Keys::oneShot, true));
    setRoundRobin(globalSettings.getPluginBool(Keys::roundRobin, true));
}

bool PlaudixProcessor::saveWindowScale()
{
    globalSettings.loadPluginSettings(true);
    globalSettings.setPluginDouble(tavir::SettingsKeys::windowSize, clampedWindowScale(windowScale), false);
    return globalSettings.savePluginSettings();
}

void PlaudixProcessor::saveGlobalSettings()
{
    namespace Keys = tavir::SettingsKeys;
    // Reloading first keeps keys that other instances wrote since our last load.
    globalSettings.loadPluginSettings(true);
    globalSettings.setPluginDouble(Keys::windowSize, clampedWindowScale(windowScale), false);
    globalSettings.setPluginString(Keys::customSamplePath, customSamplesFolder, false);
    globalSettings.setPluginDouble(Keys::brightness, brightness, false);
    globalSettings.setPluginDouble(Keys::contrast, contrast, false);
    globalSettings.setPluginInt(Keys::useGlobalSettings, useGlobalSettings ? 1 : 0, false);
    globalSettings.setPluginInt(Keys::tuned, tuned ? 1 : 0, false);
    globalSettings.setPluginInt(Keys::velocity, velocity ? 1 : 0, false);
    globalSettings.setPluginInt(Keys::dynamic, dynamicCurve, false);
    globalSettings.setPluginInt(Keys::oneShot, oneShot ? 1 : 0, false);
    globalSettings.setPluginInt(Keys::roundRobin, roundRobin ? 1 : 0, false);
    globalSettings.savePluginSettings();
}
