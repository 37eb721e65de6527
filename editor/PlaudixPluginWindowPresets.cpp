#include "PlaudixPluginWindow.h"

#include "DataFolders.h"
#include "PlaudixProcessor.h"
#include "Trash.h"

// Presets: loading the one the preset box makes current, saving, and deleting into the trash.
namespace
{
// Offered for saving a preset that is not in place yet; presets whose path holds the marker ship
// with the plug-in and are never overwritten.
constexpr const char* kUserPresetFolder = "/User/";
constexpr const char* kReadOnlyMarker = "factory";
constexpr const char* kSaveChooserTitle = "Save Preset";
constexpr const char* kSaveFailedTitle = "Could not save preset";
constexpr const char* kDeleteTitle = "Delete Preset";
constexpr const char* kDeleteQuestion = "Are you sure you want to delete ";
constexpr const char* kDeleteFailed = "The preset could not be moved to the trash:\n";

// The preset files' extension, from the pattern the preset menu lists them by.
juce::String presetExtension()
{
    return juce::String(tavir::ComboboxSubmenu::presetWildcard).fromFirstOccurrenceOf("*", false, false);
}
} // namespace

void PlaudixPluginWindow::presetChosen()
{
    const auto path = topBar.getPresetBox().getCurrentPresetPath();
    if (path.isNotEmpty())
        processor->loadPresetFromFile(juce::File(path));
    // The knobs move at once, not on the next refresh.
    refreshKnobsFromParameters();
    updateCustomSampleLabel();
}

void PlaudixPluginWindow::savePresetAs()
{
    const juce::String current = topBar.getPresetBox().getCurrentPresetPath();
    const bool currentIsFile = juce::File::isAbsolutePath(current);
    const juce::String name = currentIsFile ? juce::File(current).getFileName() : current;
    const juce::String userFolder =
        tavir::getPresetsFolder(globalSettings).getFullPathName() + kUserPresetFolder;
    juce::File target(userFolder + name);
    if (!current.toLowerCase().contains(kReadOnlyMarker) && currentIsFile &&
        juce::File(current).existsAsFile())
        target = juce::File(current);
    else
        // A chooser offered a file in a folder that does not exist yet opens in the folder above
        // and proposes the missing folder's name as the file's.
        juce::File(userFolder).createDirectory();

    const int chooserFlags = juce::FileBrowserComponent::saveMode |
                             juce::FileBrowserComponent::canSelectFiles |
                             juce::FileBrowserComponent::warnAboutOverwriting;
    dialogs->launchChooser(fileChooser,
                           {kSaveChooserTitle, target, tavir::ComboboxSubmenu::presetWildcard, chooserFlags},
                           [this](const juce::FileChooser& chooser) { onSavePresetChosen(chooser); });
}

void PlaudixPluginWindow::onSavePresetChosen(const juce::FileChooser& chooser)
{
    savePresetTo(chooser.getResult());
}

void PlaudixPluginWindow::savePresetTo(juce::File target)
{
    if (target.getFullPathName().isEmpty())
        return;
    // A name typed without the extension would never show in the preset menu.
    if (!target.hasFileExtension(presetExtension()))
        target = target.getSiblingFile(target.getFileName() + presetExtension());

    const auto saved = processor->savePresetToFile(target);
    if (saved.failed())
    {
        dialogs->showMessage(juce::MessageBoxIconType::NoIcon, kSaveFailedTitle, saved.getErrorMessage());
        return;
    }
    topBar.getPresetBox().setPreset(target.getFullPathName(), false, true);
    processor->setPresetName(target.getFullPathName());
}

void PlaudixPluginWindow::deletePreset()
{
    const juce::String path = topBar.getPresetBox().getCurrentPresetPath();
    const juce::String name =
        juce::File::isAbsolutePath(path) ? juce::File(path).getFileNameWithoutExtension() : path;
    dialogs->askOkCancel(juce::MessageBoxIconType::QuestionIcon, kDeleteTitle, kDeleteQuestion + name + "?",
                         [this, path](bool confirmed) { onDeletePresetConfirmed(confirmed ? 1 : 0, path); });
}

void PlaudixPluginWindow::onDeletePresetConfirmed(int result, const juce::String& presetPath)
{
    // The answer is about the file the question named, whatever the preset box shows by now.
    if (result == 0)
        return;
    if (juce::File::isAbsolutePath(presetPath))
    {
        const auto moved = tavir::moveToTrash(juce::File(presetPath));
        if (moved.failed())
            dialogs->showMessage(juce::MessageBoxIconType::WarningIcon, kDeleteTitle,
                                 kDeleteFailed + moved.getErrorMessage());
    }
    // Whatever the move did, the menu is read from the folder again: it may have changed since the
    // menu was last built.
    topBar.getPresetBox().rebuildMenu(true);
}
