#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// The mouse buttons and modifier keys as they are now (not as an event recorded them), with the
// buttons swapped for a left-handed user: what arrives as the right button acts as the left one,
// anything else acts as the right one.
inline juce::ModifierKeys liveModifiers(bool leftHanded)
{
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    if (!leftHanded)
        return mods;

    if (mods.isRightButtonDown())
        return mods.withoutFlags(juce::ModifierKeys::rightButtonModifier)
            .withFlags(juce::ModifierKeys::leftButtonModifier);
    return mods.withoutFlags(juce::ModifierKeys::leftButtonModifier)
        .withFlags(juce::ModifierKeys::rightButtonModifier);
}
} // namespace tavir
