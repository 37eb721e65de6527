/*
 * Gives the host the fixed answers shared by every product: MIDI in and out, no tail, a single
 * program named Default, an editor, and mono-to-mono or mono- or stereo-to-stereo layouts. The
 * preset name and the lock list are read and written only under presetStateLock. Setting the lock
 * list also stores its joined text and advances a version counter in the same call.
 */
#include "TavirProcessor.h"

// The second argument is accepted but not kept.
TavirProcessor::TavirProcessor(const juce::String& productDisplayName, const juce::String&)
    : displayName(productDisplayName)
{
}

TavirProcessor::~TavirProcessor() = default;

juce::String TavirProcessor::getPresetName() const
{
    const juce::ScopedLock lock(presetStateLock);
    return presetName;
}

void TavirProcessor::setPresetName(const juce::String& name)
{
    const juce::ScopedLock lock(presetStateLock);
    presetName = name;
}

juce::StringArray TavirProcessor::getLockedParameters() const
{
    const juce::ScopedLock lock(presetStateLock);
    return lockedParameters;
}

juce::String TavirProcessor::getLockedParametersText() const
{
    const juce::ScopedLock lock(presetStateLock);
    return lockedParametersText;
}

juce::uint32 TavirProcessor::setLockedParameters(const juce::StringArray& names)
{
    // The names are joined before the lock is taken, so the critical section covers only the
    // assignments; the names a and b give the text a|b.
    const auto text = names.joinIntoString(kLockSeparator);
    const juce::ScopedLock lock(presetStateLock);
    lockedParameters = names;
    lockedParametersText = text;
    // fetch_add returns the old value, so adding 1 gives the version just stored: starting from 0,
    // the first call returns 1.
    return lockedParametersVersion.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool TavirProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // A layout that has no input bus or no output bus is refused outright.
    if (layouts.inputBuses.isEmpty() || layouts.outputBuses.isEmpty())
        return false;
    const int inputs = layouts.getMainInputChannels();
    const int outputs = layouts.getMainOutputChannels();
    // The accepted layouts are 1 in to 1 out, 1 in to 2 out and 2 in to 2 out. 2 in to 1 out and
    // any wider layout are refused.
    return (inputs == 1 && outputs == 1) || ((inputs == 1 || inputs == 2) && outputs == 2);
}

const juce::String TavirProcessor::getName() const
{
    return displayName;
}

bool TavirProcessor::acceptsMidi() const
{
    return true;
}

bool TavirProcessor::producesMidi() const
{
    return true;
}

bool TavirProcessor::isMidiEffect() const
{
    return false;
}

bool TavirProcessor::silenceInProducesSilenceOut() const
{
    return false;
}

double TavirProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

int TavirProcessor::getNumPrograms()
{
    return 1;
}

int TavirProcessor::getCurrentProgram()
{
    return 0;
}

void TavirProcessor::setCurrentProgram(int) {}

// VST3 validators report an empty program name as an error, so the single program has a name.
const juce::String TavirProcessor::getProgramName(int)
{
    return "Default";
}

void TavirProcessor::changeProgramName(int, const juce::String&) {}

bool TavirProcessor::hasEditor() const
{
    return true;
}

void TavirProcessor::setBypass(bool shouldBeBypassed)
{
    bypassed.store(shouldBeBypassed, std::memory_order_relaxed);
}
