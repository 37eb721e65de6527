/*
 * Builds the options popup afresh before every showing, reading the processor's flags and the
 * maker-wide settings file so each tick shows the current state, and binds every item to a window
 * method. Note options change the processor through its setters and then pass only their own key
 * to saveGlobalSettings. Maker-wide switches reload the maker settings file before writing one key
 * and saving, so values stored elsewhere in the meantime are picked up first. The folder and
 * export choosers run asynchronously through dialogs and finish in callbacks. Image adjustments
 * store a value and call updateGraphics, which covers the window with the loading overlay until
 * the shared images have been decoded again.
 */
#include "PlaudixPluginWindow.h"

#include "EmbeddedResources.h"
#include "MakerLinks.h"
#include "PlaudixProcessor.h"
#include "SettingsKeys.h"

// The options menu, built anew before every showing from the processor and the settings files,
// and its items' actions: note options, the custom sample folder, WAV export, the maker-wide
// switches, the interface images' adjustment and the window size.
namespace
{
namespace Keys = tavir::SettingsKeys;

// Tick interval, in milliseconds, of the loading overlay's timer while updateGraphics waits for
// the images to reload.
constexpr int kLoadingDotsIntervalMs = 350;
constexpr int kAboutClickLimit = 1;

constexpr const char* kExportChooserTitle = "Export WAV File";
constexpr const char* kExportPattern = "*.wav";
constexpr const char* kExportFailedTitle = "Export failed";
constexpr const char* kExportBusyMessage = "An export is still running. Try again once it has finished.";
// The full path of the file that failed is appended to this text, so it ends without a full stop.
constexpr const char* kExportNotWrittenMessage = "The clap could not be written to ";
constexpr const char* kFolderChooserTitle = "Set Custom Sample Folder";

// Every export failure, whether the export is busy or the file was not written, uses the same
// warning icon and title.
void reportExportFailure(tavir::DialogHost& dialogs, const juce::String& message)
{
    dialogs.showMessage(juce::MessageBoxIconType::WarningIcon, kExportFailedTitle, message);
}

// One item of the brightness or contrast submenu: the label shown, and the value stored in the
// processor when the item is picked.
struct AdjustmentStep
{
    const char* label;
    float value;
};

// Thirteen steps from -0.3 to +0.3 in steps of 0.05; the middle step, 0, is also the value that
// resetBrightnessContrast writes.
constexpr AdjustmentStep kAdjustmentSteps[] = {
    {"-30%", -0.3f}, {"-25%", -0.25f}, {"-20%", -0.2f}, {"-15%", -0.15f}, {"-10%", -0.1f},
    {"-5%", -0.05f}, {"0%", 0.0f},     {"+5%", 0.05f},  {"+10%", 0.1f},   {"+15%", 0.15f},
    {"+20%", 0.2f},  {"+25%", 0.25f},  {"+30%", 0.3f},
};

// One item of the window size menu: the label, the scale applied when it is picked, and the test
// that decides whether its tick shows.
struct WindowSize
{
    const char* label;
    double scale;
    // Whether a stored scale counts as this size: scales set by dragging the corner fall between.
    bool (*holds)(double scale);
};

// The ranges join end to end from 0.5 to 2.0, so a dragged scale ticks exactly one size: 0.9 ticks
// Small, 1.005 ticks Standard and 1.6 ticks Big. A stored scale below 0.5 or above 2.0 ticks none.
constexpr WindowSize kWindowSizes[] = {
    {"Small", 0.75, [](double s) { return s >= 0.5 && s < 0.99; }},
    {"Standard", 1.0, [](double s) { return s >= 0.99 && s <= 1.01; }},
    {"Big", 1.25, [](double s) { return s > 1.01 && s <= 2.0; }},
};
} // namespace

// The menu is rebuilt before it is handed to the top bar, so the ticks reflect changes made since
// the last showing.
void PlaudixPluginWindow::showOptionsMenu()
{
    initMorePopupMenu();
    topBar.showOptionsMenu(morePopupMenu);
}

