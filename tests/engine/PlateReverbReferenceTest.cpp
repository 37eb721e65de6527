#include "PlateReverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The plate reverb's signal, pinned against a plain, slow rendering of its equations written out
// afresh here: every line keeps the whole history of what was written into it, and a read
// looks back a number of samples (a line of length L outputs what was written L samples earlier; a
// tap that starts at offset d reads what was written L - d - 1 samples before the current write).
// The history form shares nothing with the reverb's ring buffers and moving tap indices.
namespace
{
constexpr double kPi = 3.141592654;

// A delay line as the list of everything written into it since it was cleared.
class HistoryLine
{
public:
    void configure(double lengthSamples, std::vector<double> tapOffsetSamples = {})
    {
        length = static_cast<int>(std::clamp(lengthSamples, 0.0, 96000.0));
        tapDelays.clear();
        for (const double offset : tapOffsetSamples)
            tapDelays.push_back(length - static_cast<int>(offset) - 1);
        written.clear();
    }

    // What the line gives before this sample's write: the value written `length` samples ago.
    float output() const { return back(std::max(length, 1) - 1); }

    void write(float x) { written.push_back(x); }

    // Tap t after this sample's write.
    float tap(int t) const { return back(tapDelays[static_cast<size_t>(t)]); }

    // The all-pass form of the diffusers and the tank: out = d - g in; d' = in + g out.
    float allpass(float in, float gain)
    {
        const float out = output() - gain * in;
        write(in + gain * out);
        return out;
    }

private:
    // The value written `samplesBack` writes before the latest one (0 before anything was written).
    float back(int samplesBack) const
    {
        const long index = static_cast<long>(written.size()) - 1 - samplesBack;
        return index >= 0 ? written[static_cast<size_t>(index)] : 0.0f;
    }

    int length = 0;
    std::vector<int> tapDelays;
    std::vector<float> written;
};

// The 4x-oversampled state-variable low-pass, output `low`.
struct ReferenceSvf
{
    double oversampledRate = 176400.0;
    float cutoff = 1000.0f;
    float coefficient = 0.0f;
    float low = 0.0f, high = 0.0f, band = 0.0f;

    void updateCoefficient()
    {
        coefficient = static_cast<float>(2.0 * std::sin(kPi * cutoff / static_cast<float>(oversampledRate)));
    }

    float step(float x)
    {
        for (int pass = 0; pass < 4; ++pass)
        {
            low = static_cast<float>(static_cast<double>(low) + static_cast<double>(coefficient * band) +
                                     1.0e-25);
            high = x - low - 2.0f * band;
            band = band + coefficient * high;
        }
        return low;
    }
};

// The parameters as the owner sets them (index order of PlateReverb::setParameter).
struct PlateSettings
{
    float damping, decayDiffusion, bandwidth, decay, preDelay, size, outputGain, mix, lateBalance;
};

class ReferencePlate
{
public:
    ReferencePlate(float rate, const PlateSettings& settings)
        : sampleRate(rate), samplesPerMs(static_cast<int>(rate / 1000.0f))
    {
        setSettings(settings);
        size = static_cast<float>(settings.size * 0.95 + 0.05);
        for (auto* filter : {&inputLeft, &inputRight, &dampLeft, &dampRight})
        {
            filter->oversampledRate = 4.0 * sampleRate;
            filter->updateCoefficient();
        }

        const double sr = sampleRate;
        const double tank = sr * static_cast<double>(size);
        diffuser[0].configure(0.0048 * sr);
        diffuser[1].configure(0.0036 * sr);
        diffuser[2].configure(0.0127 * sr);
        diffuser[3].configure(0.0093 * sr);
        earlyLeft.configure(0.089 * sr,
                            {0.0219 * sr, 0.0354 * sr, 0.0389 * sr, 0.0414 * sr, 0.0692 * sr, 0.0});
        earlyRight.configure(0.069 * sr,
                             {0.011 * sr, 0.0182 * sr, 0.0189 * sr, 0.0213 * sr, 0.0431 * sr, 0.0});
        leftAllpass1.configure(0.02 * tank);
        leftAllpass2.configure(0.06 * tank, {0.006 * tank, 0.041 * tank});
        rightAllpass1.configure(0.03 * tank);
        rightAllpass2.configure(0.089 * tank, {0.031 * tank, 0.011 * tank});
        leftDelay1.configure(0.15 * tank, {0.067 * tank, 0.011 * tank, 0.121 * tank});
        leftDelay2.configure(0.12 * tank, {0.036 * tank, 0.089 * tank});
        rightDelay1.configure(0.14 * tank, {0.0089 * tank, 0.099 * tank, 0.0});
        rightDelay2.configure(0.11 * tank, {0.067 * tank, 0.0041 * tank});
    }

