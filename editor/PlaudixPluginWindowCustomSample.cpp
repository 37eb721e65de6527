#include "PlaudixPluginWindow.h"

#include "PlaudixProcessor.h"

// The custom sample: chosen in the load button's chooser, dropped on the window, or stepped
// through the custom sample folder with the arrow keys. Whichever way a file comes, the processor
// decides whether it loads and says why not.
namespace
{
const char* const kChooserTitle = "Load external WAV file";

bool hasSampleExtension(const juce::String& path)
{
    return path.endsWithIgnoreCase(".wav") || path.endsWithIgnoreCase(".aiff") ||
           path.endsWithIgnoreCase(".aif");
}
} // namespace

void PlaudixPluginWindow::chooseCustomSample()
{
    const auto currentPath = processor->getCustomSamplePath();
    const juce::File current =
        juce::File::isAbsolutePath(currentPath) ? juce::File(currentPath) : juce::File();
    const auto start = current.existsAsFile() ? current : globalSettings.getSamplesFolder();
    const auto chooserFlags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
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
}

void PlaudixPluginWindow::loadCustomSampleFile(const juce::String& path)
{
    // The processor's one guarded read of the file decides and words the refusal: a refused file
    // is never parsed again here, however it arrived.
    const auto loaded = processor->setCustomSample(path);
    if (loaded.failed())
        dialogs->showMessage(juce::MessageBoxIconType::WarningIcon, PlaudixProcessor::kSampleLoadFailedTitle,
                             PlaudixProcessor::kSampleLoadFailedHeading + loaded.getErrorMessage());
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
    for (const auto& path : files)
        if (hasSampleExtension(path))
            chosen = path;

    if (chosen.isNotEmpty())
        loadCustomSampleFile(chosen);
    updateCustomSampleLabel();
    dropZone.setVisible(false);
}

bool PlaudixPluginWindow::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (processor->renderColumn.load(std::memory_order_relaxed) != PlaudixProcessor::kColumnCustom)
        return false;

    const bool right =
        key == juce::KeyPress::rightKey && juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::rightKey);
    const bool left =
        key == juce::KeyPress::leftKey && juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::leftKey);
    if (!right && !left)
        return false;

    const auto path = customSample.step(right ? 1 : -1);
    if (customSample.getFiles().isEmpty())
        return true;
    // A file that has vanished since the folder was read: read it again, load nothing.
    if (path.isEmpty() || !juce::File(path).existsAsFile())
    {
        scanCustomSampleFolder();
        return true;
    }

    loadCustomSampleFile(path);
    updateCustomSampleLabel();
    customSample.showSampleNameBriefly();
    return true;
}

void PlaudixPluginWindow::scanCustomSampleFolder()
{
    customSample.scanFolder(processor->getCustomSamplesFolder());
}

void PlaudixPluginWindow::updateCustomSampleLabel()
{
    customSampleLabelVersion = processor->customSampleVersion.load(std::memory_order_relaxed);
    customSample.showSampleName(processor->getCustomSamplePath());
}
