#include "ProcessorTestSupport.h"

#include <cmath>

namespace
{
using processor_test::ProcessorTest;

class ParameterSetTest : public ProcessorTest
{
protected:
    juce::AudioProcessorParameter& parameter(int index) { return *processor.getParameters()[index]; }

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
        EXPECT_EQ(withId->getParameterID(), juce::String(i));
        EXPECT_EQ(withId->getVersionHint(), 1);
        EXPECT_EQ(withId->getName(50), names[i]);
        EXPECT_FALSE(withId->isMetaParameter());
    }
}

TEST_F(ParameterSetTest, DefaultsShowTheirTexts)
{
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
    const float realJustAbove999 =
        (std::log(999.05f) - std::log(500.0f)) / (std::log(12000.0f) - std::log(500.0f));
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
    const Case cases[] = {
        {0, "2k", std::log(4.0f) / std::log(24.0f)},
        {0, "2000 Hz", std::log(4.0f) / std::log(24.0f)},
        {1, "3dB", 0.5f},
        {2, "500", 0.25f},
        {2, "750ms", 0.375f},
        {2, "1.5sec", 0.75f},
        {2, "0.25 s", 0.125f},
        {3, "9", 0.61f},
        {3, "0", 0.01f},
        {3, "4", 0.31f},
        {4, "15ms", 0.5f},
        {4, "45", 1.0f},
        {5, "25%", 0.25f},
        {7, "0dB", 0.71f},
        {7, "6.0206", 1.0f},
        {7, "-200", 0.0f},
        {8, "custom", 0.0f},
        {8, "PX2", 0.3f},
        {8, "909", 0.6f},
        {8, "808", 0.8f},
        {8, "anything", 0.8f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(parameter(c.index).getValueForText(c.text), c.normalised, 2.0e-5f)
            << "parameter " << c.index << " from '" << c.text << "'";
}

// A host offers the text it shows for editing and sets whatever comes back: a text left as it was
// must not move the value to another text.
TEST_F(ParameterSetTest, EveryShownTextReadsBackToAValueShowingTheSameText)
{
    constexpr int kNumFloatParameters = 9;
    constexpr int kSteps = 100;
    for (int index = 0; index < kNumFloatParameters; ++index)
    {
        auto& host = parameter(index);
        int mismatches = 0;
        for (int step = 0; step <= kSteps; ++step)
        {
            const juce::String shown = host.getText(static_cast<float>(step) / kSteps, 1024);
            const juce::String readBack = host.getText(host.getValueForText(shown), 1024);
            if (readBack != shown && ++mismatches <= 3)
                ADD_FAILURE() << host.getName(50) << ": '" << shown << "' reads back as '" << readBack << "'";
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
    for (const char* on : {"on", "YES", "True", "enable", "Enabled", "1"})
        EXPECT_EQ(parameter(9).getValueForText(on), 1.0f) << on;
    for (const char* off : {"off", "No", "FALSE", "disable", "disabled", "0", "maybe"})
        EXPECT_EQ(parameter(9).getValueForText(off), 0.0f) << off;
}
} // namespace
