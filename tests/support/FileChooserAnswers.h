#pragma once

#include "ComponentSearch.h"
#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace plaudix::test
{
// Answers JUCE's own file chooser (the one drawn where the desktop has none of its own) as a
// person does: waits for it to open, goes to the file's folder, types the name and presses Open.
// True once the chooser has closed on it.
inline bool chooseInFileChooser(const juce::File& file, int timeoutMs = 5000)
{
    if (!pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() != nullptr; }, timeoutMs))
        return false;
    auto* box = openModal<juce::FileChooserDialogBox>();
    auto* browser = findPart<juce::FileBrowserComponent>(*box);
    auto* open = findButtonWithText(*box, "Open");
    if (browser == nullptr || open == nullptr)
        return false;
    browser->setRoot(file.getParentDirectory());
    browser->setFileName(file.getFileName());
    pumpMessagesFor(20);
    open->triggerClick();
    return pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() == nullptr; }, timeoutMs);
}
} // namespace plaudix::test