void PlaudixPluginWindow::initMorePopupMenu()
{
    using juce::translate;
    // Items are appended below, so the previous build has to be removed first or every showing
    // would double the menu.
    morePopupMenu.clear();

    // The black fill in the icon is swapped for the label text colour so it matches the menu text.
    // If the data cannot be parsed, the pointer stays null and the Settings submenu is added
    // without an icon.
    auto settingsIcon = juce::Drawable::createFromImageData(
        EmbeddedResources::settings_svg, static_cast<size_t>(EmbeddedResources::settings_svgSize));
    if (settingsIcon != nullptr)
        settingsIcon->replaceColour(juce::Colours::black, findColour(juce::Label::textColourId));

    // Read once, so the velocity state and the curve ticks all come from the same values.
    const bool velocityOn = processor->velocity;
    const int curve = processor->dynamicCurve;
    juce::PopupMenu velocityMenu;
    // The label names the current state, and picking the item flips it.
    velocityMenu.addItem(translate(velocityOn ? "Enabled" : "Disabled"), true, velocityOn,
                         [this] { toggleVelocity(); });
    velocityMenu.addSeparator();
    // Curve codes as stored in the processor: 2 is Soft, 0 is Linear and 1 is Hard. While velocity
    // is off, the three items are greyed out but the current curve still shows its tick.
    velocityMenu.addItem(translate("Soft"), velocityOn, curve == 2, [this] { setVelocityCurve(2); });
    velocityMenu.addItem(translate("Linear"), velocityOn, curve == 0, [this] { setVelocityCurve(0); });
    velocityMenu.addItem(translate("Hard"), velocityOn, curve == 1, [this] { setVelocityCurve(1); });

    juce::PopupMenu settingsMenu;
    settingsMenu.addItem(translate("Use as Global Settings"), true, processor->useGlobalSettings,
                         [this] { toggleUseGlobalSettings(); });
    settingsMenu.addSeparator();
    settingsMenu.addSubMenu(translate("Velocity"), velocityMenu, true);
    settingsMenu.addItem(translate("Tuned"), true, processor->tuned, [this] { toggleTuned(); });
    settingsMenu.addItem(translate("One Shot"), true, processor->oneShot, [this] { toggleOneShot(); });
    settingsMenu.addItem(translate("Soft Clip"), true, processor->limiter, [this] { toggleSoftClip(); });
    settingsMenu.addItem(translate("Round Robin"), true, processor->roundRobin,
                         [this] { toggleRoundRobin(); });

    juce::PopupMenu customSamplesMenu;
    // Acts on the processor directly; nothing is written to the settings file.
    customSamplesMenu.addItem(translate("Unload Custom Sample"), [this] { processor->clearCustomSample(); });
    customSamplesMenu.addSeparator();
    customSamplesMenu.addItem(translate("Open Custom Sample Folder"), [this] { revealCustomSampleFolder(); });
    customSamplesMenu.addItem(translate("Set Custom Sample Folder"), [this] { chooseCustomSampleFolder(); });

    juce::PopupMenu clipboardMenu;
    clipboardMenu.addItem(translate("Copy to Clipboard"), [this] { processor->copyPresetToClipboard(); });
    clipboardMenu.addItem(translate("Paste from Clipboard"),
                          [this] { processor->pastePresetFromClipboard(); });

    // Builds one steps submenu. The chooser is copied into each item's action because the actions
    // run after this call has returned.
    const auto stepsMenu = [](float current, const std::function<void(float)>& choose)
    {
        juce::PopupMenu steps;
        for (const auto& step : kAdjustmentSteps)
        {
            const float value = step.value;
            // Exact on purpose: a stored value between two steps ticks neither.
            steps.addItem(translate(step.label), true, current == value, [choose, value] { choose(value); });
        }
        return steps;
    };
    juce::PopupMenu adjustmentsMenu;
    // Brightness and contrast share the step list; only the current value and the setter differ.
    adjustmentsMenu.addSubMenu(translate("Brightness"),
                               stepsMenu(processor->brightness, [this](float v) { setBrightness(v); }), true);
    adjustmentsMenu.addSubMenu(translate("Contrast"),
                               stepsMenu(processor->contrast, [this](float v) { setContrast(v); }), true);
    adjustmentsMenu.addSeparator();
    adjustmentsMenu.addItem(translate("Reset"), [this] { resetBrightnessContrast(); });

    juce::PopupMenu windowSizeMenu;
    // Each item captures its size by value, so the action still holds the scale once the menu has
    // been built.
    for (const auto& size : kWindowSizes)
        windowSizeMenu.addItem(translate(size.label), true, size.holds(processor->windowScale),
                               [this, size]
                               {
                                   // The editor's pixel size for the chosen scale comes from
                                   // WindowLayout and is passed on together with the scale.
                                   const auto editorSize = WindowLayout::editorSizeAt(size.scale);
                                   setWindowScale(size.scale, editorSize.x, editorSize.y);
                               });

    // The icon's ownership passes to the menu, which is why it is moved.
    morePopupMenu.addSubMenu(translate("Settings"), settingsMenu, true, std::move(settingsIcon));
    morePopupMenu.addSeparator();
    morePopupMenu.addSubMenu(translate("Custom Samples"), customSamplesMenu, true);
    morePopupMenu.addSeparator();
    morePopupMenu.addItem(translate("Export WAV File"), [this] { exportWavFile(); });
    morePopupMenu.addSeparator();
    morePopupMenu.addSubMenu(translate("Copy/Paste Preset"), clipboardMenu, true);
    morePopupMenu.addSeparator();

    // Reloaded from disk, so the tick shows what was last saved. When the key is missing, the feed
    // counts as on.
    globalSettings.loadMakerSettings(true);
    const bool feedOn = globalSettings.getMakerBool(Keys::newsFeedEnabled, true);
    // The state shown is captured at build time; toggleNewsFeed writes its opposite.
    morePopupMenu.addItem(translate("Notifications"), true, feedOn,
                          [this, feedOn] { toggleNewsFeed(feedOn); });
    morePopupMenu.addItem(translate("Mouse: Left-Handed"), true, processor->leftHandedMouse,
                          [this] { toggleLeftHandedMouse(); });
    morePopupMenu.addSeparator();

    // Another instance may have switched it since this one loaded its settings.
    processor->accelerateGui = globalSettings.getMakerBool(Keys::accelerateGui, false);
    morePopupMenu.addItem(translate("GPU Acceleration"), true, processor->accelerateGui,
                          [this] { toggleGpuAcceleration(); });
    morePopupMenu.addSubMenu(translate("Image Adjustments"), adjustmentsMenu, true);
    morePopupMenu.addSubMenu(translate("Window Size"), windowSizeMenu, true);
    morePopupMenu.addSeparator();
    // The link opener does not need the window, so nothing is captured.
    morePopupMenu.addItem(translate("Visit Website"), [] { openLink(MakerLinks::kWebSite); });
    morePopupMenu.addItem(translate("About"), [this] { aboutWindow.showWindow(kAboutClickLimit); });
}

