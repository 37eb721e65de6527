/*
 * Lays out and wires the top strip of the window from decoded button images and embedded SVG
 * artwork. loadImages fills an array indexed by the Image enum, and build then reads that array,
 * so it must run second. Each button's click either goes to the Listener or steps the preset box.
 * The preset box reports a new preset through this class's ChangeListener callback, which forwards
 * it as presetChosen. The links menu is built from MakerLinks::kLinks and opens asynchronously
 * under the logo area.
 */
#include "TopBar.h"

#include "MakerLinks.h"
#include "PlaudixProcessor.h"
#include "TavirLookAndFeel.h"
#include "WindowLayout.h"

namespace
{
namespace Layout = WindowLayout;

// The logo and the name in the framework's light grey; the link icons dark on the light menu.
constexpr juce::uint32 kLogoColour = tavir::TavirLookAndFeel::lightPanelGrey;
constexpr juce::uint32 kLinkIconColour = tavir::TavirLookAndFeel::darkTextGrey;
// Colours for both dark boxes: the fill, a near-black inner outline and a grey outer outline that
// styleBox draws at 70% opacity.
constexpr juce::uint32 kBoxFill = 0xFF232323;
constexpr juce::uint32 kBoxInnerOutline = 0xFF0A0A0B;
constexpr juce::uint32 kBoxOuterOutline = 0xFF333535;
constexpr float kBoxOuterOutlineAlpha = 0.7f;
// Row height passed to the links menu when it opens.
constexpr int kLinksMenuItemHeight = 24;

// ImageFileFormat::loadFrom returns an invalid Image when the bytes cannot be parsed, so a bad
// resource gives a blank button rather than an error.
juce::Image decode(const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}

// Pure black in the artwork is recoloured, so single-colour icons take the given colour; on a
// parse failure the result is nullptr and callers must check it.
std::unique_ptr<juce::Drawable> makeDrawable(const char* data, int size, juce::Colour replacementForBlack)
{
    auto drawable = juce::Drawable::createFromImageData(data, static_cast<size_t>(size));
    if (drawable != nullptr)
        drawable->replaceColour(juce::Colours::black, replacementForBlack);
    return drawable;
}
} // namespace

TopBar::TopBar(PlaudixProcessor& processorToUse, Listener& listenerToUse)
    : processor(processorToUse), listener(listenerToUse)
{
    // The empty stretches of the bar belong to the window underneath.
    setInterceptsMouseClicks(false, true);
    // Preset changes reach changeListenerCallback through this registration, which the destructor
    // removes.
    presetBox.addChangeListener(this);
    // Until build binds the parameter, getParameter returns nullptr and a click changes nothing;
    // once bound, a down toggle writes 1 and an up toggle writes 0.
    bypassButton.onClick = [this]
    {
        auto* bypass = bypassButton.getParameter();
        if (bypass == nullptr)
            return;
        bypass->beginChangeGesture();
        bypass->setValueNotifyingHost(bypassButton.getToggleState() ? 1.0f : 0.0f);
        bypass->endChangeGesture();
    };
}

TopBar::~TopBar()
{
    presetBox.removeChangeListener(this);
    // Detaches the processor's look-and-feel that fillLinksMenu set on the menu.
    linksPopupMenu.setLookAndFeel(nullptr);
}

void TopBar::loadImages()
{
    namespace R = EmbeddedResources;
    // Each off image sits directly before its on image in the enum, and setUpButton relies on that
    // by reading normal + 1.
    images[prevOff] = decode(R::prev_off_2x_png, R::prev_off_2x_pngSize);
    images[prevOn] = decode(R::prev_on_2x_png, R::prev_on_2x_pngSize);
    images[nextOff] = decode(R::next_off_2x_png, R::next_off_2x_pngSize);
    images[nextOn] = decode(R::next_on_2x_png, R::next_on_2x_pngSize);
    images[saveOff] = decode(R::save_off_2x_png, R::save_off_2x_pngSize);
    images[saveOn] = decode(R::save_on_2x_png, R::save_on_2x_pngSize);
    images[deleteOff] = decode(R::delete_off_2x_png, R::delete_off_2x_pngSize);
    images[deleteOn] = decode(R::delete_on_2x_png, R::delete_on_2x_pngSize);
    images[randomOff] = decode(R::random_off_2x_png, R::random_off_2x_pngSize);
    images[randomOn] = decode(R::random_on_2x_png, R::random_on_2x_pngSize);
    images[bellOff] = decode(R::bell_off_2x_png, R::bell_off_2x_pngSize);
    images[bellOn] = decode(R::bell_on_2x_png, R::bell_on_2x_pngSize);
    images[moreOff] = decode(R::more_off_2x_png, R::more_off_2x_pngSize);
    images[moreOn] = decode(R::more_on_2x_png, R::more_on_2x_pngSize);
    // With "Bypass" off, the plug-in runs and the button shows its lit image.
    images[bypassNormal] = decode(R::bypass_on_2x_png, R::bypass_on_2x_pngSize);
    images[bypassDown] = decode(R::bypass_off_2x_png, R::bypass_off_2x_pngSize);
}

