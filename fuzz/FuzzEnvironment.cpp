#include "FuzzEnvironment.h"
#include "WindowManagerAtoms.h"

#include <juce_events/juce_events.h>

namespace plaudix::fuzz
{
FuzzEnvironment& FuzzEnvironment::get()
{
    static FuzzEnvironment environment;
    return environment;
}

FuzzEnvironment::FuzzEnvironment()
{
    getScratchFolder().createDirectory();
    plaudix::test::internWindowManagerAtoms();

    // Never shut down: JUCE's own statics are created later and so destroyed before this one.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(juce);
}

juce::File FuzzEnvironment::writeScratchFile(const juce::String& name, const uint8_t* data, size_t size) const
{
    const auto file = getScratchFolder().getChildFile(name);
    file.replaceWithData(data, size);
    return file;
}
} // namespace plaudix::fuzz