    // Every parameter but the size, which rebuilds the tank.
    void setSettings(const PlateSettings& settings)
    {
        damping = 1.0f - settings.damping;
        decayDiffusion1 = settings.decayDiffusion;
        bandwidth = settings.bandwidth;
        decay = settings.decay;
        preDelayAmount = settings.preDelay;
        outputGain = settings.outputGain;
        mix = settings.mix;
        lateBalance = settings.lateBalance;
    }

    void process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n)
    {
        // Ramps run linearly from where they are to their targets at the block's last sample.
        const std::array<float, 5> start = {mixRamp, inputCutoffRamp, dampingCutoffRamp, preDelayRamp,
                                            decayRamp};
        const std::array<float, 5> target = {mix, bandwidth * 18400.0f + 100.0f, damping * 18400.0f + 100.0f,
                                             200.0f * preDelayAmount * (sampleRate / 1000.0f),
                                             0.7995f * decay + 0.005f};
        std::array<float, 5> now{};
        for (int i = 0; i < n; ++i)
        {
            for (size_t r = 0; r < now.size(); ++r)
                now[r] =
                    static_cast<float>(start[r] + (static_cast<double>(target[r]) - start[r]) * (i + 1) / n);
            const float mixNow = now[0], decayNow = now[4];

            if (counter >= samplesPerMs)
            {
                inputLeft.cutoff = inputRight.cutoff = now[1];
                dampLeft.cutoff = dampRight.cutoff = now[2];
                for (auto* filter : {&inputLeft, &inputRight, &dampLeft, &dampRight})
                    filter->updateCoefficient();
                counter = 0;
            }
            ++counter;

            const int preDelayLength = static_cast<int>(std::clamp(now[3], 0.0f, 96000.0f));
            const float decayDiffusion2 = std::clamp(decayNow + 0.15f, 0.25f, 0.5f);

            const float inL = inLeft[i], inR = inRight[i];
            const float fL = inputLeft.step(inL);
            const float fR = inputRight.step(inR);

            static constexpr float kEarlyWeights[6] = {0.6f, 0.4f, 0.3f, 0.3f, 0.1f, 0.1f};
            float earlyL = earlyLeft.output();
            earlyLeft.write(0.5f * fL + 0.3f * fR);
            float earlyR = earlyRight.output();
            earlyRight.write(0.3f * fL + 0.5f * fR);
            for (int t = 0; t < 6; ++t)
            {
                earlyL += kEarlyWeights[t] * earlyLeft.tap(t);
                earlyR += kEarlyWeights[t] * earlyRight.tap(t);
            }
            earlyL += (0.4f * fL + 0.2f * fR) * 0.5f;
            earlyR += (0.2f * fL + 0.4f * fR) * 0.5f;

            // The pre-delay's length follows its ramp sample by sample, so it stays a ring buffer:
            // read at the write index, write, advance, wrap at the current length.
            const float p = preDelayBuffer[static_cast<size_t>(preDelayIndex)];
            preDelayBuffer[static_cast<size_t>(preDelayIndex)] = (fL + fR) * 0.5f;
            if (++preDelayIndex >= preDelayLength)
                preDelayIndex = 0;

            float s = diffuser[0].allpass(p, 0.75f);
            s = diffuser[1].allpass(s, 0.75f);
            s = diffuser[2].allpass(s, 0.625f);
            s = diffuser[3].allpass(s, 0.625f);

            const float leftDelayed = leftDelay1.output();
            leftDelay1.write(leftAllpass1.allpass(s + feedbackToLeft, decayDiffusion1));
            const float kL = leftDelay2.output();
            leftDelay2.write(leftAllpass2.allpass(dampLeft.step(leftDelayed), decayDiffusion2));

            const float rightDelayed = rightDelay1.output();
            rightDelay1.write(rightAllpass1.allpass(s + feedbackToRight, decayDiffusion1));
            const float kR = rightDelay2.output();
            rightDelay2.write(rightAllpass2.allpass(dampRight.step(rightDelayed), decayDiffusion2));

            feedbackToRight = kL * decayNow;
            feedbackToLeft = kR * decayNow;

            const float tankL =
                0.6f * (rightDelay1.tap(0) + rightDelay1.tap(1) - rightAllpass2.tap(0) + rightDelay2.tap(0) -
                        leftDelay1.tap(0) - leftAllpass2.tap(0) - leftDelay2.tap(0));
            const float tankR =
                0.6f * (leftDelay1.tap(1) + leftDelay1.tap(2) - leftAllpass2.tap(1) + leftDelay2.tap(1) -
                        rightDelay1.tap(2) - rightAllpass2.tap(1) - rightDelay2.tap(1));

            outLeft[i] =
                (inL + (lateBalance * tankL + (1.0f - lateBalance) * earlyL - inL) * mixNow) * outputGain;
            outRight[i] =
                (inR + (lateBalance * tankR + (1.0f - lateBalance) * earlyR - inR) * mixNow) * outputGain;
        }
        mixRamp = now[0];
        inputCutoffRamp = now[1];
        dampingCutoffRamp = now[2];
        preDelayRamp = now[3];
        decayRamp = now[4];
    }

private:
    float sampleRate;
    int samplesPerMs;
    float damping = 0, decayDiffusion1 = 0, bandwidth = 0, decay = 0, preDelayAmount = 0, outputGain = 1,
          mix = 1, lateBalance = 1, size = 1;
    float mixRamp = 0, inputCutoffRamp = 0, dampingCutoffRamp = 0, preDelayRamp = 0, decayRamp = 0;
    float feedbackToLeft = 0, feedbackToRight = 0;
    int counter = 0;
    ReferenceSvf inputLeft, inputRight, dampLeft, dampRight;
    HistoryLine diffuser[4], earlyLeft, earlyRight;
    HistoryLine leftAllpass1, leftAllpass2, rightAllpass1, rightAllpass2;
    HistoryLine leftDelay1, leftDelay2, rightDelay1, rightDelay2;
    std::vector<float> preDelayBuffer = std::vector<float>(96000, 0.0f);
    int preDelayIndex = 0;
};
} // namespace