//==================================================================================================
// Note options

void PlaudixPluginWindow::toggleUseGlobalSettings()
{
    // Flipped first, because both branches below depend on the new value.
    processor->useGlobalSettings = !processor->useGlobalSettings;
    // Switched on, this instance's note options become the ones every instance starts with;
    // switched off, only the switch itself is stored.
    if (processor->useGlobalSettings)
        processor->saveGlobalSettings({Keys::useGlobalSettings, Keys::tuned, Keys::velocity, Keys::dynamic,
                                       Keys::oneShot, Keys::roundRobin});
    else
        processor->saveGlobalSettings({Keys::useGlobalSettings});
    // Only the note options: a full settings load would decode the interface images again here,
    // on the message thread.
    if (processor->useGlobalSettings)
        processor->applyGlobalNoteOptions();
}

// Each note option goes through the processor's setter, then passes only its own key to
// saveGlobalSettings.
void PlaudixPluginWindow::toggleVelocity()
{
    processor->setVelocity(!processor->velocity);
    processor->saveGlobalSettings({Keys::velocity});
}

// The curve code is one of the three that the velocity submenu offers.
void PlaudixPluginWindow::setVelocityCurve(int curve)
{
    processor->setDynamicCurve(curve);
    processor->saveGlobalSettings({Keys::dynamic});
}

void PlaudixPluginWindow::toggleTuned()
{
    processor->setTuned(!processor->tuned);
    processor->saveGlobalSettings({Keys::tuned});
}

void PlaudixPluginWindow::toggleOneShot()
{
    processor->setOneShot(!processor->oneShot);
    processor->saveGlobalSettings({Keys::oneShot});
}

