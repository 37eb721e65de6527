#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// The file field of JUCE's own chooser dialog names what Open opens. JUCE's file browser, in open
// mode, writes the list's highlighted entry back into the field whenever the field loses the
// keyboard focus, and a click on Open takes the focus: left alone, a name typed there (the chooser
// opens with the current sample highlighted) would give way to the highlight before Open reads
// the field, unless Return confirmed it first.
namespace ChooserFileName
{
// Makes the field of the file browser inside dialogParent keep a name or path that no longer
// names the highlighted entry: the highlight goes instead. Nothing changes for a save chooser,
// whose field JUCE leaves alone, or where the parent holds no browser.
void keepTypedName(juce::Component& dialogParent);
} // namespace ChooserFileName
} // namespace tavir