namespace
{
// The owner's order: rate, reset, parameters 0 to 4, the size, parameters 6 to 8, reset again.
std::unique_ptr<PlateReverb> makePlate(float rate, const PlateSettings& s)
{
    auto plate = std::make_unique<PlateReverb>();
    plate->sampleRate = rate;
    plate->samplesPerMs = static_cast<int32_t>(rate / 1000.0f);
    plate->reset();
    const float values[] = {s.damping, s.decayDiffusion, s.bandwidth, s.decay,      s.preDelay,
                            s.size,    s.outputGain,     s.mix,       s.lateBalance};
    for (int index = 0; index < 9; ++index)
        plate->setParameter(index, values[index]);
    plate->reset();
    return plate;
}

void setAllButSize(PlateReverb& plate, const PlateSettings& s)
{
    const float values[] = {s.damping, s.decayDiffusion, s.bandwidth, s.decay,      s.preDelay,
                            0.0f,      s.outputGain,     s.mix,       s.lateBalance};
    for (int index = 0; index < 9; ++index)
        if (index != PlateReverb::sizeParameter)
            plate.setParameter(index, values[index]);
}

struct Stereo
{
    std::vector<float> left, right;
};

Stereo silence(int numSamples)
{
    return {std::vector<float>(static_cast<size_t>(numSamples)),
            std::vector<float>(static_cast<size_t>(numSamples))};
}

// Runs [start, start + numSamples) of the input through the plate and, in step, the reference.
void renderBoth(PlateReverb& plate, ReferencePlate& reference, const Stereo& input, int start, int numSamples,
                int blockSize, Stereo& plateOut, Stereo& referenceOut)
{
    for (int at = start; at < start + numSamples; at += blockSize)
    {
        const int n = std::min(blockSize, start + numSamples - at);
        const auto i = static_cast<size_t>(at);
        const float* in[2] = {input.left.data() + i, input.right.data() + i};
        float* out[2] = {plateOut.left.data() + i, plateOut.right.data() + i};
        plate.process(in, out, n);
        reference.process(in[0], in[1], referenceOut.left.data() + i, referenceOut.right.data() + i, n);
    }
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b, size_t& where)
{
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > largest)
        {
            largest = std::abs(a[i] - b[i]);
            where = i;
        }
    return largest;
}