void PlaudixPluginWindow::toggleSoftClip()
{
    // The soft clipper travels with the preset and the host state; the settings file has no key for
    // it, so there is nothing to save here.
    processor->limiter = !processor->limiter;
}

// Follows the same pattern as the other note options: setter first, then its single key.
void PlaudixPluginWindow::toggleRoundRobin()
{
    processor->setRoundRobin(!processor->roundRobin);
    processor->saveGlobalSettings({Keys::roundRobin});
}

//==================================================================================================
// Custom sample folder

void PlaudixPluginWindow::revealCustomSampleFolder()
{
    // A folder that is gone shows nothing; the folder chooser is where to set a new one.
    const auto folder = processor->getCustomSamplesFolder();
    // An empty or relative stored path opens nothing, and the launcher's result is ignored.
    if (juce::File::isAbsolutePath(folder))
        (void)tavir::DesktopLauncher::openFolder(juce::File(folder));
}

// The chooser opens on the stored folder when it is an absolute path, and otherwise on a default
// File. The choice arrives later in onCustomSampleFolderChosen.
void PlaudixPluginWindow::chooseCustomSampleFolder()
{
    const auto folder = processor->getCustomSamplesFolder();
    const juce::File start = juce::File::isAbsolutePath(folder) ? juce::File(folder) : juce::File();
    dialogs->launchChooser(
        fileChooser,
        {kFolderChooserTitle, start, juce::String(),
         juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories},
        [this](const juce::FileChooser& chooser) { onCustomSampleFolderChosen(chooser); });
}

// An empty result means the chooser was dismissed, so nothing is stored. Otherwise the folder is
// set, its key saved and the folder scanned, so the sample list matches the new folder.
void PlaudixPluginWindow::onCustomSampleFolderChosen(const juce::FileChooser& chooser)
{
    const auto folder = chooser.getResult();
    if (folder.getFullPathName().isEmpty())
        return;
    processor->setCustomSamplesFolder(folder.getFullPathName());
    processor->saveGlobalSettings({Keys::customSamplesFolder});
    scanCustomSampleFolder();
}

//==================================================================================================
// WAV export

void PlaudixPluginWindow::exportWavFile()
{
    // The processor proposes the file name, and the chooser asks before overwriting an existing
    // file.
    dialogs->launchChooser(fileChooser,
                           {kExportChooserTitle, processor->defaultExportFile(), kExportPattern,
                            juce::FileBrowserComponent::saveMode |
                                juce::FileBrowserComponent::canSelectFiles |
                                juce::FileBrowserComponent::warnAboutOverwriting},
                           [this](const juce::FileChooser& chooser) { onExportFileChosen(chooser); });
}

// Runs when the chooser closes; an empty path means it was cancelled.
void PlaudixPluginWindow::onExportFileChosen(const juce::FileChooser& chooser)
{
    auto target = chooser.getResult();
    if (target.getFullPathName().isEmpty())
        return;
    // A name typed without the extension would give a WAV file that nothing recognises as one.
    if (!target.hasFileExtension(PlaudixProcessor::kExportFileSuffix))
        target = target.getSiblingFile(target.getFileName() + PlaudixProcessor::kExportFileSuffix);

    // The report comes back on the message thread; the window may be gone by then, and the
    // processor then shows it where its dialogs open now, to close with them. An instance removed
    // meanwhile reports nothing.
    const bool started = processor->startExport(
        target,
        [safeThis = juce::Component::SafePointer<PlaudixPluginWindow>(this),
         owner = juce::WeakReference<PlaudixProcessor>(processor)](const juce::File& written, bool ok)
        {
            // A successful export reports nothing.
            if (ok)
                return;
            const juce::String message = kExportNotWrittenMessage + written.getFullPathName();
            // The window is used when it still exists; otherwise the processor, if it still
            // exists, shows the report through its own dialogs.
            if (safeThis != nullptr)
                reportExportFailure(*safeThis->dialogs, message);
            else if (auto* stillThere = owner.get())
                stillThere->withDialogs([&message](tavir::DialogHost& processorDialogs)
                                        { reportExportFailure(processorDialogs, message); });
        });
    // A false result means an export is already running, so nothing was started and no callback
    // will arrive.
    if (!started)
        reportExportFailure(*dialogs, kExportBusyMessage);
}