void TopBar::build()
{
    // kTopBar starts at (0, 0) and is as wide as the window, 620 px.
    setBounds(Layout::kTopBar);

    // Made anew on every build, so it lies in front of the bar's other children; it lets clicks
    // through to the links area under it.
    logoDrawable = makeDrawable(EmbeddedResources::morvantilelogo_svg,
                                EmbeddedResources::morvantilelogo_svgSize, juce::Colour(kLogoColour));
    // If the logo SVG fails to parse, the bar is built without it.
    if (logoDrawable != nullptr)
    {
        addAndMakeVisible(*logoDrawable);
        // Scales the SVG into the 35 x 35 float box at (5, 6), keeping its proportions and
        // centring it.
        logoDrawable->setTransformToFit(Layout::kLogo, juce::RectanglePlacement::centred);
        logoDrawable->setInterceptsMouseClicks(false, false);
    }

    addAndMakeVisible(pluginNameLabel);
    // The look-and-feel gives a label of this name the product-name font.
    pluginNameLabel.setName("pluginName");
    pluginNameLabel.setBounds(Layout::kProductName);
    pluginNameLabel.setJustificationType(juce::Justification::left);
    // The name lies inside kLinksArea, so letting clicks pass lets them reach the links button.
    pluginNameLabel.setInterceptsMouseClicks(false, false);
    pluginNameLabel.setText(processor.displayName.toUpperCase(), juce::dontSendNotification);
    pluginNameLabel.setColour(juce::Label::textColourId, juce::Colour(kLogoColour));

    addAndMakeVisible(logoButton);
    // One invisible button spans x 0 to 230 and covers both the logo and the name.
    logoButton.setBounds(Layout::kLinksArea);
    logoButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    logoButton.setTitle("Links");
    logoButton.onClick = [this] { showLinksMenu(); };

    // The box is added before its buttons, so the buttons are drawn in front of it.
    styleBox(presetBarBox, Layout::kPresetBar);
    // Both arrows share x = 221: previous at y 10 and next at y 24, one above the other.
    setUpButton(prevPresetButton, prevOff, Layout::kPreviousPreset, "Prev Preset",
                [this] { presetBox.previousPreset(); });
    setUpButton(nextPresetButton, nextOff, Layout::kNextPreset, "Next Preset",
                [this] { presetBox.nextPreset(); });

    addAndMakeVisible(presetBox);
    // The box starts at the next arrow's right edge as it stands after setUpButton halved that
    // button, so the arrows must be set up first.
    presetBox.setBounds(nextPresetButton.getRight(), Layout::kPresetRowY, Layout::kPresetBoxWidth,
                        Layout::kPresetBoxHeight);
    presetBox.setTitle("Preset Box");
    presetBox.setPreset(processor.getPresetName(), false, false);
    presetBox.setMenuLookAndFeel(processor.lookAndFeel.get());

    // Save stands 1 px past the preset box. Delete is 32 px further and the randomiser 64 px
    // further: with the box ending at x = R, they start at R+1, R+33 and R+65.
    const juce::Point<int> save{presetBox.getRight() + Layout::kPresetButtonGap, Layout::kPresetRowY};
    const juce::Point<int> step{Layout::kPresetButtonStep, 0};
    setUpButton(savePresetButton, saveOff, save, "Save Preset", [this] { listener.savePresetRequested(); });
    setUpButton(deletePresetButton, deleteOff, save + step, "Delete Preset",
                [this] { listener.deletePresetRequested(); });
    setUpButton(randomizeButton, randomOff, save + step * 2, "Randomizer",
                [this] { listener.randomiseRequested(); });

    styleBox(utilityBarBox, Layout::kUtilityBar);
    setUpButton(notificationsButton, bellOff, Layout::kBell, "Notifications",
                [this] { listener.notificationsRequested(); });
    // The bell flips its own toggle on a click; showNotificationsOpen sets it from outside.
    notificationsButton.setClickingTogglesState(true);

    addAndMakeVisible(notificationAmount);
    notificationAmount.setBounds(juce::Rectangle<int>(Layout::kBadgeWidth, Layout::kBadgeHeight)
                                     .withPosition(notificationsButton.getPosition() + Layout::kBadgeOffset));
    // The badge starts at 1 when the processor has an update and at 0 otherwise.
    notificationAmount.setCount(processor.notifications.hasUpdate() ? 1 : 0);

    setUpButton(optionsButton, moreOff, Layout::kOptions, "Options", [this] { listener.optionsRequested(); });

    addAndMakeVisible(bypassButton);
    // The lit image is the normal state and the unlit one the down state, matching "Bypass" off
    // and on.
    bypassButton.setupWithParameter(processor.bypassParam, images[bypassNormal], images[bypassDown],
                                    Layout::kBypass.x, Layout::kBypass.y);
    bypassButton.setLockable(false);
    bypassButton.halveBounds();
    bypassButton.setLeftHanded(processor.leftHandedMouse);

    // The menu is cleared and refilled, so a repeated build does not add its items twice.
    fillLinksMenu();
}