float peak(const std::vector<float>& x)
{
    float result = 0.0f;
    for (const float v : x)
        result = std::max(result, std::abs(v));
    return result;
}

struct ResponseCase
{
    const char* name;
    float rate;
    PlateSettings settings;
    int blockSize;
    // Silence first, so the ramps (the pre-delay's above all) reach their targets before the impulse.
    int leadIn;
    int numSamples;
    // When set, these replace every parameter but the size at this sample (a block boundary).
    int changeAt;
    PlateSettings changed;
};

constexpr PlateSettings kOwnerSettings = {0.1f, 0.4f, 0.8f, 0.4f, 0.0f, 0.5f, 1.0f, 0.35f, 0.75f};

const ResponseCase kResponseCases[] = {
    {"OwnerConfigurationFromTheFirstSample", 44100.0f, kOwnerSettings, 512, 0, 44100, -1, {}},
    {"LargeFullyWetTailWithPreDelay",
     48000.0f,
     {0.5f, 0.7f, 0.3f, 0.9f, 0.25f, 1.0f, 0.8f, 1.0f, 0.5f},
     256,
     256,
     72000,
     -1,
     {}},
    {"SmallBrightPlateAtHighRateInOddBlocks",
     96000.0f,
     {0.0f, 0.2f, 1.0f, 0.1f, 0.05f, 0.1f, 1.0f, 0.6f, 0.9f},
     100,
     200,
     48000,
     -1,
     {}},
    {"SettingsMovedWhileTheTailRings",
     44100.0f,
     kOwnerSettings,
     512,
     0,
     44100,
     10240,
     {0.6f, 0.6f, 0.5f, 0.9f, 0.0f, 0.5f, 0.7f, 0.8f, 0.3f}},
};

void PrintTo(const ResponseCase& responseCase, std::ostream* os)
{
    *os << responseCase.name;
}

class PlateReverbResponse : public testing::TestWithParam<ResponseCase>
{
};

