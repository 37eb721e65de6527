/*
 * Builds the strip along the top of the window and handles what its buttons do. loadTopBarImages
 * decodes the off/on button images into topBarImages, which initTopBar then reads. initTopBar lays
 * out the background, logo, name label, preset box and its buttons, the bell with its count badge,
 * the options button and bypass, wiring each to a window method. Because initTopBar empties
 * knobList and parameterButtonList and registers only bypass, it runs before the other controls
 * are added, and it can run again after the images reload. The rest covers preset saving and
 * deleting, the randomiser, which restores stale lock marks before it rolls, and the notification
 * panel.
 */
#include "PlaudixPluginWindow.h"

#include "DataFolders.h"
#include "DesktopLauncher.h"
#include "EmbeddedResources.h"
#include "NotificationList.h"
#include "PlaudixProcessor.h"
#include "SettingsKeys.h"
#include "Trash.h"

#include <cmath>

namespace
{
// Colours are written as ARGB hex. This one is shared by the logo and the plug-in name label.
constexpr juce::uint32 kLogoColour = 0xFFD2D2D2;
// Replaces the black parts of each link icon in the links menu.
constexpr juce::uint32 kLinkIconColour = 0xFF202020;
// The next three colours style both rounded boxes behind the preset controls and the utility
// buttons.
constexpr juce::uint32 kBoxFill = 0xFF232323;
constexpr juce::uint32 kBoxInnerOutline = 0xFF0A0A0B;
constexpr juce::uint32 kBoxOuterOutline = 0xFF333535;
// Applied to the outer outline colour only.
constexpr float kBoxOuterOutlineAlpha = 0.7f;
// Item height, in pixels, of the links menu.
constexpr int kLinksMenuItemHeight = 24;

// Offered for saving a preset that is not in place yet; presets whose path holds the marker ship
// with the plug-in and are never overwritten.
constexpr const char* kUserPresetFolder = "/User/";
// Compared against the lowercased path, so any capitalisation of the marker counts.
constexpr const char* kReadOnlyMarker = "factory";
// The chooser filters by the pattern; the extension is appended to names typed without it.
constexpr const char* kPresetPattern = "*.mvp";
constexpr const char* kPresetExtension = ".mvp";
constexpr const char* kSaveChooserTitle = "Save Preset";
constexpr const char* kSaveFailedTitle = "Could not save preset";
constexpr const char* kDeleteTitle = "Delete Preset";
constexpr const char* kDeleteQuestion = "Are you sure you want to delete ";
constexpr const char* kDeleteFailed = "The preset could not be moved to the trash:\n";

// Text for the panel's fixed entries, which stand in when the feed is off or has nothing to show.
constexpr const char* kFeedOffTitle = "Notifications disabled";
// Names the options item that switches the feed, as the user finds it there.
constexpr const char* kFeedOffMessage = "Turn Notifications on in the options menu to see our news";
constexpr const char* kNoNewsTitle = "No news today";
constexpr const char* kNoNewsMessage = "There are no new notifications for Plaudix today.";
// The window's own entries carry the neutral status icon, not the feed's news or update icons.
constexpr const char* kFixedEntryTag = tavir::NotificationList::NotificationEntry::statusIconWord;

// One item of the links menu: its text, the SVG bytes and their size for the icon, and the address
// opened when it is picked.
struct LinkItem
{
    const char* text;
    const char* svgData;
    int svgSize;
    const char* address;
};

// Menu order follows this array, and only the first item is followed by a separator.
const LinkItem kLinks[] = {
    {"www.morvantile.com", EmbeddedResources::morvantilelogo_svg, EmbeddedResources::morvantilelogo_svgSize,
     "https://www.morvantile.com"},
    {"Join our Discord server", EmbeddedResources::discord_svg, EmbeddedResources::discord_svgSize,
     "https://discord.gg/morvantile"},
    {"Follow us on Instagram", EmbeddedResources::instagram_svg, EmbeddedResources::instagram_svgSize,
     "https://www.instagram.com/morvantile"},
    {"Follow us on Bluesky", EmbeddedResources::twitter_svg, EmbeddedResources::twitter_svgSize,
     "https://bsky.app/profile/morvantile.com"},
    {"Follow us on Facebook", EmbeddedResources::facebook_svg, EmbeddedResources::facebook_svgSize,
     "https://www.facebook.com/morvantile"},
    {"Watch us on Youtube", EmbeddedResources::youtube_svg, EmbeddedResources::youtube_svgSize,
     "https://www.youtube.com/@morvantile"},
};

// On data that cannot be read, juce returns an invalid Image, which the button then receives.
juce::Image decode(const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}

// Returns null when the data is not a usable image; otherwise black is recoloured to the given
// colour.
std::unique_ptr<juce::Drawable> makeDrawable(const char* data, int size, juce::Colour replacementForBlack)
{
    auto drawable = juce::Drawable::createFromImageData(data, static_cast<size_t>(size));
    if (drawable != nullptr)
        drawable->replaceColour(juce::Colours::black, replacementForBlack);
    return drawable;
}

// Images in off/on pairs, in the order the top-bar buttons use them.
enum TopBarImage
{
    // setUpButton uses a slot and the slot after it, so each off image must come right before its
    // on image.
    prevOff,
    prevOn,
    nextOff,
    nextOn,
    saveOff,
    saveOn,
    deleteOff,
    deleteOn,
    randomOff,
    randomOn,
    bellOff,
    bellOn,
    moreOff,
    moreOn,
    // The bypass pair is passed by name in initTopBar rather than as a pair index.
    bypassNormal,
    bypassDown
};
} // namespace

