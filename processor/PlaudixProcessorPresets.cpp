#include "PlaudixProcessor.h"

// Interim bodies so that the module builds and hosts can save and restore; the preset work
// replaces this file (preset element, host state, preset files, clipboard, Init.mvp).

void PlaudixProcessor::loadInitPreset()
{
    suspendProcessing(true);
    for (auto* parameter : getParameters())
        parameter->setValueNotifyingHost(parameter->getDefaultValue());
    suspendProcessing(false);
}

void PlaudixProcessor::getStateInformation(juce::MemoryBlock&) {}

void PlaudixProcessor::setStateInformation(const void*, int) {}
