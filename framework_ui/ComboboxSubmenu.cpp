#include "ComboboxSubmenu.h"

#include "DataFolders.h"
#include "DesktopLauncher.h"

#include <climits>
#include <cstdlib>
#include <memory>

namespace tavir
{
namespace
{
// The folder's real path, every link and "." or ".." resolved; "" when it cannot be resolved.
juce::String canonicalPath(const juce::File& folder)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(folder.getFullPathName().toRawUTF8(), nullptr), &std::free);
    return resolved != nullptr ? juce::String::fromUTF8(resolved.get()) : juce::String();
}

// Presets saved on Windows keep paths such as "C:\Users\x\Presets\A.mvp". Only a drive prefix at
// the very start is one: a colon further on is part of a name ("MIX: Big.mvp").
juce::String withoutWindowsDrive(const juce::String& text)
{
    auto path = text.replaceCharacter('\\', '/');
    if (path.length() >= 2 && path[1] == ':' && path[0] >= 'C' && path[0] <= 'Z')
        path = path.substring(2);
    return path;
}

juce::String nameWithoutExtension(const juce::String& path)
{
    if (juce::File::isAbsolutePath(path))
        return juce::File(path).getFileNameWithoutExtension();

    return path.fromLastOccurrenceOf("/", false, false).upToLastOccurrenceOf(".", false, false);
}
} // namespace

int ComboboxSubmenu::FileOrder::compareElements(const juce::File& a, const juce::File& b)
{
    return a.getFileName().compareNatural(b.getFileName(), false);
}

ComboboxSubmenu::ComboboxSubmenu()
{
    label.setFont(juce::Font(labelFontHeight, juce::Font::plain));
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, juce::Colour(labelTextColour));
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);

    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    menu.setLookAndFeel(&getLookAndFeel());
}

ComboboxSubmenu::~ComboboxSubmenu()
{
    label.setLookAndFeel(nullptr);
    menu.setLookAndFeel(nullptr);
}

void ComboboxSubmenu::setMenuLookAndFeel(juce::LookAndFeel* newLookAndFeel)
{
    label.setLookAndFeel(newLookAndFeel);
    menu.setLookAndFeel(newLookAndFeel);
}

void ComboboxSubmenu::rebuildMenu(bool deferred)
{
    if (!deferred)
    {
        rebuildNow();
        return;
    }

    // A burst of requests (several presets deleted in a row) gives one scan after the last.
    currentId = -1;
    startTimer(deferredRebuildMs);
}

void ComboboxSubmenu::timerCallback()
{
    rebuildNow();
}

void ComboboxSubmenu::rebuildNow()
{
    stopTimer();
    menu.clear();
    presetPaths.clear();
    nextId = 1;

    const auto root = getPresetsFolder(settings);
    // The root counts as visited, so a link back to it is not listed inside itself.
    std::set<juce::String> visited{canonicalPath(root)};
    addFolders(root, menu, visited, 1);
    addPresetFiles(root, menu);

    menu.addSeparator();
    menu.addItem(openPresetsFolderId, juce::translate(openPresetsFolderText), true, false);
    menuBuilt = true;

    // Numbers shift when presets come and go; the current preset keeps its path.
    currentId = idOfPath(currentPath);
    updateTicks();
}

void ComboboxSubmenu::addFolders(const juce::File& folder, juce::PopupMenu& receiver,
                                 std::set<juce::String>& visited, int depth)
{
    if (depth > maxFolderDepth)
        return;

    for (auto subFolder : sortedChildren(folder, juce::File::findDirectories, "*"))
    {
        if (subFolder.isSymbolicLink())
            subFolder = subFolder.getLinkedTarget();
        if (!subFolder.isDirectory())
            continue;

        // Each real folder is listed once: a link to an ancestor would otherwise recurse without
        // end, and links between siblings would multiply the tree.
        const auto realPath = canonicalPath(subFolder);
        if (realPath.isEmpty() || !visited.insert(realPath).second)
            continue;

        juce::PopupMenu subMenu;
        addFolders(subFolder, subMenu, visited, depth + 1);
        addPresetFiles(subFolder, subMenu);
        receiver.addSubMenu(subFolder.getFileName(), subMenu, true);
    }
}

void ComboboxSubmenu::addPresetFiles(const juce::File& folder, juce::PopupMenu& receiver)
{
    for (const auto& file : sortedChildren(folder, juce::File::findFiles, presetWildcard))
    {
        // A link whose target is gone is listed as a file but cannot be loaded.
        if (!file.existsAsFile())
            continue;

        receiver.addItem(nextId++, file.getFileNameWithoutExtension(), true, false);
        presetPaths.add(file.getFullPathName());
    }
}

