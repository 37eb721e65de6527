/*
 * Tests the processor's host state, its preset XML and the clipboard. A full round trip through
 * getStateInformation and setStateInformation must restore every value, option, sample, name and
 * lock, and must give back the same bytes. An element with every attribute left out must reset all
 * values to their defaults. The attribute order is checked for the file and for the state.
 * Malformed blocks and pasted text are compared against a Snapshot and must change nothing. The
 * last test writes the name and locks from one thread while state calls run on another.
 */
#include "PresetTestFixture.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace preset_test;

namespace
{
// Returns the bytes a host would store for this processor.
juce::MemoryBlock stateOf(PlaudixProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}

// JUCE's binary wrapping around arbitrary text: magic "VC2!", the text's length, the text, a zero.
juce::MemoryBlock wrapText(const juce::String& text, int statedLength = -1)
{
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    const int length = static_cast<int>(text.getNumBytesAsUTF8());
    out.writeInt(statedLength >= 0 ? statedLength : length);
    out.write(text.toRawUTF8(), static_cast<size_t>(length));
    // The terminating zero that the wrapped text carries.
    out.writeByte(0);
    return out.getMemoryBlock();
}

// Joins piece the given number of times through a stream; 0 times gives an empty string.
juce::String repeated(const juce::String& piece, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << piece;
    return out.toString();
}

// What the processor holds beyond the parameters, to show that a bad input changed none of it.
struct Snapshot
{
    // allValues for every parameter, in the order that helper returns them.
    std::vector<float> values;
    juce::String presetName, customSamplePath, lockedText;
    juce::StringArray locked;
    // The option flags are read from their atomics when the snapshot is taken.
    bool tuned, velocity, oneShot, roundRobin, limiter;
    int dynamicCurve;

    // Member order matters because the struct is filled by aggregate initialisation.
    static Snapshot of(PlaudixProcessor& p)
    {
        return {allValues(p),        p.presetName,     p.customSamplePath,   p.lockedParametersText,
                p.lockedParameters,  p.tuned.load(),   p.velocity.load(),    p.oneShot.load(),
                p.roundRobin.load(), p.limiter.load(), p.dynamicCurve.load()};
    }

    // One EXPECT per field, so a failure names the field that changed.
    void expectEqual(const Snapshot& other) const
    {
        EXPECT_EQ(values, other.values);
        EXPECT_EQ(presetName, other.presetName);
        EXPECT_EQ(customSamplePath, other.customSamplePath);
        EXPECT_EQ(lockedText, other.lockedText);
        EXPECT_EQ(locked, other.locked);
        EXPECT_EQ(tuned, other.tuned);
        EXPECT_EQ(velocity, other.velocity);
        EXPECT_EQ(oneShot, other.oneShot);
        EXPECT_EQ(roundRobin, other.roundRobin);
        EXPECT_EQ(limiter, other.limiter);
        EXPECT_EQ(dynamicCurve, other.dynamicCurve);
    }
};

class PresetStateTest : public PresetTest
{
protected:
    // Moves every value, option and name away from its default.
    void changeEverything()
    {
        customSample = scratchFile("Snappy clap.wav");
        // 2000 and 22050 are the sizes passed to writeBurstWav for this test sample.
        ASSERT_TRUE(writeBurstWav(customSample, 2000, 22050));
        // Loading the sample also moves the render column to custom, which the round trip test
        // checks.
        ASSERT_TRUE(processor->setCustomSample(customSample.getFullPathName()));

        setValue(*processor, "Tone Freq", 0.5f);
        setValue(*processor, "Tone Gain", 0.625f);
        setValue(*processor, "Decay", 0.8125f);
        setValue(*processor, "Repetitions Amount", 0.25f);
        setValue(*processor, "Repetitions Rate", 0.75f);
        setValue(*processor, "Randomness", 0.0f);
        setValue(*processor, "Reverb", 0.375f);
        setValue(*processor, "Gain", 0.5f);
        setValue(*processor, "Source", 0.125f);
        // Bypass is included because the state, unlike a file, restores it.
        setValue(*processor, "Bypass", 1.0f);
        processor->setTuned(true);
        processor->setVelocity(true);
        processor->setDynamicCurve(2);
        processor->setOneShot(false);
        processor->setRoundRobin(false);
        // Set directly because no setter for the limiter is used here.
        processor->limiter = true;
        processor->setPresetName("/presets/Snappy.mvp");
        // Stored as a list and as text joined by "|", giving "Gain|Tone Freq".
        processor->setLockedParameters({"Gain", "Tone Freq"});
    }

