#pragma once

#include "GlobalSettings.h"
#include "TavirLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace tavir
{
// The preset selector of the top bar: a flat box showing the current preset's name that opens a
// menu of every preset file under the presets folder, each sub-folder a sub-menu. Items are
// numbered depth first (a folder's sub-folders before its own presets, the root's presets last);
// the box remembers the current preset by path, so that every rebuild finds it again under its new
// number. Picking or stepping to a preset sends a change message; the listener reads
// getCurrentPresetPath and loads the file.
class ComboboxSubmenu : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    static constexpr int openPresetsFolderId = 99999;
    static constexpr int deferredRebuildMs = 1000;
    static constexpr int menuItemHeight = 24;
    static constexpr int maxMenuColumns = 2;
    static constexpr float labelFontHeight = 14.0f;
    static constexpr juce::uint32 labelTextColour = TavirLookAndFeel::lightPanelGrey;
    // Deeper folders are left out: menus nested this far are unusable, and the scan recurses.
    static constexpr int maxFolderDepth = 16;

    static constexpr const char* initPresetName = "Init";
    static constexpr const char* initPresetFileName = "Init.mvp";
    static constexpr const char* presetWildcard = "*.mvp";
    static constexpr const char* openPresetsFolderText = "Open presets folder";
    static constexpr const char* openFolderFailedTitle = "Could not open the presets folder";

    ComboboxSubmenu();
    ~ComboboxSubmenu() override;

    void setMenuLookAndFeel(juce::LookAndFeel* newLookAndFeel);

    // Rebuilds now, or once deferredRebuildMs after the last deferred request; while a deferred
    // rebuild is pending no preset is current.
    void rebuildMenu(bool deferred);

    // Shows text as the preset's name when nameOnly; otherwise text is a preset's path (a Windows
    // path with a drive letter and backslashes is accepted) or "Init" for the root's Init.mvp, and
    // that preset becomes current when the menu holds it.
    void setPreset(const juce::String& text, bool nameOnly, bool rebuildFirst);

    // Step through the presets with wrap-around and send a change message; with no presets they
    // do nothing.
    void nextPreset();
    void previousPreset();

    // The current preset's full path, or "" when no preset is current.
    juce::String getCurrentPresetPath() const;

    // The menu as last rebuilt.
    const juce::PopupMenu& getMenu() const { return menu; }
    juce::String getPresetName() const { return label.getText(); }

    void mouseDown(const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void resized() override;

    // Called when the menu closes; menu is null once the box has been deleted.
    static void handleMenuResult(int result, ComboboxSubmenu* menu);

private:
    // Natural order of file names, ignoring case, so that "Clap 2" comes before "Clap 10".
    struct FileOrder
    {
        static int compareElements(const juce::File& a, const juce::File& b);
    };

    void timerCallback() override;

    void rebuildNow();
    void addFolders(const juce::File& folder, juce::PopupMenu& receiver, std::set<juce::String>& visited,
                    int depth);
    void addPresetFiles(const juce::File& folder, juce::PopupMenu& receiver);
    juce::Array<juce::File> sortedChildren(const juce::File& folder, int whatToLookFor,
                                           const juce::String& wildcard) const;

    void updateTicks();
    int idOfPath(const juce::String& path) const;
    juce::String pathOfId(int id) const;
    void makeCurrent(const juce::String& path);
    void choose(const juce::String& path, bool rebuildFirst);
    void openPresetsFolder();

    bool menuBuilt = false;
    juce::Label label;
    juce::PopupMenu menu;
    juce::StringArray presetPaths;
    int nextId = 1;
    int currentId = 0;
    // The path the current id stands for, looked up again after every rebuild ("" for none).
    juce::String currentPath;
    GlobalSettings settings;
    FileOrder fileOrder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ComboboxSubmenu)
};
} // namespace tavir
