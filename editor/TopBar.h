#pragma once

#include "ComboboxSubmenu.h"
#include "TavirButton.h"
#include "TavirTopBox.h"
#include "TavirTopNotificationAmount.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class PlaudixProcessor;

// The strip along the top of the window: the maker's logo and the product's name, which open the
// links menu; the preset arrows, the preset box, save, delete and the randomiser on one dark box;
// the bell with its badge, the options button and the bypass on another. It owns its controls and
// tells its listener what the user asked for; the bypass drives its parameter itself, in one
// gesture per click.
//
// Its bounds start at the window's origin, so its controls stand at the window's coordinates.
class TopBar : public juce::Component, private juce::ChangeListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The preset box made another preset current: from its menu or an arrow.
        virtual void presetChosen() = 0;
        virtual void savePresetRequested() = 0;
        virtual void deletePresetRequested() = 0;
        virtual void randomiseRequested() = 0;
        // The bell was clicked; its toggle state has already flipped.
        virtual void notificationsRequested() = 0;
        virtual void optionsRequested() = 0;
    };

    TopBar(PlaudixProcessor& processorToUse, Listener& listenerToUse);
    ~TopBar() override;

    // Decodes the sixteen button images; once, before the first build.
    void loadImages();
    // Places and configures every control, makes the logo and the links menu anew; repeatable.
    void build();

    void showLinksMenu();
    // Shows menu below the options button.
    void showOptionsMenu(juce::PopupMenu& menu);

    tavir::ComboboxSubmenu& getPresetBox() { return presetBox; }
    const juce::PopupMenu& getLinksMenu() const { return linksPopupMenu; }
    // The controls bound to a parameter (the bypass), for the window's lock list and refresh.
    juce::Array<tavir::TavirButton*> getParameterButtons() { return {&bypassButton}; }

    void setNotificationCount(int count);
    int getNotificationCount() const { return notificationAmount.getCount(); }
    // The bell shows whether the news panel is open.
    void showNotificationsOpen(bool open);
    // Where the news panel hangs from, in the window's coordinates.
    juce::Point<int> getNotificationAnchor() const;

private:
    enum Image
    {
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
        bypassNormal,
        bypassDown,
        numImages
    };

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void setUpButton(tavir::TavirButton& button, Image normal, juce::Point<int> topLeft, const char* title,
                     std::function<void()> onClick);
    void styleBox(tavir::TavirTopBox& box, juce::Rectangle<int> bounds);
    void fillLinksMenu();

    PlaudixProcessor& processor;
    Listener& listener;
    std::array<juce::Image, numImages> images;
    juce::PopupMenu linksPopupMenu;
    juce::Label pluginNameLabel;
    std::unique_ptr<juce::Drawable> logoDrawable;
    tavir::TavirTopBox presetBarBox;
    tavir::TavirTopBox utilityBarBox;
    tavir::TavirTopNotificationAmount notificationAmount;
    tavir::ComboboxSubmenu presetBox;
    tavir::TavirButton logoButton;
    tavir::TavirButton prevPresetButton;
    tavir::TavirButton nextPresetButton;
    tavir::TavirButton savePresetButton;
    tavir::TavirButton deletePresetButton;
    tavir::TavirButton randomizeButton;
    tavir::TavirButton notificationsButton;
    tavir::TavirButton optionsButton;
    tavir::TavirButton bypassButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TopBar)
};
