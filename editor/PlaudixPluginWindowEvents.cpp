/*
 * Keeps the plug-in window in step with the processor and passes the user's actions back to it.
 * Each refresh-timer tick copies parameter values into knobs and buttons, runs the custom sample
 * label's show-and-hide count, and flashes the pad with the output level. Lock marks on knobs and
 * buttons follow the processor's locked-parameter list through a version number: lockMarksVersion
 * and lockMarksShown record what the marks last showed, restoreLockMarks pulls the list in, and
 * updateLockedParameterList writes it back. Knob drags and parameter buttons become host gestures,
 * pad clicks become notes, and chooser, drop and arrow-key sample loads go through
 * loadCustomSampleFile, where the processor decides and words any refusal.
 */
#include "PlaudixPluginWindow.h"

#include "ParameterLock.h"
#include "PlaudixProcessor.h"

namespace
{
// Lock lists are matched by parameter names cut to this length, so changing it changes every name
// compared with, and written to, the processor's list.
constexpr int kParameterNameLength = 50;
constexpr float kLevelFlashThreshold = 0.1f;
constexpr int kLevelFlashMs = 35;
constexpr int kSampleLabelCentreX = 442;
constexpr int kSampleLabelY = 310;
constexpr int kSampleLabelHeight = 20;
// Refresh ticks the label stays up after an arrow-key step: the count starts at 1, rises on ticks
// 1 to 19, and the 20th tick hides it and resets it to 0.
constexpr int kSampleLabelTicks = 20;
constexpr int kEditBoxCloseMs = 100;

// Pad area: clicks below this line play; velocity falls from the top of the pad downwards and
// the note rises from left to right over two octaves around middle C.
constexpr int kPadTop = 341;
// Velocity is 1 at y = 340 and falls by 1/110 per pixel: y = 395 gives 0.5, and from y = 439 down
// it is clamped to 0.1.
constexpr float kVelocityTop = 340.0f;
constexpr float kVelocitySpan = 110.0f;
constexpr float kMinimumVelocity = 0.1f;
// Clicks left or right of the pad's width clamp to these notes, the same ends that 60 ± 12 reaches
// inside it.
constexpr int kLowestNote = 48;
constexpr int kHighestNote = 72;

const char* const kChooserTitle = "Load external WAV file";
const char* const kLoadFailedHeading = "Error loading the file!\n";

bool hasSampleExtension(const juce::String& path)
{
    return path.endsWithIgnoreCase(".wav") || path.endsWithIgnoreCase(".aiff") ||
           path.endsWithIgnoreCase(".aif");
}

// Every refusal uses the chooser's title for the box, including files that came by drop or arrow
// key.
void showLoadFailed(tavir::DialogHost& dialogs, const juce::String& reason)
{
    dialogs.showMessage(juce::MessageBoxIconType::WarningIcon, kChooserTitle, kLoadFailedHeading + reason);
}

juce::String parameterName(const juce::AudioProcessorParameter* parameter)
{
    return parameter->getName(kParameterNameLength);
}
} // namespace

//==================================================================================================
// Refresh

void PlaudixPluginWindow::timerCallback(int timerID)
{
    if (timerID == refreshTimerId)
    {
        // Knobs being held by the mouse are skipped, so a drag is not fought by the value the drag
        // itself just sent.
        refreshKnobsFromParameters();
        refreshButtonsFromParameters();
        refreshCustomSampleLabel();
        refreshLevelFlash();
        // A state restored while the window is open replaces the list under the marks.
        if (lockMarksVersion != processor->lockedParametersVersion.load(std::memory_order_relaxed))
            restoreLockMarks();
        notificationsButton.setToggleState(notificationWindow.isVisible(), juce::dontSendNotification);
    }
    else if (timerID == lockRestoreTimerId)
    {
        restoreLockMarks();
    }
}

void PlaudixPluginWindow::refreshKnobsFromParameters()
{
    for (auto* knob : knobList)
    {
        if (knob->parameter == nullptr || knob->mouseHeld)
            continue;
        const double value = knob->parameter->getValue();
        if (knob->getValue() != value)
            knob->setValue(value, juce::dontSendNotification);
    }
}

void PlaudixPluginWindow::refreshButtonsFromParameters()
{
    for (auto* button : parameterButtonList)
        button->updateFromParameter();
}