juce::Array<juce::File> ComboboxSubmenu::sortedChildren(const juce::File& folder, int whatToLookFor,
                                                        const juce::String& wildcard) const
{
    auto children = folder.findChildFiles(whatToLookFor, false, wildcard);
    children.sort(fileOrder);
    return children;
}

void ComboboxSubmenu::updateTicks()
{
    for (juce::PopupMenu::MenuItemIterator item(menu, true); item.next();)
    {
        auto& entry = item.getItem();
        if (entry.itemID >= 1 && entry.itemID < nextId)
            entry.isTicked = entry.itemID == currentId;
    }
}

void ComboboxSubmenu::setPreset(const juce::String& text, bool nameOnly, bool rebuildFirst)
{
    if (rebuildFirst)
        rebuildNow();

    if (nameOnly)
    {
        label.setText(text, juce::dontSendNotification);
        return;
    }

    if (text == initPresetName)
    {
        label.setText(initPresetName, juce::dontSendNotification);
        // "Init" is the preset the processor starts with: the root's Init.mvp, whatever its id.
        makeCurrent(getPresetsFolder(settings).getChildFile(initPresetFileName).getFullPathName());
        return;
    }

    const auto path = withoutWindowsDrive(text);
    label.setText(nameWithoutExtension(path), juce::dontSendNotification);

    const bool isFile = juce::File::isAbsolutePath(path) && juce::File(path).existsAsFile();
    makeCurrent(isFile ? path : juce::String());
}

void ComboboxSubmenu::makeCurrent(const juce::String& path)
{
    currentPath = path;
    if (!menuBuilt)
        rebuildNow();
    currentId = idOfPath(path);
}

int ComboboxSubmenu::idOfPath(const juce::String& path) const
{
    return path.isEmpty() ? 0 : presetPaths.indexOf(path) + 1;
}

juce::String ComboboxSubmenu::pathOfId(int id) const
{
    return id >= 1 && id < nextId ? presetPaths[id - 1] : juce::String();
}

juce::String ComboboxSubmenu::getCurrentPresetPath() const
{
    return pathOfId(currentId);
}

void ComboboxSubmenu::nextPreset()
{
    // A rebuild first, so that stepping starts from the current preset even while a deferred
    // rebuild is pending.
    rebuildNow();
    if (nextId <= 1)
        return;

    const int id = currentId + 1;
    choose(pathOfId(id >= nextId ? 1 : id), false);
}

void ComboboxSubmenu::previousPreset()
{
    rebuildNow();
    if (nextId <= 1)
        return;

    const int id = currentId - 1;
    choose(pathOfId(id < 1 ? nextId - 1 : id), false);
}

void ComboboxSubmenu::choose(const juce::String& path, bool rebuildFirst)
{
    // Listeners load whatever path they are handed: never an empty one, nor a file deleted since
    // the menu was scanned (the menu then drops it).
    if (path.isEmpty() || !juce::File(path).existsAsFile())
    {
        rebuildNow();
        return;
    }

    setPreset(path, false, rebuildFirst);
    if (getCurrentPresetPath().isNotEmpty())
        sendChangeMessage();
}

void ComboboxSubmenu::mouseDown(const juce::MouseEvent&)
{
    updateTicks();
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(this)
                           .withMinimumWidth(getWidth())
                           .withMaximumNumColumns(maxMenuColumns)
                           .withStandardItemHeight(menuItemHeight),
                       juce::ModalCallbackFunction::forComponent(handleMenuResult, this));
}

void ComboboxSubmenu::lookAndFeelChanged()
{
    menu.setLookAndFeel(&getLookAndFeel());
}

void ComboboxSubmenu::resized()
{
    label.setBounds(getLocalBounds());
}

void ComboboxSubmenu::handleMenuResult(int result, ComboboxSubmenu* menu)
{
    if (result == 0 || menu == nullptr)
        return;

    if (result == openPresetsFolderId)
    {
        menu->openPresetsFolder();
        return;
    }

    // The path is taken from the menu as it was shown; the rebuild then numbers it afresh.
    menu->choose(menu->pathOfId(result), true);
}

void ComboboxSubmenu::openPresetsFolder()
{
    const auto opened = DesktopLauncher::openFolder(getPresetsFolder(settings));
    if (opened.failed())
        juce::NativeMessageBox::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon,
                                                    juce::translate(openFolderFailedTitle),
                                                    opened.getErrorMessage(), this);
}
} // namespace tavir
