/*
 * Exercises TavirParameterFloat, TavirParameterBool and the range helpers directly, with no
 * processor. Each parameter is built with a callback the tests record, so they can count each call
 * and see the normalised value it carries after setValue clamps, snaps or screens its input. The
 * range tests pin, per RangeType, the mapping makeNormalisableRange builds, the texts
 * makeRangeTextFunctions gives and how readTypedNumber splits typed text into number and unit. The
 * last two tests feed NaN and infinities both as typed text through getValueForText and as values
 * set directly.
 */
#include "TavirParameterBool.h"
#include "TavirParameterFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using tavir::TavirParameterBool;
using tavir::TavirParameterFloat;

// One recorded callback: the name the parameter passed and the normalised value it reported.
struct Call
{
    juce::String name;
    float value;
};

// Inputs a host can hand over; text such as "1e40" overflows a float and reads as kInfinity.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(TavirParameterFloat, ConstructorReportsTheNormalisedDefaultOnce)
{
    std::vector<Call> calls;
    // The integer 3 becomes the parameter ID "3" and the version hint 1 comes from the
    // ParameterID; the default 0.5 is a normalised position.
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
    // Unlike the float, the bool constructor makes no call; its default true shows as
    // getDefaultValue 1.0.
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
    // The constructor has already reported its default once; clearing leaves only the three
    // setValue calls.
    calls.clear();
    // With interval 0.25, 0.6 snaps to 0.5; setting it again still calls back, and 7.0 clamps to
    // the end 1.0.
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
    // 0.3 is kept and reported as it is rather than rounded to off or on; only the text decides,
    // reading "on" from 0.5 up.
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
        // Bounds 10..20 are passed, yet the range still runs 0..1 with an identity mapping.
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
    // 2000 Hz is 4 times the 500 Hz start and the range spans 24 times, so its position is ln 4 /
    // ln 24, about 0.436.
    EXPECT_NEAR(range.convertTo0to1(2000.0f), std::log(4.0f) / std::log(24.0f), 1.0e-6f);
    // 0 Hz lies below the start and has no logarithm, yet maps to 0 rather than to a non-finite
    // position.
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
    // Gain and decibels both read a linear factor, 0.5 giving 20·log10 0.5 ≈ -6.02 dB; pan shows
    // the whole part of the magnitude with L or R, so -42.7 reads "42L".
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

    // A lower-case l is read as left, giving a negative pan.
    EXPECT_FLOAT_EQ(tavir::makeRangeTextFunctions(tavir::RangeTypes::pan).textToValue("30l"), -30.0f);
    // A linear range gets no valueToText at all; the std::function is empty.
    EXPECT_FALSE(tavir::makeRangeTextFunctions(tavir::RangeTypes::linear).valueToText);
}