void PlaudixPluginWindow::refreshCustomSampleLabel()
{
    // While the pointer is over the load button, the label shows and is re-centred on every tick,
    // whatever the count.
    if (loadButton.isMouseOver(false))
    {
        placeCustomSampleLabel();
        customSampleLabel.setVisible(true);
    }
    else if (sampleLabelCountdown >= 1 && sampleLabelCountdown < kSampleLabelTicks)
    {
        ++sampleLabelCountdown;
    }
    else
    {
        // Reached when no count is running (0) or when it has reached kSampleLabelTicks.
        customSampleLabel.setVisible(false);
        sampleLabelCountdown = 0;
    }
}

void PlaudixPluginWindow::placeCustomSampleLabel()
{
    // The label is as wide as its text and centred on x = 442: text 100 pixels wide gives bounds
    // from x = 392 to 492.
    const int width = customSampleLabel.getFont().getStringWidth(customSampleLabel.getText());
    customSampleLabel.setBounds(kSampleLabelCentreX - width / 2, kSampleLabelY, width, kSampleLabelHeight);
}

void PlaudixPluginWindow::refreshLevelFlash()
{
    if (processor->outputPeak.load(std::memory_order_relaxed) > kLevelFlashThreshold)
        pad.animator.fadeIn(&pad, kLevelFlashMs);
    else if (pad.getAlpha() > 0.0f)
        pad.animator.fadeOut(&pad, kLevelFlashMs);
}

//==================================================================================================
// Locks

bool PlaudixPluginWindow::lockMarksAreStale() const
{
    // Stale while a deferred restore is still pending, or once the processor's list has a version
    // the marks have not shown.
    return isTimerRunning(lockRestoreTimerId) ||
           lockMarksVersion != processor->lockedParametersVersion.load(std::memory_order_relaxed);
}

void PlaudixPluginWindow::restoreLockMarks()
{
    // Stopping the deferred timer here keeps a pending tick from repeating this restore.
    stopTimer(lockRestoreTimerId);
    // Read before the list: a list replaced in between shows as a newer version on the next tick.
    lockMarksVersion = processor->lockedParametersVersion.load(std::memory_order_relaxed);
    const auto locked = processor->getLockedParameters();

    // Only what the list changed since the marks last showed it: a lock the user has just taken,
    // whose message is still on its way, must survive a restore of the other marks.
    const auto changed = [&](const juce::AudioProcessorParameter* parameter, bool& isLocked)
    {
        // Sets isLocked from the list and reports whether it differs from the marks' last state: a
        // name in the list but not in lockMarksShown returns true.
        const auto name = parameterName(parameter);
        isLocked = locked.contains(name);
        return isLocked != lockMarksShown.contains(name);
    };

    for (auto* knob : knobList)
    {
        bool isLocked = false;
        if (knob->parameter == nullptr || !changed(knob->parameter, isLocked))
            continue;
        // A knob with the lock facility takes both its lock and its random lock from the list; the
        // overlay shows only on a visible, locked knob.
        if (knob->lockEnabled)
        {
            knob->locked = isLocked;
            knob->randomLocked = isLocked;
            knob->lockOverlay.setVisible(knob->isVisible() && knob->locked);
        }
        else
        {
            knob->lockOverlay.setVisible(false);
        }
        // A knob with only the random-lock facility still follows the list for its random lock.
        if (knob->randomLockEnabled)
            knob->randomLocked = isLocked;
    }

    for (auto* button : parameterButtonList)
    {
        bool isLocked = false;
        // Buttons without the lock facility are skipped and keep whatever locked state they have.
        if (button->parameter == nullptr || !button->lockEnabled || !changed(button->parameter, isLocked))
            continue;
        button->locked = isLocked;
        // Raised before it is shown so the overlay sits above the button.
        button->lockOverlay.toFront(false);
        button->lockOverlay.setVisible(button->isVisible() && button->lockEnabled && button->locked);
    }
    // The next restore compares against this list.
    lockMarksShown = locked;
}

void PlaudixPluginWindow::actionListenerCallback(const juce::String& message)
{
    // Only these three messages are acted on; any other is ignored.
    const bool lockAll = message == tavir::ParameterLock::lockAllMessage;
    const bool unlockAll = message == tavir::ParameterLock::unlockAllMessage;
    if (!lockAll && !unlockAll && message != tavir::ParameterLock::lockUpdateMessage)
        return;

    // The marks must show the processor's list (saved with the project, or restored since) before
    // the list is rebuilt from them, or the first lock change would erase every restored lock.
    if (lockMarksAreStale())
        restoreLockMarks();

    // Lock-all and unlock-all set every lock-capable control; a plain update keeps the marks as
    // they stand and only rebuilds the list from them.
    if (lockAll || unlockAll)
    {
        for (auto* knob : knobList)
        {
            if (knob->lockEnabled)
            {
                knob->locked = lockAll;
                knob->randomLocked = lockAll;
                knob->lockOverlay.setVisible(knob->isVisible() && knob->locked);
            }
            else
            {
                knob->lockOverlay.setVisible(false);
            }
            if (knob->randomLockEnabled)
                knob->randomLocked = lockAll;
        }
        for (auto* button : parameterButtonList)
        {
            if (button->lockEnabled)
            {
                button->locked = lockAll;
                button->lockOverlay.toFront(false);
                button->lockOverlay.setVisible(button->isVisible() && button->locked);
            }
            else
            {
                // A control without the lock facility (the bypass button) stays locked.
                button->locked = true;
            }
        }
    }
    updateLockedParameterList();
}

