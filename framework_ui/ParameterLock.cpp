/*
 * Builds the lock menu and the padlock that controls share. addMenuItems fills a menu with the
 * header's item ids, and optionsAtMouseFor gives the options showMenuAsync shows it with.
 * loadIconImage and attachIcon make the padlock and place it over a control, hidden, for the
 * caller to show when the control is locked. The state of each lock stays with its caller.
 */
#include "ParameterLock.h"

#include "EmbeddedResources.h"
#include "TavirLookAndFeel.h"

namespace tavir::ParameterLock
{
namespace
{
constexpr int kIconSize = 13;
constexpr int kIconInset = 2;

// Null when the data does not decode, and the menu item then goes without an icon.
std::unique_ptr<juce::Drawable> makeIcon(const char* svg, int size, juce::Colour colour)
{
    auto icon = juce::Drawable::createFromImageData(svg, static_cast<size_t>(size));
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, colour);
    return icon;
}
} // namespace

void addMenuItems(juce::PopupMenu& menu, bool locked, juce::Colour iconColour)
{
    if (locked)
        menu.addItem(
            unlockId, juce::translate("Unlock"), true, false,
            makeIcon(EmbeddedResources::locksolid_svg, EmbeddedResources::locksolid_svgSize, iconColour));
    else
        menu.addItem(
            lockId, juce::translate("Lock"), true, false,
            makeIcon(EmbeddedResources::unlocksolid_svg, EmbeddedResources::unlocksolid_svgSize, iconColour));

    menu.addSeparator();
    menu.addItem(lockAllId, juce::translate("Lock All"));
    menu.addItem(unlockAllId, juce::translate("Unlock All"));
}

juce::PopupMenu::Options optionsAtMouseFor(juce::Component& target)
{
    return juce::PopupMenu::Options().withTargetComponent(&target).withMousePosition().withStandardItemHeight(
        TavirLookAndFeel::menuStandardItemHeight);
}

juce::Image loadIconImage()
{
    return juce::ImageFileFormat::loadFrom(EmbeddedResources::lock_png,
                                           static_cast<size_t>(EmbeddedResources::lock_pngSize));
}

void attachIcon(juce::ImageComponent& icon, juce::Component& control, const juce::Image& image)
{
    if (auto* parent = control.getParentComponent())
    {
        parent->addChildComponent(icon);
        // On the parent, the icon sits at the control's position plus the inset: a control at
        // (100, 40) puts it at (102, 42).
        icon.setBounds(control.getX() + kIconInset, control.getY() + kIconInset, kIconSize, kIconSize);
    }
    else
    {
        control.addChildComponent(icon);
        icon.setBounds(kIconInset, kIconInset, kIconSize, kIconSize);
    }
    icon.setImage(image);
    // Clicks pass through the icon to the control beneath.
    icon.setInterceptsMouseClicks(false, false);
    icon.setVisible(false);
}
} // namespace tavir::ParameterLock