//==================================================================================================
// Maker-wide switches

void PlaudixPluginWindow::toggleNewsFeed(bool tickShown)
{
    // tickShown is the state the menu showed, so an item that showed a tick writes 0 and switches
    // the feed off. The file is reloaded just before the write.
    globalSettings.loadMakerSettings(true);
    globalSettings.setMakerInt(Keys::newsFeedEnabled, tickShown ? 0 : 1, false);
    globalSettings.saveMakerSettings();
}

void PlaudixPluginWindow::toggleLeftHandedMouse()
{
    // Flips the processor's flag, stores it in the maker settings, then pushes it to every knob,
    // every parameter button and the custom sample control so it takes effect at once.
    globalSettings.loadMakerSettings(true);
    processor->leftHandedMouse = !processor->leftHandedMouse;
    globalSettings.setMakerInt(Keys::leftHandedMouse, processor->leftHandedMouse ? 1 : 0, false);
    globalSettings.saveMakerSettings();

    for (auto* knob : knobList)
        knob->setLeftHanded(processor->leftHandedMouse);
    for (auto* button : parameterButtons())
        button->setLeftHanded(processor->leftHandedMouse);
    customSample.setLeftHanded(processor->leftHandedMouse);
}

// The flag was refreshed from the file when the menu was built, so flipping it here starts from
// the value that is on disk. Turning it on attaches the OpenGL context to the top-level component;
// turning it off detaches it.
void PlaudixPluginWindow::toggleGpuAcceleration()
{
    processor->accelerateGui = !processor->accelerateGui;
    globalSettings.loadMakerSettings(true);
    globalSettings.setMakerInt(Keys::accelerateGui, processor->accelerateGui ? 1 : 0, false);
    globalSettings.saveMakerSettings();

    if (processor->accelerateGui)
        openGLContext.attachTo(*getTopLevelComponent());
    else
        openGLContext.detach();
}

//==================================================================================================
// Interface images and window size

void PlaudixPluginWindow::setBrightness(float value)
{
    // Each adjustment stores its value, saves its key and then redecodes the interface images with
    // it.
    processor->brightness = value;
    processor->saveGlobalSettings({Keys::brightness});
    updateGraphics();
}

void PlaudixPluginWindow::setContrast(float value)
{
    processor->contrast = value;
    processor->saveGlobalSettings({Keys::contrast});
    updateGraphics();
}

// Both values go back to 0, the middle step, so that step is ticked in both submenus afterwards.
void PlaudixPluginWindow::resetBrightnessContrast()
{
    processor->brightness = 0.0f;
    processor->contrast = 0.0f;
    processor->saveGlobalSettings({Keys::brightness, Keys::contrast});
    updateGraphics();
}

// If resizeEditor is not set, only the scale is stored and saved, and the window keeps its size.
void PlaudixPluginWindow::setWindowScale(double scale, int width, int height)
{
    processor->windowScale = scale;
    if (resizeEditor)
        resizeEditor(width, height);
    processor->saveWindowScale();
}

// Without shared data there are no images to reload, so nothing happens and no overlay shows.
// Otherwise the overlay animates until the reload's callback runs.
void PlaudixPluginWindow::updateGraphics()
{
    auto shared = processor->sharedData;
    if (shared == nullptr)
        return;
    loadingOverlay.setVisible(true);
    loadingOverlay.startTimer(kLoadingDotsIntervalMs);
    // The window may close before the reload finishes; the SafePointer then becomes null and the
    // callback does nothing.
    juce::Component::SafePointer<PlaudixPluginWindow> safeThis(this);
    shared->reload(processor->brightness, processor->contrast,
                   shared->lockedOnMessageThread(
                       [safeThis]
                       {
                           if (safeThis == nullptr)
                               return;
                           // initTopBar empties knobList and parameterButtonList and puts back
                           // only the bypass button, then initUI lays out the rest from the new
                           // images.
                           safeThis->initTopBar();
                           safeThis->initUI();
                           safeThis->loadingOverlay.stopTimer();
                           safeThis->loadingOverlay.setVisible(false);
                       }),
                   this);
}
