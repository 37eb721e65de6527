#pragma once

#include <juce_core/juce_core.h>

namespace tavir
{
// The user's home trash of the freedesktop.org trash specification: $XDG_DATA_HOME/Trash when
// XDG_DATA_HOME is an absolute path, else $HOME/.local/share/Trash.
juce::File getHomeTrashFolder();

// Moves a file or folder into the home trash the way desktop file managers do, so that they can
// list and restore it: the item goes into Trash/files and a Trash/info/<name>.trashinfo records its
// original path (URL-encoded) and the deletion time. The trash folders are created when missing; a
// name already in the trash gets a number ("Kit.2.mvp"). No program is started. On failure the
// item stays where it was and the result says why.
juce::Result moveToTrash(const juce::File& item);
} // namespace tavir
