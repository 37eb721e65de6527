#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test executable runs with JUCE initialised: the message manager exists on the main
// thread, as it would inside a host.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Before JUCE first connects to the display, so that windows and message boxes can open on a
    // bare virtual display.
    plaudix::test::internWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
