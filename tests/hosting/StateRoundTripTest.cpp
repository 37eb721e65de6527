/*
 * Checks that a plug-in's state moves whole between instances. The first test sets nine parameters
 * and, through the preset element of the state, options that reach the plug-in no other way, among
 * them a custom sample written as a temporary WAV. A freshly loaded instance given those bytes
 * must then match in every parameter value, in a rendered note and in the bytes it saves. The
 * second test feeds states whose preset element has a foreign tag or a 5000-deep nesting, and
 * expects the instance unchanged.
 */
#include "HostedPluginTest.h"
#include "HostStateChunks.h"
#include "SignalChecks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
bool writeToneBurst(const juce::File& file)
{
    constexpr double sampleRate = 44100.0;
    // 13230 frames at 44100 Hz is 0.3 s; by the last frame the exp(-i/2000) envelope has fallen to
    // about 0.0013 of its start, so the burst ends near silence.
    constexpr int frames = 13230;
    juce::AudioBuffer<float> audio(1, frames);
    for (int i = 0; i < frames; ++i)
        audio.setSample(
            0, i,
            static_cast<float>(0.8 * std::exp(-i / 2000.0) *
                               std::sin(2.0 * juce::MathConstants<double>::pi * 900.0 * i / sampleRate)));

    juce::WavAudioFormat format;
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), sampleRate, 1, 24, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer takes the stream only once it is created; on failure the unique_ptr still deletes
    // it. The file is completed when the writer is destroyed at return.
    stream.release();
    return writer->writeFromAudioSampleBuffer(audio, 0, frames);
}

using StateRoundTripTest = HostedPluginTest;

TEST_F(StateRoundTripTest, FreshInstanceRestoresEveryParameterTheSoundAndTheStateBytes)
{
    // Deletes the file when the test ends. The state refers to it by path, so it must outlive the
    // restored instance's renders.
    const juce::TemporaryFile sampleFile(".wav");
    const juce::File sample = sampleFile.getFile();
    ASSERT_TRUE(writeToneBurst(sample));

    const struct
    {
        const char* name;
        float value;
    } changes[] = {
        {"Tone Freq", 0.5f},        {"Tone Gain", 0.625f}, {"Decay", 0.25f},  {"Repetitions Amount", 0.35f},
        {"Repetitions Rate", 0.5f}, {"Randomness", 0.0f},  {"Reverb", 0.25f}, {"Gain", 0.6f},
        {"Source", 0.125f}};
    for (const auto& change : changes)
    {
        auto* parameter = plugin->findParameterByName(change.name);
        ASSERT_NE(parameter, nullptr) << change.name;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(change.value);
        parameter->endChangeGesture();
    }
    plugin->prepare(44100.0, 512);
    plugin->render(1);

    // Options, the custom sample, the preset name and the lock list reach a plug-in only through its
    // state, so they are put into the first instance that way.
    auto element = presetElementOf(plugin->getState());
    ASSERT_NE(element, nullptr);
    element->setAttribute("WaveFile", sample.getFullPathName());
    element->setAttribute("Tuned", 1);
    element->setAttribute("Velocity", 1);
    element->setAttribute("Dynamic", 2);
    element->setAttribute("OneShot", 0);
    element->setAttribute("RoundRobin", 0);
    element->setAttribute("Limiter", 1);
    element->setAttribute("Preset", "Round trip");
    element->setAttribute("ParameterLock", "Gain|Decay");
    // The edited element replaces the preset element in a fresh copy of the state, which is then
    // set back whole. The saved state read next shows which options survived.
    plugin->setState(withPresetElement(plugin->getState(), *element));

    const juce::MemoryBlock saved = plugin->getState();
    const auto savedElement = presetElementOf(saved);
    ASSERT_NE(savedElement, nullptr);
    EXPECT_EQ(savedElement->getStringAttribute("WaveFile"), sample.getFullPathName());
    EXPECT_EQ(savedElement->getStringAttribute("Tuned"), "1");
    EXPECT_EQ(savedElement->getStringAttribute("Dynamic"), "2");
    EXPECT_EQ(savedElement->getStringAttribute("Limiter"), "1");
    EXPECT_EQ(savedElement->getStringAttribute("Preset"), "Round trip");
    EXPECT_EQ(savedElement->getStringAttribute("ParameterLock"), "Gain|Decay");

    juce::String error;
    auto restored = HostedPlugin::load(HostedPlugin::builtBundle(), error);
    ASSERT_NE(restored, nullptr) << error;
    // The state is set before prepare, so the restored instance starts its first block with it.
    restored->setState(saved);
    // The reverb fades its settings in over the first block an instance renders, whatever its state;
    // the copy renders that block too, as the original did above.
    restored->prepare(44100.0, 512);
    restored->render(1);

    auto& original = plugin->getInstance();
    auto& copy = restored->getInstance();
    ASSERT_EQ(copy.getParameters().size(), original.getParameters().size());
    for (int index = 0; index < original.getParameters().size(); ++index)
        EXPECT_FLOAT_EQ(copy.getParameters()[index]->getValue(), original.getParameters()[index]->getValue())
            << original.getParameters()[index]->getName(100);

    // A tuned, velocity-shaped note on the custom sample: every restored option changes this sound.
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 64, 0.6f), 0);
    // Both instances move to the same new rate and block size, so their renders can be compared
    // sample for sample.
    plugin->prepare(48000.0, 256);
    restored->prepare(48000.0, 256);
    // 200 blocks of 256 at 48000 Hz is 51200 samples, about 1.07 s of the note.
    const auto expected = plugin->render(200, midi);
    const auto actual = restored->render(200, midi);

    ASSERT_GT(SignalChecks::peak(expected), 0.01f);
    // A copy of the expected audio minus the actual audio, channel by channel.
    juce::AudioBuffer<float> difference(expected);
    for (int channel = 0; channel < difference.getNumChannels(); ++channel)
        difference.addFrom(channel, 0, actual, channel, 0, actual.getNumSamples(), -1.0f);
    EXPECT_LT(SignalChecks::peak(difference), 1.0e-5f) << "the restored instance sounds the same";

    EXPECT_EQ(restored->getState(), plugin->getState())
        << "saving the restored instance gives the same bytes";
}

TEST_F(StateRoundTripTest, StatesThatAreNotPlaudixStatesLeaveTheInstanceAsItWas)
{
    auto* gain = plugin->findParameterByName("Gain");
    ASSERT_NE(gain, nullptr);
    gain->setValueNotifyingHost(0.3f);
    plugin->prepare(44100.0, 512);
    plugin->render(1);
    const juce::MemoryBlock before = plugin->getState();

    juce::XmlElement foreign("Sonorix_SETTINGS");
    foreign.setAttribute("Gain", 0.9);
    foreign.setAttribute("Preset", "Theirs");
    juce::XmlElement nested("Plaudix_SETTINGS");
    nested.setAttribute("Gain", 0.9);
    juce::XmlElement* inner = &nested;
    // A chain of 5000 child elements under a tag that otherwise matches the plug-in's own.
    for (int depth = 0; depth < 5000; ++depth)
        inner = inner->createNewChildElement("a");

    for (const auto* element : {&foreign, &nested})
    {
        SCOPED_TRACE(element->getTagName());
        // Each element replaces the preset element of the state saved before, so only that element
        // differs from what the instance produced itself.
        plugin->setState(withPresetElement(before, *element));
        EXPECT_FLOAT_EQ(gain->getValue(), 0.3f);
        // The saved bytes must still equal those from before, not only the gain.
        EXPECT_EQ(plugin->getState(), before);
    }
}
} // namespace