// initTopBar reads these slots, so this must run before it.
void PlaudixPluginWindow::loadTopBarImages()
{
    namespace R = EmbeddedResources;
    topBarImages[prevOff] = decode(R::prev_off_2x_png, R::prev_off_2x_pngSize);
    topBarImages[prevOn] = decode(R::prev_on_2x_png, R::prev_on_2x_pngSize);
    topBarImages[nextOff] = decode(R::next_off_2x_png, R::next_off_2x_pngSize);
    topBarImages[nextOn] = decode(R::next_on_2x_png, R::next_on_2x_pngSize);
    topBarImages[saveOff] = decode(R::save_off_2x_png, R::save_off_2x_pngSize);
    topBarImages[saveOn] = decode(R::save_on_2x_png, R::save_on_2x_pngSize);
    topBarImages[deleteOff] = decode(R::delete_off_2x_png, R::delete_off_2x_pngSize);
    topBarImages[deleteOn] = decode(R::delete_on_2x_png, R::delete_on_2x_pngSize);
    topBarImages[randomOff] = decode(R::random_off_2x_png, R::random_off_2x_pngSize);
    topBarImages[randomOn] = decode(R::random_on_2x_png, R::random_on_2x_pngSize);
    topBarImages[bellOff] = decode(R::bell_off_2x_png, R::bell_off_2x_pngSize);
    topBarImages[bellOn] = decode(R::bell_on_2x_png, R::bell_on_2x_pngSize);
    topBarImages[moreOff] = decode(R::more_off_2x_png, R::more_off_2x_pngSize);
    topBarImages[moreOn] = decode(R::more_on_2x_png, R::more_on_2x_pngSize);
    // With "Bypass" off, the plug-in runs and the button shows its lit image.
    topBarImages[bypassNormal] = decode(R::bypass_on_2x_png, R::bypass_on_2x_pngSize);
    topBarImages[bypassDown] = decode(R::bypass_off_2x_png, R::bypass_off_2x_pngSize);
}