void TopBar::setUpButton(tavir::TavirButton& button, Image normal, juce::Point<int> topLeft,
                         const char* title, std::function<void()> onClick)
{
    addAndMakeVisible(button);
    // The second image is the one right after normal in the enum, its "on" partner.
    button.setup(images[static_cast<size_t>(normal)], images[static_cast<size_t>(normal + 1)], topLeft.x,
                 topLeft.y, nullptr);
    // Halved after setup, since the images are decoded from double-resolution resources.
    button.halveBounds();
    button.setTitle(title);
    button.onClick = std::move(onClick);
}

void TopBar::styleBox(tavir::TavirTopBox& box, juce::Rectangle<int> bounds)
{
    addAndMakeVisible(box);
    box.setBounds(bounds);
    box.setColours(juce::Colour(kBoxFill), juce::Colour(kBoxInnerOutline),
                   juce::Colour(kBoxOuterOutline).withAlpha(kBoxOuterOutlineAlpha));
}

void TopBar::fillLinksMenu()
{
    linksPopupMenu.setLookAndFeel(processor.lookAndFeel.get());
    // The menu is cleared before filling, so links are never listed twice.
    linksPopupMenu.clear();
    for (size_t i = 0; i < MakerLinks::kLinks.size(); ++i)
    {
        const auto& link = MakerLinks::kLinks[i];
        juce::PopupMenu::Item item(link.text);
        // If an icon fails to parse, the item simply shows no image.
        item.image = makeDrawable(link.iconSvg, link.iconSvgSize, juce::Colour(kLinkIconColour));
        const juce::String address(link.address);
        // The lambda holds its own String copy of the address and opens it when the item is
        // picked.
        item.action = [address] { MakerLinks::open(address); };
        linksPopupMenu.addItem(std::move(item));
        // The web site stands apart from the social pages.
        if (i == 0)
            linksPopupMenu.addSeparator();
    }
}

void TopBar::showLinksMenu()
{
    // Returns at once; the chosen item's action runs later from the menu's callback.
    linksPopupMenu.showMenuAsync(juce::PopupMenu::Options()
                                     .withTargetComponent(&logoButton)
                                     .withStandardItemHeight(kLinksMenuItemHeight));
}

void TopBar::showOptionsMenu(juce::PopupMenu& menu)
{
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&optionsButton));
}

void TopBar::setNotificationCount(int count)
{
    notificationAmount.setCount(count);
}

void TopBar::showNotificationsOpen(bool open)
{
    // dontSendNotification keeps onClick from firing, so setting the state never calls
    // notificationsRequested again.
    notificationsButton.setToggleState(open, juce::dontSendNotification);
}

juce::Point<int> TopBar::getNotificationAnchor() const
{
    // Offset (19, 3) from the bell's top-left.
    return notificationsButton.getPosition() + Layout::kNotificationAnchorOffset;
}

void TopBar::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // Ignores any broadcaster other than the preset box.
    if (source == &presetBox)
        listener.presetChosen();
}
