/*
 * Checks the ten parameters a PlaudixProcessor shows a host, through the host's own interface:
 * IDs, names and version hint, the texts of defaults and worked values, the values parsed from
 * typed texts, and that each text a parameter shows reads back to that same text. The processor
 * comes from the ProcessorTest fixture, and parameter(i) indexes its list, where index and ID
 * agree. The last test wraps each parameter's onChange callback to watch what reaches the engine,
 * then saves the state and checks every stored attribute.
 */
#include "ProcessorTestSupport.h"

#include "TavirParameterBool.h"
#include "TavirParameterFloat.h"

#include <cmath>
#include <limits>

namespace
{
using processor_test::ProcessorTest;

class ParameterSetTest : public ProcessorTest
{
protected:
    // Unchecked: index must lie within the ten parameters.
    juce::AudioProcessorParameter& parameter(int index) { return *processor.getParameters()[index]; }

    // Taken from the fixture's makeProcessor as each test object is constructed.
    PlaudixProcessor& processor = makeProcessor();
};

TEST_F(ParameterSetTest, HostSeesTenParametersWithIdsNamesAndVersionInOrder)
{
    const char* names[] = {"Tone Freq",        "Tone Gain",  "Decay",  "Repetitions Amount",
                           "Repetitions Rate", "Randomness", "Reverb", "Gain",
                           "Source",           "Bypass"};
    ASSERT_EQ(processor.getParameters().size(), 10);
    for (int i = 0; i < 10; ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(&parameter(i));
        ASSERT_NE(withId, nullptr);
        // The ID is the index as text, "0" to "9".
        EXPECT_EQ(withId->getParameterID(), juce::String(i));
        EXPECT_EQ(withId->getVersionHint(), 1);
        EXPECT_EQ(withId->getName(50), names[i]);
        EXPECT_FALSE(withId->isMetaParameter());
    }
}

TEST_F(ParameterSetTest, DefaultsShowTheirTexts)
{
    // Decay's "1.00sec" is 1000 ms of its text law, and Repetitions Rate's "9.96ms" is the 9.957
    // ms of position 0.3319.
    const char* texts[] = {"500Hz", "0.00dB", "1.00sec", "6", "9.96ms", "10%", "5%", "0.0dB", "808", "off"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(parameter(i).getText(parameter(i).getDefaultValue(), 50), texts[i]) << "parameter " << i;
}

TEST_F(ParameterSetTest, ValuesShowWorkedTexts)
{
    struct Case
    {
        int index;
        float normalised;
        const char* text;
    };
    // The position of 999.05 Hz on the logarithmic 500 Hz to 12 kHz range, which shows "1.0kHz".
    const float realJustAbove999 =
        (std::log(999.05f) - std::log(500.0f)) / (std::log(12000.0f) - std::log(500.0f));
    // Counts read one more than the layer count: 0.3 gives 3 layers and shows "4". Percentages and
    // Gain's decibels are not rounded to nearest: 0.999 shows "99%", and Gain at 0.4998 is
    // (0.4998/0.71)^2 ≈ 0.4955, or -6.098 dB, shown "-6.0dB". Source at 0.26 lies in the
    // hand-recorded quarter and shows "PX2".
    const Case cases[] = {
        {0, 0.0f, "500Hz"},     {0, 1.0f, "12.0kHz"}, {0, realJustAbove999, "1.0kHz"},
        {1, 0.5f, "3.00dB"},    {2, 0.5f, "1.00sec"}, {2, 0.25f, "500ms"},
        {3, 0.05f, "1"},        {3, 0.3f, "4"},       {3, 1.0f, "7"},
        {4, 0.3319f, "9.96ms"}, {5, 0.999f, "99%"},   {6, 0.999f, "99%"},
        {7, 0.71f, "0.0dB"},    {7, 0.0f, "-inf dB"}, {7, 1.0f, "6.0dB"},
        {7, 0.4998f, "-6.0dB"}, // the number itself rounds to -6.1
        {7, 0.49f, "-6.4dB"},   {8, 0.25f, "Custom"}, {8, 0.26f, "PX2"},
        {8, 0.75f, "909"},      {8, 1.0f, "808"},     {9, 0.5f, "on"},
        {9, 0.0f, "off"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parameter(c.index).getText(c.normalised, 50), c.text)
            << "parameter " << c.index << " at " << c.normalised;
}

TEST_F(ParameterSetTest, RealValueOf999HzShowsHertz)
{
    auto* toneFreq = processor.toneFreqParam;
    // 999 Hz itself still reads in hertz, while anything above it switches to kilohertz, 999.01
    // reading "1.0kHz".
    EXPECT_EQ(toneFreq->valueToText(999.0f, 50), "999Hz");
    EXPECT_EQ(toneFreq->valueToText(999.01f, 50), "1.0kHz");
}

TEST_F(ParameterSetTest, TextsParseToWorkedValues)
{
    struct Case
    {
        int index;
        const char* text;
        float normalised;
    };
    // A 'k' multiplies by 1000, so "2k" is 2000 Hz; a bare Decay number is taken as ms, "500"
    // being 0.25 of 2000 ms; Tone Gain's "3dB" is half its 6 dB text. A count n lands at (n -
    // 1)/10 + 0.01, a little above its layer threshold, and counts clamp to 1..7, so "9" gives
    // 0.61. Sources parse by family name, and any other text gives 808's 0.8.
    const Case cases[] = {
        {0, "2k", std::log(4.0f) / std::log(24.0f)},
        {0, "2000 Hz", std::log(4.0f) / std::log(24.0f)},
        {1, "3dB", 0.5f},
        {2, "500", 0.25f},
        {2, "750ms", 0.375f},
        {2, "1.5sec", 0.75f},
        {2, "0.25 s", 0.125f},
        {2, "1,5 s", 0.75f},
        {2, "1,50sec", 0.75f},
        {0, "1,1kHz", std::log(2.2f) / std::log(24.0f)},
        {0, "1,1 kHz", std::log(2.2f) / std::log(24.0f)},
        {1, "1,5", 0.25f},
        {3, "9", 0.61f},
        {3, "0", 0.01f},
        {3, "4", 0.31f},
        {4, "15ms", 0.5f},
        {4, "45", 1.0f},
        {4, "7,5 ms", 0.25f},
        {5, "25%", 0.25f},
        {5, "12,5%", 0.125f},
        {7, "0dB", 0.71f},
        {7, "-6,0dB", 0.5026415f}, // sqrt(10^(-6/20)) x 0.71
        {7, "6.0206", 1.0f},
        {7, "-200", 0.0f},
        {8, "custom", 0.0f},
        {8, "PX2", 0.3f},
        {8, "909", 0.6f},
        {8, "808", 0.8f},
        {8, "anything", 0.8f},
    };
    // For Gain, 6.0206 dB is 20·log10 2, the top factor of 2, and -200 dB lies below every gain
    // and gives 0; the tolerance absorbs float rounding of the logarithmic positions.
    for (const auto& c : cases)
        EXPECT_NEAR(parameter(c.index).getValueForText(c.text), c.normalised, 2.0e-5f)
            << "parameter " << c.index << " from '" << c.text << "'";
}

// A host offers the text it shows for editing and sets whatever comes back: a text left as it was
// must not move the value to another text. Nor may the text typed with a decimal comma, as users
// on a comma-decimal locale type what they read.
TEST_F(ParameterSetTest, EveryShownTextReadsBackToAValueShowingTheSameText)
{
    // Indices 0..8; Bypass, index 9, is left out.
    constexpr int kNumFloatParameters = 9;
    constexpr int kSteps = 100;
    for (int index = 0; index < kNumFloatParameters; ++index)
    {
        auto& host = parameter(index);
        int mismatches = 0;
        for (int step = 0; step <= kSteps; ++step)
        {
            // Positions 0, 0.01, ... 1; each shown text is typed back both as shown and with its
            // points replaced by commas.
            const juce::String shown = host.getText(static_cast<float>(step) / kSteps, 1024);
            for (const auto& typed : {shown, shown.replaceCharacter('.', ',')})
            {
                const juce::String readBack = host.getText(host.getValueForText(typed), 1024);
                // Each mismatch is counted, but only the first three per parameter are reported.
                if (readBack != shown && ++mismatches <= 3)
                    ADD_FAILURE() << host.getName(50) << ": '" << typed << "' reads back as '" << readBack
                                  << "'";
            }
        }
        EXPECT_EQ(mismatches, 0) << host.getName(50) << " texts of " << kSteps + 1;
    }
}

// The texts that truncate to a whole number, at every number they show: many of those values lie
// between the hundredths above.
TEST_F(ParameterSetTest, EveryWholeNumberATruncatingTextShowsReadsBackShowingIt)
{
    struct Case
    {
        int index;
        const char* unit;
        int first, last;
    };
    // No value of Tone Freq's range lands on exactly 999 Hz, the one value that shows "999Hz".
    const Case cases[] = {{0, "Hz", 500, 998}, {2, "ms", 0, 999}, {5, "%", 0, 100}};
    // Each whole number from first to last is typed with its unit; ASSERT stops at the first one
    // that reads back differently.
    for (const auto& c : cases)
    {
        auto& host = parameter(c.index);
        for (int number = c.first; number <= c.last; ++number)
        {
            const juce::String text = juce::String(number) + c.unit;
            ASSERT_EQ(host.getText(host.getValueForText(text), 1024), text) << host.getName(50);
        }
    }
}

TEST_F(ParameterSetTest, BypassAcceptsBooleanWordsInAnyCase)
{
    // Words match in any case; text that is no known word, such as "maybe", reads as off.
    for (const char* on : {"on", "YES", "True", "enable", "Enabled", "1"})
        EXPECT_EQ(parameter(9).getValueForText(on), 1.0f) << on;
    for (const char* off : {"off", "No", "FALSE", "disable", "disabled", "0", "maybe"})
        EXPECT_EQ(parameter(9).getValueForText(off), 0.0f) << off;
}
// Every parameter as a host drives it: a text typed into the host's field, read with
// getValueForText and set, or a value of the host's own set directly. No NaN, infinity or value
// outside 0..1 reaches the parameter, the engine (its change callback) or the next save; a "nan"
// leaves the value as it was.
TEST_F(ParameterSetTest, HostileTextsAndValuesReachNeitherTheEngineNorTheStateOutsideZeroToOne)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kStart = 0.4f;
    constexpr float kAsItWas = -1.0f;

    // The end of its range an input must land on, or that it leaves the value unchanged.
    enum class Reaches
    {
        asItWas,
        top,
        bottom
    };
    const struct
    {
        const char* text; // null: the value is set directly
        float value;
        Reaches reaches;
    } inputs[] = {
        {"nan", 0.0f, Reaches::asItWas},    {" NaN ms", 0.0f, Reaches::asItWas},
        {"inf", 0.0f, Reaches::top},        {"-inf", 0.0f, Reaches::bottom},
        {"1e40", 0.0f, Reaches::top},       {"-1e40 dB", 0.0f, Reaches::bottom},
        {"1,5e39", 0.0f, Reaches::top},     {nullptr, kNaN, Reaches::asItWas},
        {nullptr, kInfinity, Reaches::top}, {nullptr, -kInfinity, Reaches::bottom},
        {nullptr, 1.0e30f, Reaches::top},
    };
    struct Ends
    {
        float asItWas, top, bottom;
    };
    // A value set directly clamps to 0..1 on every parameter, and NaN leaves the value as it was.
    constexpr Ends kSetEnds{kAsItWas, 1.0f, 0.0f};
    // Where a typed text lands: a count a little above its threshold (1 and 7 at the ends), and a
    // source by its family's name, which no number holds ("808").
    const Ends typed[] = {{kAsItWas, 1.0f, 0.0f},   {kAsItWas, 1.0f, 0.0f}, {kAsItWas, 1.0f, 0.0f},
                          {kAsItWas, 0.61f, 0.01f}, {kAsItWas, 1.0f, 0.0f}, {kAsItWas, 1.0f, 0.0f},
                          {kAsItWas, 1.0f, 0.0f},   {kAsItWas, 1.0f, 0.0f}, {0.8f, 0.8f, 0.8f},
                          {kAsItWas, 1.0f, 0.0f}};
    const auto numParameters = processor.getParameters().size();
    // One row of typed per parameter, so a parameter added to the processor needs a row here.
    ASSERT_EQ(std::size(typed), static_cast<size_t>(numParameters));

    int engineFedOutside = 0;
    // Wraps a parameter's onChange, keeping the old callback as dispatch so the engine still
    // receives each call; the test !(v >= 0 && v <= 1) counts NaN as well.
    const auto watch = [&engineFedOutside](tavir::ParameterChangeCallback& callback)
    {
        callback = [&engineFedOutside, dispatch = callback](const juce::String& name, float v)
        {
            if (!(v >= 0.0f && v <= 1.0f))
                ++engineFedOutside;
            dispatch(name, v);
        };
    };
    for (auto* host : processor.getParameters())
    {
        if (auto* continuous = dynamic_cast<tavir::TavirParameterFloat*>(host))
            watch(continuous->onChange);
        else if (auto* onOff = dynamic_cast<tavir::TavirParameterBool*>(host))
            watch(onOff->onChange);
    }

    for (const auto& input : inputs)
    {
        SCOPED_TRACE(input.text != nullptr ? "typed '" + juce::String(input.text) + "'"
                                           : "set " + juce::String(input.value));
        for (int index = 0; index < numParameters; ++index)
        {
            auto& host = parameter(index);
            // Each parameter starts at 0.4 before every input; Bypass keeps 0.4 as it is.
            host.setValueNotifyingHost(kStart);

            const Ends& ends = input.text != nullptr ? typed[index] : kSetEnds;
            float expected = ends.asItWas;
            if (input.reaches != Reaches::asItWas)
                expected = input.reaches == Reaches::top ? ends.top : ends.bottom;
            if (expected == kAsItWas)
                expected = host.getValue();

            // What getValueForText returns is also the value the host keeps as its own.
            const float set = input.text != nullptr ? host.getValueForText(input.text) : input.value;
            if (input.text != nullptr)
            {
                EXPECT_NEAR(set, expected, 1.0e-6f) << host.getName(50) << " handed to the host";
            }
            host.setValueNotifyingHost(set);
            EXPECT_NEAR(host.getValue(), expected, 1.0e-6f) << host.getName(50);
        }
        // Checked once all ten parameters have taken this input.
        EXPECT_EQ(engineFedOutside, 0);

        juce::MemoryBlock state;
        processor.getStateInformation(state);
        const auto saved =
            juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
        ASSERT_NE(saved, nullptr);
        for (auto* host : processor.getParameters())
        {
            // Each attribute is named after its parameter with the spaces removed, such as
            // "ToneFreq".
            const auto key = host->getName(50).removeCharacters(" ");
            ASSERT_TRUE(saved->hasAttribute(key)) << key;
            const double stored = saved->getDoubleAttribute(key);
            // Written this way, a NaN attribute fails too, since both comparisons are false.
            EXPECT_TRUE(stored >= 0.0 && stored <= 1.0)
                << key << "=\"" << saved->getStringAttribute(key) << "\"";
        }
    }
}
} // namespace