void PlaudixPluginWindow::initTopBar()
{
    // The lists are emptied because initTopBar runs again after every image reload; without this
    // they would collect stale or duplicate entries.
    knobList.clearQuick();
    knobList.minimiseStorageOverheads();
    parameterButtonList.clearQuick();
    parameterButtonList.minimiseStorageOverheads();

    // Covers the whole window and lets clicks through to the window beneath.
    addAndMakeVisible(backgroundImage);
    backgroundImage.setImage(processor->sharedData->getImages().background);
    backgroundImage.setBounds(0, 0, getWidth(), getHeight());
    backgroundImage.setInterceptsMouseClicks(false, false);

    // The logo is fitted into a 35 by 35 square at (5, 6). If the SVG fails to parse, it is simply
    // not shown.
    logoDrawable = makeDrawable(EmbeddedResources::morvantilelogo_svg,
                                EmbeddedResources::morvantilelogo_svgSize, juce::Colour(kLogoColour));
    if (logoDrawable != nullptr)
    {
        addAndMakeVisible(*logoDrawable);
        logoDrawable->setTransformToFit({5.0f, 6.0f, 35.0f, 35.0f}, juce::RectanglePlacement::centred);
        logoDrawable->setInterceptsMouseClicks(false, false);
    }

    addAndMakeVisible(pluginNameLabel);
    pluginNameLabel.setName("pluginName");
    pluginNameLabel.setBounds(39, 1, 160, 46);
    pluginNameLabel.setJustificationType(juce::Justification::left);
    pluginNameLabel.setInterceptsMouseClicks(false, false);
    // The processor's display name is shown in capitals.
    pluginNameLabel.setText(processor->displayName.toUpperCase(), juce::dontSendNotification);
    pluginNameLabel.setColour(juce::Label::textColourId, juce::Colour(kLogoColour));

    // An invisible button 230 wide across the logo and the name, so a click anywhere on them opens
    // the links menu.
    addAndMakeVisible(logoButton);
    logoButton.setBounds(0, 0, 230, 46);
    logoButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    logoButton.onClick = [this] { showLinksMenu(); };

    // Both top boxes share the fill and outlines; the outer outline is drawn at 70 percent alpha.
    const auto styleBox = [this](tavir::TavirTopBox& box, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible(box);
        box.setBounds(bounds);
        box.fillColour = juce::Colour(kBoxFill);
        box.innerOutlineColour = juce::Colour(kBoxInnerOutline);
        box.outerOutlineColour = juce::Colour(kBoxOuterOutline).withAlpha(kBoxOuterOutlineAlpha);
        box.repaint();
    };
    styleBox(presetBarBox, {219, 9, 295, 29});

    // The pair argument is the off image's slot, and pair + 1 is the on image. The window is
    // removed as a listener before setup is given it again, so a repeat call does not register it
    // twice.
    const auto setUpButton = [this](tavir::TavirButton& button, int pair, int x, int y, const char* title,
                                    std::function<void()> onClick)
    {
        addAndMakeVisible(button);
        button.removeListener(this);
        button.setup(topBarImages[static_cast<size_t>(pair)], topBarImages[static_cast<size_t>(pair + 1)], x,
                     y, this);
        button.halveBounds();
        button.setTitle(title);
        button.onClick = std::move(onClick);
    };

    // Previous and next are stacked at x 221, at y 10 and y 24.
    setUpButton(prevPresetButton, prevOff, 221, 10, "Prev Preset", [this] { presetBox.previousPreset(); });
    setUpButton(nextPresetButton, nextOff, 221, 24, "Next Preset", [this] { presetBox.nextPreset(); });

    addAndMakeVisible(presetBox);
    // The box starts at the right edge of the next button.
    presetBox.setBounds(nextPresetButton.getRight(), 10, 175, 25);
    presetBox.setTitle("Preset Box");
    presetBox.removeChangeListener(this);
    // Removed first so that rebuilding the top bar does not add the window as a listener twice.
    presetBox.addChangeListener(this);
    presetBox.setPreset(processor->getPresetName(), false, false);
    presetBox.setMenuLookAndFeel(processor->lookAndFeel.get());

    // Save, delete and random follow 32 pixels apart, starting one pixel right of the preset box:
    // with the box ending at 400, they sit at 401, 433 and 465.
    const int sx = presetBox.getRight() + 1;
    setUpButton(savePresetButton, saveOff, sx, 10, "Save Preset", [this] { savePresetAs(); });
    setUpButton(deletePresetButton, deleteOff, sx + 32, 10, "Delete Preset", [this] { deletePreset(); });
    setUpButton(randomizeButton, randomOff, sx + 64, 10, "Randomizer", [this] { randomizeParameters(); });

    styleBox(utilityBarBox, {522, 9, 92, 29});

    setUpButton(notificationsButton, bellOff, 527, 13, "Notifications", [this] { openNotifications(); });
    notificationsButton.setClickingTogglesState(true);

    addAndMakeVisible(notificationAmount);
    const auto bell = notificationsButton.getBounds();
    // The badge sits to the upper right of the bell. The count is only ever 0 or 1, depending on
    // whether an update is pending.
    notificationAmount.setBounds(bell.getX() + 12, bell.getY() - 3, 10, 20);
    notificationAmount.count = processor->notifications.hasUpdate() ? 1 : 0;
    // Resizes the badge to 11 by 16 while keeping the position set above.
    notificationAmount.setSize(11, 16);
    notificationAmount.repaint();
    // The notification panel opens from a point just inside the bell.
    notificationWindow.setAnchor(bell.getX() + 19, bell.getY() + 3);

    setUpButton(optionsButton, moreOff, 557, 13, "Options", [this] { showOptionsMenu(); });

    // Bypass joins parameterButtonList after it was emptied above. Its lock is fixed on,
    // lockEnabled is turned off and the padlock is hidden.
    parameterButtonList.add(&bypassButton);
    addAndMakeVisible(bypassButton);
    bypassButton.removeListener(this);
    // The lit image is used while bypass is off, as loadTopBarImages arranges.
    bypassButton.setupWithParameter(processor->bypassParam, topBarImages[bypassNormal],
                                    topBarImages[bypassDown], 587, 13);
    bypassButton.addListeners(this, nullptr);
    bypassButton.lockEnabled = false;
    bypassButton.locked = true;
    bypassButton.lockOverlay.setVisible(false);
    bypassButton.halveBounds();

    fillLinksMenu();
}

