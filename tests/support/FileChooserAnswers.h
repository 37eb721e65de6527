#pragma once

#include "ComponentSearch.h"
#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace plaudix::test
{
// Answers JUCE's own file chooser (the one drawn where the desktop has none of its own) as a
// person does: waits for it to open, goes to the file's folder, types the name and presses the
// button (Open, Save). True once the button was pressed; what follows is the chooser's.
inline bool typeIntoFileChooser(const juce::File& file, const juce::String& buttonText, int timeoutMs = 5000)
{
    if (!pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() != nullptr; }, timeoutMs))
        return false;
    auto* box = openModal<juce::FileChooserDialogBox>();
    auto* browser = findPart<juce::FileBrowserComponent>(*box);
    auto* button = findButtonWithText(*box, buttonText);
    if (browser == nullptr || button == nullptr)
        return false;
    browser->setRoot(file.getParentDirectory());
    browser->setFileName(file.getFileName());
    pumpMessagesFor(20);
    button->triggerClick();
    return true;
}

// Opens file in the chooser; true once the chooser has closed on it.
inline bool chooseInFileChooser(const juce::File& file, int timeoutMs = 5000)
{
    return typeIntoFileChooser(file, "Open", timeoutMs) &&
           pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() == nullptr; }, timeoutMs);
}
} // namespace plaudix::test
