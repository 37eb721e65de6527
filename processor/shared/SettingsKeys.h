#pragma once

namespace tavir::SettingsKeys
{
// Keys of the plug-in store.
inline constexpr const char* windowSize = "WindowSize";
// The folder the arrow keys step through; the stored key's text is older than the name.
inline constexpr const char* customSamplesFolder = "CustomSamplePath";
inline constexpr const char* brightness = "Brightness";
inline constexpr const char* contrast = "Contrast";
inline constexpr const char* useGlobalSettings = "UseGlobalSettings";
inline constexpr const char* tuned = "Tuned";
inline constexpr const char* velocity = "Velocity";
inline constexpr const char* dynamic = "Dynamic";
inline constexpr const char* oneShot = "OneShot";
inline constexpr const char* roundRobin = "RoundRobin";
// The framework's root folder for samples; not the same key as customSamplesFolder.
inline constexpr const char* customSamplesPath = "CustomSamplesPath";

// Keys of the maker-wide store; every one of them begins with "MV-".
inline constexpr const char* leftHandedMouse = "MV-LHMouse";
inline constexpr const char* accelerateGui = "MV-AccelerateGUI";
inline constexpr const char* makerOption = "MV-pn1";
inline constexpr const char* newsFeedEnabled = "MV-NFE";
} // namespace tavir::SettingsKeys