TEST_P(PlateReverbResponse, MatchesThePlainRenderingOfItsEquations)
{
    const ResponseCase& c = GetParam();
    auto plate = makePlate(c.rate, c.settings);
    ReferencePlate reference(c.rate, c.settings);

    // A different impulse on each side, so crossed paths show up as well as straight ones.
    Stereo input = silence(c.leadIn + c.numSamples);
    input.left[static_cast<size_t>(c.leadIn)] = 1.0f;
    input.right[static_cast<size_t>(c.leadIn + 37)] = -0.5f;
    Stereo plateOut = silence(c.leadIn + c.numSamples);
    Stereo referenceOut = plateOut;

    const int total = c.leadIn + c.numSamples;
    const int firstPart = c.changeAt > 0 ? c.changeAt : total;
    renderBoth(*plate, reference, input, 0, firstPart, c.blockSize, plateOut, referenceOut);
    if (c.changeAt > 0)
    {
        setAllButSize(*plate, c.changed);
        reference.setSettings(c.changed);
        renderBoth(*plate, reference, input, firstPart, total - firstPart, c.blockSize, plateOut,
                   referenceOut);
    }

    for (const auto& [name, actual, expected] : {std::tuple{"left", &plateOut.left, &referenceOut.left},
                                                 std::tuple{"right", &plateOut.right, &referenceOut.right}})
    {
        SCOPED_TRACE(name);
        // The tail itself is pinned, not just the dry impulse: it carries real energy late on.
        ASSERT_GT(peak(std::vector<float>(expected->begin() + c.leadIn + 2000, expected->end())), 1.0e-3f);
        size_t where = 0;
        const float difference = largestDifference(*actual, *expected, where);
        EXPECT_LT(difference, 1.0e-6f)
            << "at sample " << where << ": " << (*actual)[where] << " instead of " << (*expected)[where];
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, PlateReverbResponse, testing::ValuesIn(kResponseCases),
                         [](const testing::TestParamInfo<ResponseCase>& paramInfo)
                         { return std::string(paramInfo.param.name); });
} // namespace

namespace
{
// One reflection: the sample (after the input) at which it starts and its weight.
struct Arrival
{
    int delay;
    float weight;
};

// At 44.1 kHz the left line is 0.089 s = 3924 samples long with taps at 0.0219, 0.0354, 0.0389,
// 0.0414 and 0.0692 s (965, 1561, 1715, 1825 and 3051 samples) and at 0; a tap at offset d sounds
// 3924 - d - 1 samples after the write. The right line is 0.069 s = 3042 samples with taps at
// 0.011, 0.0182, 0.0189, 0.0213 and 0.0431 s (485, 802, 833, 939, 1900) and 0. The taps weigh 0.6,
// 0.4, 0.3, 0.3, 0.1 and 0.1 and the line's own output 1, each times what the line was fed.
std::vector<Arrival> leftLine(float fed)
{
    return {{2958, 0.6f * fed}, {2362, 0.4f * fed}, {2208, 0.3f * fed}, {2098, 0.3f * fed},
            {872, 0.1f * fed},  {3923, 0.1f * fed}, {3924, fed}};
}

std::vector<Arrival> rightLine(float fed)
{
    return {{2556, 0.6f * fed}, {2239, 0.4f * fed}, {2208, 0.3f * fed}, {2102, 0.3f * fed},
            {1141, 0.1f * fed}, {3041, 0.1f * fed}, {3042, fed}};
}

std::vector<Arrival> withDry(std::vector<Arrival> arrivals, float dry)
{
    arrivals.push_back({0, dry});
    return arrivals;
}
} // namespace

