#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace plaudix::test
{
// A left-button press as JUCE hands it to a mouse handler: position in eventComponent's own
// coordinates. For tests that call handlers directly, where nothing reads the live pointer state;
// routing (hit tests, mouse listeners) is tested with XTestInput instead.
inline juce::MouseEvent leftPressAt(juce::Component& eventComponent, juce::Point<int> position)
{
    const auto where = position.toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), where,
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
        juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &eventComponent,
        &eventComponent, now, where, now, 1, false);
}
} // namespace plaudix::test
