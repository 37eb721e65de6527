#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The hosting tests run on the main thread with JUCE's message manager there, so that the plug-in
// is created, prepared and given its state on the message thread as a VST3 host does it.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