void PlaudixPluginWindow::updateLockedParameterList()
{
    // Built from the controls' locked flags, so buttons forced locked above are listed too.
    juce::StringArray names;
    for (auto* knob : knobList)
        if (knob->parameter != nullptr && knob->locked)
            names.add(parameterName(knob->parameter));
    for (auto* button : parameterButtonList)
        if (button->parameter != nullptr && button->locked)
            names.add(parameterName(button->parameter));

    // Taking the returned version means the next tick does not mistake this change for a restored
    // state.
    lockMarksVersion = processor->setLockedParameters(names);
    lockMarksShown = names;
}

//==================================================================================================
// Knobs, buttons and the preset box

void PlaudixPluginWindow::sliderDragStarted(juce::Slider* slider)
{
    // Drags are bracketed as one host gesture; the values in between arrive through
    // sliderValueChanged.
    if (auto* parameter = static_cast<tavir::TavirKnob*>(slider)->parameter)
        parameter->beginChangeGesture();
}

void PlaudixPluginWindow::sliderValueChanged(juce::Slider* slider)
{
    // The knob's value is sent as the parameter's normalised value, the same scale that
    // refreshKnobsFromParameters writes back into the knob.
    if (auto* parameter = static_cast<tavir::TavirKnob*>(slider)->parameter)
        parameter->setValueNotifyingHost(static_cast<float>(slider->getValue()));
}

void PlaudixPluginWindow::sliderDragEnded(juce::Slider* slider)
{
    if (auto* parameter = static_cast<tavir::TavirKnob*>(slider)->parameter)
        parameter->endChangeGesture();
}

void PlaudixPluginWindow::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != &presetBox)
        return;
    const auto path = presetBox.getCurrentPresetPath();
    // An empty path loads nothing, but knobs and label are still refreshed at once rather than on
    // the next tick.
    if (path.isNotEmpty())
        processor->loadPresetFromFile(juce::File(path));
    refreshKnobsFromParameters();
    updateCustomSampleLabel();
}

void PlaudixPluginWindow::buttonClicked(juce::Button* button)
{
    if (button == &loadButton)
    {
        const auto currentPath = processor->getCustomSamplePath();
        const juce::File current(currentPath);
        // The chooser opens on the current sample when its path is absolute and the file exists,
        // otherwise in the samples folder.
        const auto start = juce::File::isAbsolutePath(currentPath) && current.existsAsFile()
                               ? current
                               : globalSettings.getSamplesFolder();
        const auto chooserFlags =
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        // The callback runs once the chooser closes; an empty or missing result is ignored.
        dialogs->launchChooser(fileChooser, {kChooserTitle, start, "*.wav", chooserFlags},
                               [this](const juce::FileChooser& chooser)
                               {
                                   const auto chosen = chooser.getResult();
                                   if (chosen.getFullPathName().isEmpty() || !chosen.existsAsFile())
                                       return;
                                   loadCustomSampleFile(chosen.getFullPathName());
                                   updateCustomSampleLabel();
                               });
        updateCustomSampleLabel();
        return;
    }

    // Buttons that are not TavirButtons, or that have no parameter, do nothing here.
    auto* tavirButton = dynamic_cast<tavir::TavirButton*>(button);
    if (tavirButton == nullptr || tavirButton->parameter == nullptr)
        return;
    auto* parameter = tavirButton->parameter;
    // Each click is one complete gesture: on sends 1, off sends 0.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(button->getToggleState() ? 1.0f : 0.0f);
    parameter->endChangeGesture();
}

//==================================================================================================
// Pad, drag and drop, arrow keys

