#include "TavirParameterBool.h"
#include "TavirParameterFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using tavir::TavirParameterBool;
using tavir::TavirParameterFloat;

struct Call
{
    juce::String name;
    float value;
};

TEST(TavirParameterFloat, ConstructorReportsTheNormalisedDefaultOnce)
{
    std::vector<Call> calls;
    TavirParameterFloat parameter({"Cutoff", 1}, 3,
                                  [&](const juce::String& n, float v) {
                                      calls.push_back({n, v});
                                  },
                                  tavir::RangeTypes::frequency, false, 0.5f, {500.0f, 12000.0f});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "Cutoff");
    EXPECT_FLOAT_EQ(calls[0].value, 0.5f);
    EXPECT_EQ(parameter.getParameterID(), "3");
    EXPECT_EQ(parameter.getVersionHint(), 1);
    // Half way along a logarithmic 500..12000 range is the geometric mean.
    EXPECT_NEAR(parameter.value.load(), std::sqrt(500.0f * 12000.0f), 0.05f);
}

TEST(TavirParameterBool, ConstructorDoesNotCallBack)
{
    int calls = 0;
    TavirParameterBool parameter({"Bypass", 1}, 9, true, [&](const juce::String&, float) { ++calls; },
                                 {"off", "on"});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(parameter.getDefaultValue(), 1.0f);
    EXPECT_EQ(parameter.getParameterID(), "9");
}

TEST(TavirParameterFloat, SetValueClampsSnapsAndCallsBackEveryTime)
{
    std::vector<Call> calls;
    TavirParameterFloat parameter(
        {"Steps", 1}, 0, juce::NormalisableRange<float>(0.0f, 1.0f, 0.25f), {}, {},
        [&](const juce::String& n, float v) {
            calls.push_back({n, v});
        },
        false, 0.0f);
    calls.clear();
    parameter.setValue(0.6f);
    parameter.setValue(0.6f);
    parameter.setValue(7.0f);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FLOAT_EQ(calls[0].value, 0.5f);
    EXPECT_FLOAT_EQ(calls[1].value, 0.5f);
    EXPECT_FLOAT_EQ(calls[2].value, 1.0f);
}

TEST(TavirParameterBool, StoresInBetweenValuesAndDecidesTextAtHalf)
{
    float reported = -1.0f;
    TavirParameterBool parameter({"Bypass", 1}, 9, false, [&](const juce::String&, float v) { reported = v; },
                                 {"off", "on"});
    parameter.setValue(0.3f);
    EXPECT_FLOAT_EQ(parameter.getValue(), 0.3f);
    EXPECT_FLOAT_EQ(reported, 0.3f);
    EXPECT_EQ(parameter.getText(0.49f, 10), "off");
    EXPECT_EQ(parameter.getText(0.5f, 10), "on");
}

TEST(TavirRange, PercentAndWidthRangesIgnoreTheGivenBounds)
{
    for (const auto type : {tavir::RangeTypes::percent, tavir::RangeTypes::width})
    {
        const auto range = tavir::makeNormalisableRange(type, 10.0f, 20.0f);
        EXPECT_EQ(range.start, 0.0f);
        EXPECT_EQ(range.end, 1.0f);
        EXPECT_FLOAT_EQ(range.convertFrom0to1(0.3f), 0.3f);
    }
}

TEST(TavirRange, FrequencyRangeMapsLogarithmically)
{
    const auto range = tavir::makeNormalisableRange(tavir::RangeTypes::frequency, 500.0f, 12000.0f);
    EXPECT_NEAR(range.convertFrom0to1(0.0f), 500.0f, 0.01f);
    EXPECT_NEAR(range.convertFrom0to1(1.0f), 12000.0f, 0.1f);
    EXPECT_NEAR(range.convertTo0to1(2000.0f), std::log(4.0f) / std::log(24.0f), 1.0e-6f);
    EXPECT_EQ(range.convertTo0to1(0.0f), 0.0f);
}

TEST(TavirRange, TextFunctionsOfTheOtherRangeTypes)
{
    struct Case
    {
        tavir::RangeType type;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {tavir::RangeTypes::gain, 0.0f, "-inf"},        {tavir::RangeTypes::gain, 1.0f, "0.0 dB"},
        {tavir::RangeTypes::decibels, 0.5f, "-6.0 dB"}, {tavir::RangeTypes::pan, -42.7f, "42L"},
        {tavir::RangeTypes::pan, 0.0f, "Center"},       {tavir::RangeTypes::pan, 10.0f, "10R"},
        {tavir::RangeTypes::width, 0.5f, "off"},        {tavir::RangeTypes::width, 0.25f, "25%"},
        {tavir::RangeTypes::offset, 3.5f, "+3"},        {tavir::RangeTypes::offset, 0.0f, "off"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavir::makeRangeTextFunctions(c.type).valueToText(c.value, 20), c.text)
            << "type " << c.type << " value " << c.value;

    EXPECT_FLOAT_EQ(tavir::makeRangeTextFunctions(tavir::RangeTypes::pan).textToValue("30l"), -30.0f);
    EXPECT_FALSE(tavir::makeRangeTextFunctions(tavir::RangeTypes::linear).valueToText);
}

TEST(TavirParameterFloat, FallbackFormatterPrintsTheIntervalsDecimals)
{
    struct Case
    {
        juce::NormalisableRange<float> range;
        float normalised;
        int maximumLength;
        const char* text;
    };
    const Case cases[] = {
        {{0.0f, 1.0f}, 0.5f, 0, "0.5000000"},
        {{0.0f, 1.0f}, 0.5f, 3, "0.5"},
        {{0.0f, 1.0f, 0.25f}, 0.5f, 0, "0.50"},
        {{0.0f, 10.0f, 1.0f}, 0.5f, 0, "5"},
    };
    for (const auto& c : cases)
    {
        TavirParameterFloat parameter({"P", 1}, 0, c.range, {}, {}, {}, false, 0.0f);
        EXPECT_EQ(parameter.getText(c.normalised, c.maximumLength), c.text);
    }
}

TEST(TavirParameterFloat, IsContinuousForTheHostWhateverTheInterval)
{
    TavirParameterFloat parameter({"Steps", 1}, 0, juce::NormalisableRange<float>(0.0f, 1.0f, 0.25f), {}, {},
                                  {}, false, 0.0f);
    EXPECT_EQ(parameter.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
    EXPECT_FALSE(parameter.isDiscrete());
}

TEST(TavirParameterFloat, CurrentValueCanBecomeTheDefault)
{
    TavirParameterFloat parameter({"P", 1}, 0, {}, tavir::RangeTypes::percent, false, 0.1f, {0.0f, 1.0f});
    parameter.setValue(0.8f);
    EXPECT_FLOAT_EQ(parameter.getDefaultValue(), 0.1f);
    parameter.setDefaultToCurrentValue();
    EXPECT_FLOAT_EQ(parameter.getDefaultValue(), 0.8f);
}
} // namespace
