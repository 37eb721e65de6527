#include "PlaudixEditor.h"
#include "PlaudixProcessor.h"

// The processor's editor is built here, with the editor, so that the processor library never
// needs the editor's headers; every program that links the processor links this too.
juce::AudioProcessorEditor* PlaudixProcessor::createEditor()
{
    return new PlaudixEditor(*this);
}