TEST(TavirRange, TypedNumbersTakeALoneCommaAsTheDecimalPointAndTheFirstLetterAfterAsTheUnit)
{
    const struct
    {
        const char* text;
        float value;
        juce::juce_wchar unit;
    } cases[] = {
        {"1,5 s", 1.5f, 's'},   {" -2,25kHz", -2.25f, 'k'},   {"1,50sec", 1.5f, 's'}, {"12.5 ms", 12.5f, 'm'},
        {"1,2,3", 1.0f, 0},     {"1,500.25", 1.0f, 0},        {"7 %", 7.0f, 0},       {"sec", 0.0f, 's'},
        {"1e40", kInfinity, 0}, {"-inf dB", -kInfinity, 'd'},
    };
    // A comma is the decimal point only when it is the sole separator: "1,2,3" and "1,500.25" stop
    // at the comma and read 1. The unit is the first letter after the number, so "%" gives none,
    // "-inf dB" gives 'd' rather than 'i', and "sec" with no number reads 0 with unit 's'.
    for (const auto& c : cases)
    {
        const auto typed = tavir::readTypedNumber(c.text);
        EXPECT_EQ(typed.value, c.value) << c.text;
        EXPECT_EQ(typed.unit, c.unit) << c.text;
    }
    // readTypedNumber passes NaN through; the parameter tests below show it screened.
    EXPECT_TRUE(std::isnan(tavir::readTypedNumber("NaN").value));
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
    // With no text function the value is printed with as many decimals as the interval has: none
    // set gives 7, 0.25 gives two, 1 gives none, so 0.5 of 0..10 reads "5"; a maximum length of 3
    // cuts "0.5000000" to "0.5".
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
    // The 0.25 interval snaps setValue but is not passed on to the host as steps.
    EXPECT_EQ(parameter.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
    EXPECT_FALSE(parameter.isDiscrete());
}

TEST(TavirParameterFloat, CurrentValueCanBecomeTheDefault)
{
    TavirParameterFloat parameter({"P", 1}, 0, {}, tavir::RangeTypes::percent, false, 0.1f, {0.0f, 1.0f});
    parameter.setValue(0.8f);
    EXPECT_FLOAT_EQ(parameter.getDefaultValue(), 0.1f);
    // The default stays 0.1 after setValue(0.8) until this call copies the current value into it.
    parameter.setDefaultToCurrentValue();
    EXPECT_FLOAT_EQ(parameter.getDefaultValue(), 0.8f);
}

// A host sets what getValueForText made of a typed text, or a value of its own; NaN names no value.
TEST(TavirParameterFloat, NaNLeavesTheValueAndInfinitiesClampToTheEnds)
{
    constexpr float kStart = 0.25f;
    // -1 is no valid normalised value, so it marks the cases that must leave the value where
    // kStart put it.
    constexpr float kAsItWas = -1.0f;
    const struct
    {
        const char* text; // null: the value is set directly
        float value;
        float expected;
    } cases[] = {
        {"nan", 0.0f, kAsItWas},   {"-NaN", 0.0f, kAsItWas},   {"inf", 0.0f, 1.0f},
        {"-inf", 0.0f, 0.0f},      {"1e40", 0.0f, 1.0f},       {"-1e40", 0.0f, 0.0f},
        {nullptr, kNaN, kAsItWas}, {nullptr, kInfinity, 1.0f}, {nullptr, -kInfinity, 0.0f},
    };
    // A range with mapping functions and a plain one: NaN passes through both unless screened.
    for (const auto type : {tavir::RangeTypes::frequency, tavir::RangeTypes::linear})
    {
        std::vector<float> reported;
        TavirParameterFloat parameter({"P", 1}, 0,
                                      [&](const juce::String&, float v) { reported.push_back(v); }, type,
                                      false, kStart, {500.0f, 12000.0f});
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String("type ") + juce::String(type) + ": " +
                         (c.text != nullptr ? juce::String(c.text) : "set " + juce::String(c.value)));
            parameter.setValue(kStart);
            // The sentinel is swapped for the value read back after the reset, so both range types
            // are compared against what they actually hold.
            const float expected = c.expected == kAsItWas ? parameter.getValue() : c.expected;
            reported.clear();
            if (c.text != nullptr)
            {
                // The host stores what getValueForText returns and then sets it, so NaN text must
                // already return the current value, and infinite text 0 or 1, before setValue sees
                // it.
                const float got = parameter.getValueForText(c.text);
                EXPECT_NEAR(got, expected, 1.0e-6f) << "the host keeps the value it got as its own";
                parameter.setValue(got);
            }
            else
            {
                parameter.setValue(c.value);
            }
            EXPECT_NEAR(parameter.getValue(), expected, 1.0e-6f);
            // Even a NaN that changes nothing calls back once, reporting the value kept.
            ASSERT_EQ(reported.size(), 1u) << "the callback hears every call";
            EXPECT_EQ(reported[0], parameter.getValue());
            // value holds the real, denormalised value (about 2449.49 in the first test), which
            // must stay finite as well.
            EXPECT_TRUE(std::isfinite(parameter.value.load()));
            // getText(NaN) shows the current value's text.
            EXPECT_EQ(parameter.getText(kNaN, 20), parameter.getText(parameter.getValue(), 20));
        }
    }
}

TEST(TavirParameterBool, NaNLeavesTheValueAndOtherValuesAndNumbersClampToOffOrOn)
{
    constexpr float kStart = 0.25f;
    std::vector<float> reported;
    TavirParameterBool parameter({"Bypass", 1}, 9, false,
                                 [&](const juce::String&, float v) { reported.push_back(v); }, {"off", "on"});
    const struct
    {
        float set;
        float expected;
    } values[] = {{kNaN, kStart}, {kInfinity, 1.0f}, {-kInfinity, 0.0f}, {7.0f, 1.0f}, {-1.0f, 0.0f}};
    for (const auto& v : values)
    {
        parameter.setValue(kStart);
        reported.clear();
        parameter.setValue(v.set);
        EXPECT_EQ(parameter.getValue(), v.expected) << "set " << v.set;
        EXPECT_EQ(reported, std::vector<float>{v.expected}) << "set " << v.set;
    }

    const struct
    {
        const char* text;
        float expected;
    } texts[] = {{"nan", kStart}, {"inf", 1.0f}, {"1e40", 1.0f}, {"-inf", 0.0f}, {"-1", 0.0f}};
    parameter.setValue(kStart);
    for (const auto& t : texts)
        EXPECT_EQ(parameter.getValueForText(t.text), t.expected) << t.text;
}
} // namespace