    juce::File customSample;
};

TEST_F(PresetStateTest, StateRestoresEveryValueOptionSampleAndLockInAFreshProcessor)
{
    changeEverything();
    const juce::MemoryBlock state = stateOf(*processor);

    auto restored = createProcessor();
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    // getName(50) gives each parameter's full name, which valueOf uses to find it in the restored
    // processor.
    for (auto* original : processor->getParameters())
        EXPECT_FLOAT_EQ(valueOf(*restored, original->getName(50)), original->getValue())
            << original->getName(50);
    EXPECT_TRUE(restored->bypassed.load()) << "the state restores Bypass";
    EXPECT_TRUE(restored->tuned.load());
    EXPECT_TRUE(restored->velocity.load());
    EXPECT_EQ(restored->dynamicCurve.load(), 2);
    EXPECT_FALSE(restored->oneShot.load());
    EXPECT_FALSE(restored->roundRobin.load());
    EXPECT_TRUE(restored->limiter.load());
    EXPECT_EQ(restored->customSamplePath, customSample.getFullPathName());
    EXPECT_EQ(restored->synths[PlaudixProcessor::kMainRow][PlaudixProcessor::kColumnCustom]->getNumSounds(),
              PlaudixProcessor::kNumPositions);
    EXPECT_EQ(restored->renderColumn.load(), PlaudixProcessor::kColumnCustom);
    EXPECT_EQ(restored->getPresetName(), "/presets/Snappy.mvp");
    EXPECT_EQ(restored->getLockedParameters(), (juce::StringArray{"Gain", "Tone Freq"}));
    EXPECT_EQ(restored->getLockedParametersText(), "Gain|Tone Freq");

    // Saving the restored processor must give byte-identical state, so nothing was lost or
    // reordered.
    EXPECT_EQ(stateOf(*restored), state) << "saving the restored state gives the same bytes";
}

// A preset may leave out any attribute: each one it leaves out takes its default, whatever the
// processor held before (the parameters their defaults, the sample none, the options their
// documented values, in the processor and in every voice and synthesiser).
TEST_F(PresetStateTest, EveryAttributeThatAPresetLeavesOutTakesItsDefault)
{
    changeEverything();
    // An element with the right tag and no attributes.
    juce::XmlElement bare("Plaudix_SETTINGS");
    // Every attribute left out resets to its default, including the options in each voice and
    // synth.
    processor->setPresetXML(&bare, false);

    for (const auto& expected : kDefaults)
        EXPECT_NEAR(valueOf(*processor, expected.name), expected.normalised, 1.0e-6f) << expected.name;
    EXPECT_FALSE(processor->bypassed.load());
    EXPECT_TRUE(processor->customSamplePath.isEmpty());
    EXPECT_EQ(processor->synths[PlaudixProcessor::kMainRow][PlaudixProcessor::kColumnCustom]->getNumSounds(),
              0);

    EXPECT_FALSE(processor->tuned.load());
    EXPECT_FALSE(processor->velocity.load());
    EXPECT_EQ(processor->dynamicCurve.load(), tavir::ClapVoice::kCurveLinear);
    EXPECT_TRUE(processor->oneShot.load());
    EXPECT_TRUE(processor->roundRobin.load());
    EXPECT_FALSE(processor->limiter.load());
    // Walks every synth in every row and every voice, so that none keeps the old option values.
    for (auto& row : processor->synths)
        for (auto& synth : row)
        {
            EXPECT_TRUE(synth->roundRobin.load());
            for (int i = 0; i < synth->getNumVoices(); ++i)
            {
                // Every voice is expected to be a ClapVoice; the dereference assumes the cast
                // succeeds.
                const auto& voice = *dynamic_cast<tavir::ClapVoice*>(synth->getVoice(i));
                EXPECT_FALSE(voice.tuned.load());
                EXPECT_FALSE(voice.velocitySensitive.load());
                EXPECT_EQ(voice.dynamicCurve.load(), tavir::ClapVoice::kCurveLinear);
                EXPECT_TRUE(voice.oneShot.load());
            }
        }
}

TEST_F(PresetStateTest, PresetElementNamesItsAttributesInFileOrderAndStateAppendsThree)
{
    // Built with an empty argument, the element has the file's attribute set and order.
    const juce::XmlElement element = processor->getPresetXML({});
    EXPECT_EQ(element.getTagName(), "Plaudix_SETTINGS");

    const juce::StringArray expected{
        "ToneFreq", "ToneGain",   "Decay",   "RepetitionsAmount", "RepetitionsRate", "Randomness", "Reverb",
        "Gain",     "Source",     "Bypass",  "WaveFile",          "Tuned",           "Velocity",   "Dynamic",
        "OneShot",  "RoundRobin", "Limiter", "CompactView",       "Version"};
    juce::StringArray names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add(element.getAttributeName(i));
    EXPECT_EQ(names, expected);

    EXPECT_EQ(element.getStringAttribute("Version"), "1.5.3");
    EXPECT_EQ(element.getStringAttribute("CompactView"), "0");
    EXPECT_EQ(element.getStringAttribute("OneShot"), "1");
    EXPECT_EQ(element.getStringAttribute("RoundRobin"), "1");
    EXPECT_EQ(element.getStringAttribute("Dynamic"), "0");
    // Compares against 0.71f widened to double, because the attribute holds the float parameter
    // value.
    EXPECT_DOUBLE_EQ(element.getDoubleAttribute("Gain"), static_cast<double>(0.71f));

    const juce::MemoryBlock state = stateOf(*processor);
    const auto stateElement =
        juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_NE(stateElement, nullptr);
    const int count = stateElement->getNumAttributes();
    // The state has the same attributes plus three more at the end, in this order.
    ASSERT_EQ(count, expected.size() + 3);
    EXPECT_EQ(stateElement->getAttributeName(count - 3), "Preset");
    EXPECT_EQ(stateElement->getAttributeName(count - 2), "ParameterLock");
    EXPECT_EQ(stateElement->getAttributeName(count - 1), "RandomLock");
}

TEST_F(PresetStateTest, BadStateBlocksChangeNothing)
{
    // Every field the Snapshot covers is moved off its default first.
    setValue(*processor, "Gain", 0.3f);
    processor->presetName = "Before";
    processor->lockedParameters = juce::StringArray{"Decay"};
    processor->lockedParametersText = "Decay";
    const Snapshot before = Snapshot::of(*processor);

    juce::MemoryBlock valid;
    {
        // A valid state from another processor, used as the source for the truncated cases.
        auto other = createProcessor();
        setValue(*other, "Gain", 0.9f);
        valid = stateOf(*other);
    }
    juce::MemoryBlock randomBytes(4096);
    // The fixed seed makes the bytes the same on every run.
    juce::Random(42).fillBitsRandomly(randomBytes.getData(), randomBytes.getSize());
    // A valid header and a one-byte text, followed by random bytes.
    juce::MemoryBlock magicThenRandom = wrapText("x");
    magicThenRandom.append(randomBytes.getData(), randomBytes.getSize());
    juce::MemoryBlock otherPlugin;
    // A well-formed state with another plug-in's tag; its Preset and ParameterLock must be
    // ignored.
    juce::AudioProcessor::copyXmlToBinary(
        *juce::parseXML("<Sonorix_SETTINGS Gain=\"0.9\" Preset=\"Theirs\" ParameterLock=\"Gain\"/>"),
        otherPlugin);

    const struct
    {
        const char* what;
        juce::MemoryBlock block;
    } cases[] = {
        {"empty", {}},
        {"random bytes", randomBytes},
        {"magic number followed by random bytes", magicThenRandom},
        {"truncated in the middle of the text", juce::MemoryBlock(valid.getData(), valid.getSize() / 2)},
        {"header only", juce::MemoryBlock(valid.getData(), 8)},
        {"length field far beyond the data", wrapText("<Plaudix_SETTINGS Gain=\"0.9\"", 1 << 30)},
        {"another plug-in's element", otherPlugin},
        {"deeply nested", wrapText("<Plaudix_SETTINGS Gain=\"0.9\">" + repeated("<a>", 200000) +
                                   repeated("</a>", 200000) + "</Plaudix_SETTINGS>")},
        {"huge foreign document", wrapText("<Sonorix_SETTINGS Gain=\"0.9\">" +
                                           repeated("<c v=\"1\"/>", 400000) + "</Sonorix_SETTINGS>")},
    };

    for (const auto& badCase : cases)
    {
        SCOPED_TRACE(badCase.what);
        processor->setStateInformation(badCase.block.getData(), static_cast<int>(badCase.block.getSize()));
        Snapshot::of(*processor).expectEqual(before);
        EXPECT_FALSE(processor->isSuspended());
    }
    // A null pointer with size 0 must also leave everything unchanged.
    processor->setStateInformation(nullptr, 0);
    Snapshot::of(*processor).expectEqual(before);
}

TEST_F(PresetStateTest, ClipboardCopyThenPasteRestoresTheSoundIncludingBypassAndLockedParameters)
{
    setValue(*processor, "Decay", 0.25f);
    setValue(*processor, "Bypass", 1.0f);
    processor->setTuned(true);
    // The clipboard text is XML that starts with a declaration.
    processor->copyPresetToClipboard();
    EXPECT_TRUE(juce::SystemClipboard::getTextFromClipboard().startsWith("<?xml"));

    // Decay is locked after the copy, and the paste still restores it along with Bypass.
    processor->lockedParameters = juce::StringArray{"Decay"};
    setValue(*processor, "Decay", 0.75f);
    setValue(*processor, "Bypass", 0.0f);
    processor->setTuned(false);

    processor->pastePresetFromClipboard();
    EXPECT_FLOAT_EQ(valueOf(*processor, "Decay"), 0.25f);
    EXPECT_FLOAT_EQ(valueOf(*processor, "Bypass"), 1.0f);
    EXPECT_TRUE(processor->tuned.load());
}

TEST_F(PresetStateTest, PastingTextThatIsNotAPresetChangesNothing)
{
    setValue(*processor, "Gain", 0.3f);
    const Snapshot before = Snapshot::of(*processor);

    // An empty string, plain words, a cut-off tag, a foreign tag and stray brackets.
    for (const char* text :
         {"", "just some words", "<Plaudix_SETTINGS Gain=\"0.9", "<Other Gain=\"0.9\"/>", "<<<>>>"})
    {
        SCOPED_TRACE(text);
        juce::SystemClipboard::copyTextToClipboard(text);
        processor->pastePresetFromClipboard();
        Snapshot::of(*processor).expectEqual(before);
        EXPECT_FALSE(processor->isSuspended());
    }
}
// The window changes the preset name and the locks on the message thread while the host saves and
// restores its state on a thread of its own; the reference-counted texts must never be copied and
// replaced at once (the sanitizer stages catch that).
TEST_F(PresetStateTest, PresetNameAndLockWritesRaceNoStateCall)
{
    // Every state the host saves, even one saved before the window's first write, names a preset
    // under /presets/.
    processor->setPresetName("/presets/Start.mvp");
    // Tells the writer thread when to stop; the writer loops until the 100 state rounds are done.
    std::atomic<bool> stateCallsDone{false};
    std::thread window(
        [this, &stateCallsDone]
        {
            for (int round = 0; !stateCallsDone.load(); ++round)
            {
                // Every name this thread writes starts with /presets/, as does the starting name.
                processor->setPresetName("/presets/Window " + juce::String(round) + ".mvp");
                // Alternates between two lock lists so the text form changes every round.
                processor->setLockedParameters(round % 2 == 0 ? juce::StringArray{"Gain", "Decay"}
                                                              : juce::StringArray{"Tone Freq"});
                // A read during the race must still return a whole name, never a mix or a broken
                // one.
                EXPECT_TRUE(processor->getPresetName().startsWith("/presets/"));
            }
        });

    // Each round saves the state and restores it at once, which reads and writes the name and
    // locks against the writer thread.
    for (int round = 0; round < 100; ++round)
    {
        const juce::MemoryBlock state = stateOf(*processor);
        processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }
    stateCallsDone = true;
    window.join();

    // After both threads finish, the lock text still equals the list joined by "|".
    EXPECT_EQ(processor->getLockedParametersText(), processor->getLockedParameters().joinIntoString("|"));
}
} // namespace