void PlaudixPluginWindow::mouseDown(const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo(this).getPosition();
    if (position.y > kPadTop)
    {
        const float velocity = juce::jlimit(
            kMinimumVelocity, 1.0f, 1.0f - (static_cast<float>(position.y) - kVelocityTop) / kVelocitySpan);
        // r is the window-relative x over the pad's width: r = 0.5 gives note 60, r = 0.25 gives
        // 54, r = 1 gives 72.
        const float r = static_cast<float>(position.x) / static_cast<float>(pad.getWidth());
        int note = 0;
        if (r < 0.0f)
            note = kLowestNote;
        else if (r > 1.0f)
            note = kHighestNote;
        else
            note = juce::roundToInt(r * 24.0f - 12.0f + 60.0f);
        // Only a note-on on channel 1 is sent from here.
        processor->keyboardState.noteOn(1, note, velocity);
    }

    // Open edit boxes close after their 100 ms timer rather than at once.
    for (auto* knob : knobList)
        if (knob->editBox != nullptr)
            knob->editBox->startTimer(kEditBoxCloseMs);
}

bool PlaudixPluginWindow::isInterestedInFileDrag(const juce::StringArray& files)
{
    for (const auto& path : files)
        if (hasSampleExtension(path))
            return true;
    return false;
}

void PlaudixPluginWindow::fileDragEnter(const juce::StringArray&, int, int)
{
    dropZone.setVisible(true);
}

void PlaudixPluginWindow::fileDragMove(const juce::StringArray&, int, int)
{
    dropZone.setVisible(true);
}

void PlaudixPluginWindow::fileDragExit(const juce::StringArray&)
{
    dropZone.setVisible(false);
}

void PlaudixPluginWindow::filesDropped(const juce::StringArray& files, int, int)
{
    juce::String chosen;
    // The last matching file wins: for a.wav, b.txt, c.aif, c.aif is loaded.
    for (const auto& path : files)
        if (hasSampleExtension(path))
            chosen = path;

    if (chosen.isNotEmpty())
        loadCustomSampleFile(chosen);
    // The label is refreshed even when no file matched.
    updateCustomSampleLabel();
    dropZone.setVisible(false);
}

bool PlaudixPluginWindow::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // Outside the custom column the key is returned unhandled, so other handlers receive it.
    if (processor->renderColumn.load(std::memory_order_relaxed) != PlaudixProcessor::kColumnCustom)
        return false;

    // A key counts only while it is really held down.
    const bool right =
        key == juce::KeyPress::rightKey && juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::rightKey);
    const bool left =
        key == juce::KeyPress::leftKey && juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::leftKey);
    if (!right && !left)
        return false;
    // The key is consumed even when there is nothing to step through.
    if (customSampleFiles.isEmpty())
        return true;

    const int count = customSampleFiles.size();
    // Wraps both ways: with 5 files, right from index 4 gives 0 and left from 0 gives (0 + 5 − 1)
    // % 5 = 4.
    customSampleIndex = right ? (customSampleIndex + 1) % count : (customSampleIndex + count - 1) % count;

    const juce::String path = customSampleFiles[customSampleIndex];
    // A file gone since the folder was read triggers a fresh read and no load.
    if (path.isEmpty() || !juce::File(path).existsAsFile())
    {
        scanCustomSampleFolder();
        return true;
    }

    loadCustomSampleFile(path);
    updateCustomSampleLabel();
    // Starts the label's count, so the refresh timer hides it after kSampleLabelTicks ticks.
    sampleLabelCountdown = 1;
    customSampleLabel.setVisible(true);
    placeCustomSampleLabel();
    return true;
}

void PlaudixPluginWindow::loadCustomSampleFile(const juce::String& path)
{
    // The processor's one guarded read of the file decides and words the refusal: a refused file
    // is never parsed again here, however it arrived.
    const auto loaded = processor->setCustomSample(path);
    if (loaded.failed())
        showLoadFailed(*dialogs, loaded.getErrorMessage());
}

void PlaudixPluginWindow::scanCustomSampleFolder()
{
    // Cleared first, so a path that is not absolute or not a folder leaves an empty list.
    customSampleFiles.clear();
    const auto path = processor->getCustomSamplesFolder();
    const juce::File folder = juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
    if (!folder.isDirectory())
        return;
    // Only .wav files directly in the folder are taken; subfolders are not searched.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.wav"))
        customSampleFiles.add(file.getFullPathName());
    // Natural order puts "kick2" before "kick10".
    customSampleFiles.sortNatural();
}

void PlaudixPluginWindow::updateCustomSampleLabel()
{
    const auto path = processor->getCustomSamplePath();
    // A path that is not absolute, or a file no longer there, leaves the label empty.
    const bool exists = juce::File::isAbsolutePath(path) && juce::File(path).existsAsFile();
    customSampleLabel.setText(exists ? juce::File(path).getFileNameWithoutExtension() : juce::String(),
                              juce::dontSendNotification);
}
