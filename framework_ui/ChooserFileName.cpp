#include "ChooserFileName.h"

namespace tavir::ChooserFileName
{
namespace
{
juce::FileBrowserComponent* browserIn(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*>(child))
            return browser;
        if (auto* deeper = browserIn(*child))
            return deeper;
    }
    return nullptr;
}

// The browser's one text field of its own; its folder box and list keep theirs deeper down.
juce::TextEditor* fileFieldOf(juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
            return field;
    return nullptr;
}
} // namespace

void keepTypedName(juce::Component& dialogParent)
{
    auto* browser = browserIn(dialogParent);
    if (browser == nullptr || browser->isSaveMode())
        return;
    auto* field = fileFieldOf(*browser);
    if (field == nullptr || field->isReadOnly())
        return;

    // The field is the browser's own, so both outlive the handler it holds.
    field->onFocusLost = [browser, field, putHighlightInField = std::move(field->onFocusLost)]
    {
        const auto highlighted = browser->getHighlightedFile();
        if (highlighted != juce::File() && browser->getRoot().getChildFile(field->getText()) != highlighted)
            browser->deselectAllFiles();
        if (putHighlightInField)
            putHighlightInField();
    };
}
} // namespace tavir::ChooserFileName