// Cleared first because each initTopBar refills it. With the six links this gives the first item,
// a separator, then the other five.
void PlaudixPluginWindow::fillLinksMenu()
{
    linksPopupMenu.clear();
    bool first = true;
    for (const auto& link : kLinks)
    {
        juce::PopupMenu::Item item(link.text);
        item.image = makeDrawable(link.svgData, link.svgSize, juce::Colour(kLinkIconColour));
        // Copied into a String owned by the action, because the action runs after the loop has
        // finished.
        const juce::String address(link.address);
        item.action = [address] { openLink(address); };
        linksPopupMenu.addItem(std::move(item));
        if (first)
            linksPopupMenu.addSeparator();
        first = false;
    }
}

// The launcher's result is deliberately ignored.
void PlaudixPluginWindow::openLink(const juce::String& address)
{
    // A browser that cannot be started is not worth a message box over a web link.
    (void)tavir::DesktopLauncher::openLink(address);
}

void PlaudixPluginWindow::showLinksMenu()
{
    // Opens asynchronously below the logo button.
    linksPopupMenu.showMenuAsync(juce::PopupMenu::Options()
                                     .withTargetComponent(&logoButton)
                                     .withStandardItemHeight(kLinksMenuItemHeight));
}

void PlaudixPluginWindow::showOptionsMenu()
{
    // Rebuilt on every showing so the ticks match the current state.
    initMorePopupMenu();
    morePopupMenu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&optionsButton));
}

//==================================================================================================
// Presets

void PlaudixPluginWindow::savePresetAs()
{
    // A name that is not an absolute path is used as it stands.
    const juce::String current = presetBox.getCurrentPresetPath();
    const juce::String name =
        juce::File::isAbsolutePath(current) ? juce::File(current).getFileName() : current;
    // The default proposal is the same name in the User folder: a path such as
    // .../Factory/Kick.mvp is offered as .../User/Kick.mvp.
    juce::File target(tavir::getPresetsFolder(globalSettings).getFullPathName() + kUserPresetFolder + name);
    // An existing, absolute, non-factory preset is offered in place, so saving it overwrites the
    // preset.
    if (!current.toLowerCase().contains(kReadOnlyMarker) && juce::File::isAbsolutePath(current) &&
        juce::File(current).existsAsFile())
        target = juce::File(current);

    const int chooserFlags = juce::FileBrowserComponent::saveMode |
                             juce::FileBrowserComponent::canSelectFiles |
                             juce::FileBrowserComponent::warnAboutOverwriting;
    // The chooser's result arrives asynchronously in onSavePresetChosen.
    dialogs->launchChooser(fileChooser, {kSaveChooserTitle, target, kPresetPattern, chooserFlags},
                           [this](const juce::FileChooser& chooser) { onSavePresetChosen(chooser); });
}

void PlaudixPluginWindow::onSavePresetChosen(const juce::FileChooser& chooser)
{
    savePresetTo(chooser.getResult());
}

