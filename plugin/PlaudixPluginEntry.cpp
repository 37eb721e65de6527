#include "PlaudixProcessor.h"

// The client layer's factory calls this for every component it creates.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PlaudixProcessor();
}
