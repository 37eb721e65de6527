#include "PlaudixPluginWindow.h"

#include "ParameterLock.h"
#include "PlaudixProcessor.h"

// Parameter locks: the controls' padlocks and the processor's lock list (saved with the host's
// state) are kept in step. The controls say when the user locked something; the window rebuilds
// the list from the controls, and brings the controls to the list when the list comes from
// elsewhere (the state a project restores when the window opens, or one restored while it is
// open).
namespace
{
constexpr int kParameterNameLength = 50;

juce::String parameterName(const juce::AudioProcessorParameter* parameter)
{
    return parameter->getName(kParameterNameLength);
}
} // namespace

bool PlaudixPluginWindow::lockListChangedSinceMarks() const
{
    return lockMarksVersion != processor->lockedParametersVersion.load(std::memory_order_relaxed);
}

bool PlaudixPluginWindow::lockMarksAreStale() const
{
    return isTimerRunning(lockRestoreTimerId) || lockListChangedSinceMarks();
}

void PlaudixPluginWindow::restoreLockMarks()
{
    stopTimer(lockRestoreTimerId);
    // Read before the list: a list replaced in between shows as a newer version on the next tick.
    lockMarksVersion = processor->lockedParametersVersion.load(std::memory_order_relaxed);
    const auto locked = processor->getLockedParameters();

    // Only what the list changed since the marks last showed it: a lock the user has just taken,
    // whose message is still on its way, must survive a restore of the other marks.
    const auto changed = [&](const juce::AudioProcessorParameter* parameter, bool& isLocked)
    {
        const auto name = parameterName(parameter);
        isLocked = locked.contains(name);
        return isLocked != lockMarksShown.contains(name);
    };

    for (auto* knob : knobList)
    {
        bool isLocked = false;
        if (knob->getParameter() != nullptr && changed(knob->getParameter(), isLocked))
            knob->setLocked(isLocked);
    }
    for (auto* button : parameterButtons())
    {
        bool isLocked = false;
        if (button->getParameter() != nullptr && button->canLock() &&
            changed(button->getParameter(), isLocked))
            button->setLocked(isLocked);
    }
    lockMarksShown = locked;
}

void PlaudixPluginWindow::actionListenerCallback(const juce::String& message)
{
    const bool lockAll = message == tavir::ParameterLock::lockAllMessage;
    const bool unlockAll = message == tavir::ParameterLock::unlockAllMessage;
    if (!lockAll && !unlockAll && message != tavir::ParameterLock::lockUpdateMessage)
        return;

    // The marks must show the processor's list (saved with the project, or restored since) before
    // the list is rebuilt from them, or the first lock change would erase every restored lock.
    if (lockMarksAreStale())
        restoreLockMarks();

    if (lockAll || unlockAll)
    {
        for (auto* knob : knobList)
            knob->setLocked(lockAll);
        // A button that cannot be locked (the bypass) stays locked either way.
        for (auto* button : parameterButtons())
            button->setLocked(lockAll);
    }
    updateLockedParameterList();
}

void PlaudixPluginWindow::updateLockedParameterList()
{
    juce::StringArray names;
    for (auto* knob : knobList)
        if (knob->getParameter() != nullptr && knob->isLocked())
            names.add(parameterName(knob->getParameter()));
    for (auto* button : parameterButtons())
        if (button->getParameter() != nullptr && button->isLocked())
            names.add(parameterName(button->getParameter()));

    lockMarksVersion = processor->setLockedParameters(names);
    lockMarksShown = names;
}
