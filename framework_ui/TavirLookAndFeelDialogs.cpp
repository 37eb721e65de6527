/*
 * Sets the colours of alert windows and file choosers, builds alert windows with their buttons and
 * key bindings, and paints file list rows and a file chooser's folder box. The colour ids
 * registered by setDialogColours are what drawFileBrowserRow reads back through the list's
 * findColour, and the alert outline is what frames the folder box. drawFileBrowserPathBox is
 * reached through drawComboBox, which calls it only for combo boxes whose parent is a
 * FileBrowserComponent.
 */
#include "TavirLookAndFeel.h"

#include "DialogAlertWindow.h"

namespace tavir
{
namespace
{
// Opaque near-white used as the background of input fields and as the text colour of a selected
// file row.
constexpr juce::uint32 kFieldWhite = 0xFFF4F4F4;
constexpr float kPanelOutlineDarken = 0.4f;
// Width of the icon column at the left of each file row; the filename starts at this x, and the
// icon is inset 2 px on every side, leaving 28 px.
constexpr int kRowIconWidth = 32;
// Rows this wide or narrower show only the filename; wider rows for files also show size and date.
constexpr int kRowWidthForDetails = 450;
constexpr float kFieldCorner = 2.0f;
} // namespace

// Registers the colours on this look-and-feel, so components using it resolve these ids here
// unless they set their own; the selected-row text reuses the field white so names stay readable
// on the blue highlight.
void TavirLookAndFeel::setDialogColours()
{
    const juce::Colour text(darkTextGrey);
    const juce::Colour panel(lightPanelGrey);
    const juce::Colour field(kFieldWhite);
    const juce::Colour highlight(sliderBlue);

    setColour(juce::AlertWindow::backgroundColourId, panel);
    setColour(juce::AlertWindow::textColourId, text);
    // The same outline colour frames the folder box drawn by drawFileBrowserPathBox.
    setColour(juce::AlertWindow::outlineColourId, panel.darker(kPanelOutlineDarken));
    setColour(juce::FileChooserDialogBox::titleTextColourId, text);
    setColour(juce::FileBrowserComponent::currentPathBoxBackgroundColourId, field);
    setColour(juce::FileBrowserComponent::currentPathBoxTextColourId, text);
    setColour(juce::FileBrowserComponent::currentPathBoxArrowColourId, text);
    setColour(juce::FileBrowserComponent::filenameBoxBackgroundColourId, field);
    setColour(juce::FileBrowserComponent::filenameBoxTextColourId, text);
    setColour(juce::DirectoryContentsDisplayComponent::textColourId, text);
    setColour(juce::DirectoryContentsDisplayComponent::highlightColourId, highlight);
    setColour(juce::DirectoryContentsDisplayComponent::highlightedTextColourId, field);
}

// The window is allocated with new and returned; this method keeps no pointer to it.
juce::AlertWindow* TavirLookAndFeel::createAlertWindow(const juce::String& title, const juce::String& message,
                                                       const juce::String& button1,
                                                       const juce::String& button2,
                                                       const juce::String& button3,
                                                       juce::MessageBoxIconType iconType, int numButtons,
                                                       juce::Component* associatedComponent)
{
    // The buttons and their keys as JUCE gives them: Return for the first, Escape for Cancel.
    auto* alert = new DialogAlertWindow(title, message, iconType, associatedComponent);
    // A window on the desktop has no parent to take a look-and-feel from.
    alert->setLookAndFeel(this);
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    const juce::KeyPress enter(juce::KeyPress::returnKey);
    // A single button returns 0 and takes both Escape and Return, so either key closes the window.
    if (numButtons == 1)
    {
        alert->addButton(button1, 0, escape, enter);
        return alert;
    }
    const auto initial = [](const juce::String& text)
    { return juce::KeyPress(static_cast<int>(juce::CharacterFunctions::toLowerCase(text[0])), 0, 0); };
    const auto firstKey = initial(button1);
    // When both labels share a first letter, the second button gets an empty key, so that letter
    // only triggers the first: with "Save" and "Skip", 's' presses Save.
    const auto secondKey = initial(button2) == firstKey ? juce::KeyPress() : initial(button2);
    // Two buttons: the first returns 1 and takes Return plus its letter; the second returns 0 and
    // takes Escape plus its letter.
    if (numButtons == 2)
    {
        alert->addButton(button1, 1, enter, firstKey);
        alert->addButton(button2, 0, escape, secondKey);
    }
    else
    {
        // Three buttons return 1, 2 and 0; Return is bound to none of them, and the third gets
        // Escape but no letter.
        alert->addButton(button1, 1, firstKey);
        alert->addButton(button2, 2, secondKey);
        alert->addButton(button3, 0, escape);
    }
    return alert;
}

void TavirLookAndFeel::drawFileBrowserRow(juce::Graphics& g, int width, int height, const juce::File&,
                                          const juce::String& filename, juce::Image* icon,
                                          const juce::String& fileSizeDescription,
                                          const juce::String& fileTimeDescription, bool isDirectory,
                                          bool isItemSelected, int,
                                          juce::DirectoryContentsDisplayComponent& list)
{
    // As JUCE draws a row, but the size and date take the row's own text colour (JUCE paints them
    // a fixed dark grey, unreadable on a dark list and on the selection).
    auto* listComponent = dynamic_cast<juce::Component*>(&list);
    // Colours are looked up on the list itself so that its own overrides apply, falling back to
    // this look-and-feel when the list is not a Component.
    const auto colour = [this, listComponent](int id)
    { return listComponent != nullptr ? listComponent->findColour(id) : findColour(id); };

    if (isItemSelected)
        g.fillAll(colour(juce::DirectoryContentsDisplayComponent::highlightColourId));

    const auto iconArea = juce::Rectangle<float>(2.0f, 2.0f, kRowIconWidth - 4.0f, height - 4.0f);
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    // A valid file icon wins; otherwise the default folder or document drawable is used, and
    // nothing is drawn if that comes back null.
    if (icon != nullptr && icon->isValid())
        g.drawImageWithin(*icon, 2, 2, kRowIconWidth - 4, height - 4, placement, false);
    else if (auto* drawable = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        drawable->drawWithin(g, iconArea, placement, 1.0f);

    const auto textColour =
        colour(isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                              : juce::DirectoryContentsDisplayComponent::textColourId);
    g.setColour(textColour);
    // Text is 70% of the row height: a 20 px row gets a 14 px font.
    g.setFont(regularFont(static_cast<float>(height) * 0.7f));
    // Folders and narrow rows get just the name, across all the width right of the icon.
    if (width <= kRowWidthForDetails || isDirectory)
    {
        g.drawFittedText(filename, kRowIconWidth, 0, width - kRowIconWidth, height,
                         juce::Justification::centredLeft, 1);
        return;
    }

    // For a 600 px row, sizeX is 420 and dateX 480: the name spans 32 to 420, the size 420 to 472
    // (8 px gap before the date) and the date 480 to 592.
    const int sizeX = juce::roundToInt(static_cast<float>(width) * 0.7f);
    const int dateX = juce::roundToInt(static_cast<float>(width) * 0.8f);
    g.drawFittedText(filename, kRowIconWidth, 0, sizeX - kRowIconWidth, height,
                     juce::Justification::centredLeft, 1);
    g.setFont(regularFont(static_cast<float>(height) * 0.55f));
    g.drawFittedText(fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height,
                     juce::Justification::centredRight, 1);
    g.drawFittedText(fileTimeDescription, dateX, 0, width - 8 - dateX, height,
                     juce::Justification::centredRight, 1);
}

// Fills with the box's own background colour and frames it with this look-and-feel's alert
// outline; the 0.5 px inset centres the 1 px stroke on pixels.
void TavirLookAndFeel::drawFileBrowserPathBox(juce::Graphics& g, juce::ComboBox& box)
{
    const auto area = box.getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(area, kFieldCorner);
    g.setColour(findColour(juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle(area, kFieldCorner, 1.0f);

    // The arrow points down, centred half a box height from the right edge: a 24 px box gives a
    // 7.2 px wide top edge 1.8 px above centre and a tip 2.52 px below it.
    const float arrowSize = static_cast<float>(box.getHeight()) * 0.3f;
    const auto centre = juce::Point<float>(area.getRight() - box.getHeight() * 0.5f, area.getCentreY());
    juce::Path arrow;
    arrow.addTriangle(centre.translated(-arrowSize * 0.5f, -arrowSize * 0.25f),
                      centre.translated(arrowSize * 0.5f, -arrowSize * 0.25f),
                      centre.translated(0.0f, arrowSize * 0.35f));
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.fillPath(arrow);
}
} // namespace tavir