void PlaudixPluginWindow::savePresetTo(juce::File target)
{
    // An empty path means the chooser was cancelled.
    if (target.getFullPathName().isEmpty())
        return;
    // A name typed without the extension would never show in the preset menu.
    if (!target.hasFileExtension(kPresetExtension))
        target = target.getSiblingFile(target.getFileName() + kPresetExtension);

    const auto saved = processor->savePresetToFile(target);
    // Only on success do the preset box and the processor's stored name move to the new path. On
    // failure, both keep their old values and the error is shown.
    if (saved.wasOk())
    {
        presetBox.setPreset(target.getFullPathName(), false, true);
        processor->setPresetName(target.getFullPathName());
    }
    else
    {
        dialogs->showMessage(juce::MessageBoxIconType::NoIcon, kSaveFailedTitle, saved.getErrorMessage());
    }
}

void PlaudixPluginWindow::deletePreset()
{
    // The question shows the name without its extension, and the full path is captured so the
    // answer applies to that file.
    const juce::String path = presetBox.getCurrentPresetPath();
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
    // A path that is not absolute, such as a bare name, sends nothing to the trash, but the menu
    // is still rebuilt.
    if (juce::File::isAbsolutePath(presetPath))
    {
        const auto moved = tavir::moveToTrash(juce::File(presetPath));
        if (moved.failed())
            dialogs->showMessage(juce::MessageBoxIconType::WarningIcon, kDeleteTitle,
                                 kDeleteFailed + moved.getErrorMessage());
    }
    // Whatever the move did, the menu is read from the folder again: it may have changed since the
    // menu was last built.
    presetBox.rebuildMenu(true);
}

//==================================================================================================
// Randomiser and notifications

void PlaudixPluginWindow::randomizeParameters()
{
    // Locks saved with the project, or restored since, must hold before the first roll of the dice.
    if (lockMarksAreStale())
        restoreLockMarks();

    // Two-decimal values in [0, 0.99]: for example, a raw 0.4567 becomes 0.45.
    const auto draw = [this] { return std::floor(randomizer.nextFloat() * 100.0f) / 100.0f; };
    tavir::TavirKnob* const knobs[] = {
        &decayKnob,           &toneFreqKnob,   &toneGainKnob, &repetitionsAmountKnob,
        &repetitionsRateKnob, &randomnessKnob, &reverbKnob,   &gainKnob,
        &sourceKnob};
    for (auto* knob : knobs)
    {
        // Knobs locked from randomising, or without a parameter, keep their value.
        if (knob->randomLocked || knob->parameter == nullptr)
            continue;
        float value = draw();
        // Gain is kept in the upper half: a draw of 0 gives 1.0 and a draw of 0.99 gives 0.505.
        if (knob == &gainKnob)
            value = 1.0f - 0.5f * value;
        else if (knob == &sourceKnob)
            for (int retry = 0; retry < 2 && value < 0.25f; ++retry)
                value = draw();
        // The value is normalised to 0..1 and the host is notified, so the change can be automated
        // and undone.
        knob->parameter->setValueNotifyingHost(value);
    }
}

void PlaudixPluginWindow::openNotifications()
{
    notificationWindow.clearEntries();
    globalSettings.loadMakerSettings(true);
    // With the feed off, only the fixed entry is shown, and the badge and the update flag are left
    // as they are.
    if (!globalSettings.getMakerBool(tavir::SettingsKeys::newsFeedEnabled, true))
    {
        notificationWindow.addEntry(kFeedOffTitle, kFeedOffMessage, "#", kFixedEntryTag);
        notificationWindow.showNotifications(1);
        return;
    }

    const auto records = processor->notifications.getNotifications();
    // With no records, the fixed entry tells the user there is no news.
    if (records.isEmpty())
        notificationWindow.addEntry(kNoNewsTitle, kNoNewsMessage, "#", kFixedEntryTag);
    for (const auto& record : records)
        notificationWindow.addEntry(record.title, record.message, record.link, record.tag);

    notificationWindow.showNotifications(1);
    // Once the panel has been shown, the badge is set to zero and the update flag cleared, so the
    // next initTopBar also starts at zero.
    notificationAmount.setSize(11, 16);
    notificationAmount.count = 0;
    notificationAmount.repaint();
    processor->notifications.clearUpdateFlag();
}