// With the mix fully wet and no share for the tank, the output is the early reflections alone: the
// filtered input h, fed to each line (0.5 of its own side and 0.3 of the other) and straight out
// ((0.4 of its own side and 0.2 of the other) x 0.5). h is read off the straight path itself; every
// other arrival must then be a copy of it at the hand-derived time and weight.
TEST(PlateReverbEarlyReflections, ArriveAtTheirTapTimesWithTheirWeights)
{
    constexpr int kBlock = 512;
    constexpr int kLength = 4500;
    // The first reflection comes 872 samples after the input; h has long died away by then.
    constexpr int kFilterSpan = 800;

    for (const bool fromLeft : {true, false})
    {
        SCOPED_TRACE(fromLeft ? "impulse on the left" : "impulse on the right");
        PlateSettings earlyOnly = kOwnerSettings;
        earlyOnly.mix = 1.0f;
        earlyOnly.lateBalance = 0.0f;
        auto plate = makePlate(44100.0f, earlyOnly);

        // Two silent blocks: the ramps reach their targets and the filters their final coefficients.
        Stereo out = silence(2 * kBlock);
        for (int at = 0; at < 2 * kBlock; at += kBlock)
        {
            const float* in[2] = {out.left.data() + at, out.right.data() + at};
            float* o[2] = {out.left.data() + at, out.right.data() + at};
            plate->process(in, o, kBlock);
        }

        Stereo input = silence(kLength);
        (fromLeft ? input.left : input.right)[0] = 1.0f;
        out = silence(kLength);
        for (int at = 0; at < kLength; at += kBlock)
        {
            const int n = std::min(kBlock, kLength - at);
            const float* in[2] = {input.left.data() + at, input.right.data() + at};
            float* o[2] = {out.left.data() + at, out.right.data() + at};
            plate->process(in, o, n);
        }

        const std::vector<float>& near = fromLeft ? out.left : out.right;
        std::vector<float> h(kFilterSpan);
        for (int i = 0; i < kFilterSpan; ++i)
            h[static_cast<size_t>(i)] = near[static_cast<size_t>(i)] / 0.2f;
        double area = 0.0;
        for (const float x : h)
            area += x;
        ASSERT_NEAR(area, 1.0, 1.0e-3) << "the input filter passes DC at unity";
        ASSERT_LT(std::abs(h.back()), 1.0e-9f);

        const auto leftArrivals = withDry(leftLine(fromLeft ? 0.5f : 0.3f), fromLeft ? 0.2f : 0.1f);
        const auto rightArrivals = withDry(rightLine(fromLeft ? 0.3f : 0.5f), fromLeft ? 0.1f : 0.2f);
        for (const auto& [name, actual, arrivals] :
             {std::tuple{"left", &out.left, &leftArrivals}, std::tuple{"right", &out.right, &rightArrivals}})
        {
            SCOPED_TRACE(name);
            std::vector<float> expected(kLength, 0.0f);
            for (const Arrival& arrival : *arrivals)
                for (int i = 0; i < kFilterSpan && arrival.delay + i < kLength; ++i)
                    expected[static_cast<size_t>(arrival.delay + i)] +=
                        arrival.weight * h[static_cast<size_t>(i)];
            size_t where = 0;
            EXPECT_LT(largestDifference(*actual, expected, where), 1.0e-6f)
                << "at sample " << where << ": " << (*actual)[where] << " instead of " << expected[where];
        }
    }
}

// One all-pass line of length L and gain g, as the diffusers and the tank use it: an impulse gives
// -g at once, then 1 - g^2 after L samples and g times the previous echo every L samples after that.
// Stretches of three samples, which 7 does not divide, end at the wrap as well as before it.
TEST(PlateReverbAllpass, ImpulseGivesTheHandDerivedEchoes)
{
    constexpr int kLineLength = 7;
    constexpr int kLongestStretch = 3;
    constexpr float kGain = 0.625f;
    ReverbDelayLine line;
    line.setLength(kLineLength);
    line.restart();

    std::vector<float> out;
    while (out.size() < 5 * kLineLength)
    {
        const int stretch = std::min(kLongestStretch, static_cast<int>(line.samplesBeforeWrap()));
        auto run = line.startRun();
        for (int k = 0; k < stretch; ++k)
            out.push_back(run.allpass(k, out.empty() ? 1.0f : 0.0f, kGain));
        line.endRun(stretch);
    }

    // 5/8 and its powers are exact in binary, so every echo is exact.
    const float echoes[] = {-0.625f, 0.609375f, 0.380859375f, 0.238037109375f, 0.148773193359375f};
    for (int i = 0; i < 5 * kLineLength; ++i)
    {
        const float expected = i % kLineLength == 0 ? echoes[i / kLineLength] : 0.0f;
        EXPECT_EQ(out[static_cast<size_t>(i)], expected) << "sample " << i;
    }
}
