#pragma once

// The laws that turn the normalised values of the product's parameters into what the sound uses
// and what the texts show. The display texts, the parameter dispatcher and the render path all call
// these, so the text a user reads and the sound cannot drift apart. Where a text shows a scale of its own
// (tone gain, decay), both laws live here side by side.
namespace PlaudixParameterLaws
{
//--------------------------------------------------------------------------------------------------
// "Gain": a square law up to 0.71 (unity), linear from there to a gain of 2 at 1.
inline constexpr float kUnityGainPosition = 0.71f;

// The linear gain. Double, because the text takes the decibels of the square law's double product;
// the sound uses it as a float.
double outputGain(float v);
// The position whose gain is the given linear gain; the inverse of outputGain for typed texts.
float outputGainPosition(float gain);

//--------------------------------------------------------------------------------------------------
// "Source": quarters of the range, from the top: 808, 909, hand-recorded, custom.
enum class SourceFamily
{
    clap808,
    clap909,
    handRecorded,
    custom
};

SourceFamily sourceFamily(float v);

//--------------------------------------------------------------------------------------------------
// "Repetitions Amount": repetition layer r (0 to 5) sounds once the amount reaches threshold r.
// The thresholds are floats: each is the float nearest its decimal and lies at or above it, so a
// value reaches a threshold in float exactly when it reaches the decimal in double.
inline constexpr int kNumRepetitionLayers = 6;
inline constexpr float kRepetitionThresholds[kNumRepetitionLayers] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};

// The number of repetition layers that sound besides the main hit, 0 to 6.
int repetitionLayerCount(float amount);

// "Repetitions Rate": the interval between two repetitions, 0 to 30 ms. The sound clamps the value
// itself; the text shows it in milliseconds.
inline constexpr float kMaxRepetitionIntervalMs = 30.0f;

double repetitionIntervalSeconds(float v);
float repetitionIntervalMs(float v);

//--------------------------------------------------------------------------------------------------
// "Tone Freq": 500 Hz to 12 kHz on the voice filters; the master low shelf stays at its resting
// corner up to a quarter of the range and then follows 100 * 2.5^v Hz (about 126 to 250 Hz).
inline constexpr double kMasterShelfRestingHz = 100.0;

float toneFilterFrequencyHz(float v);
double masterShelfFrequencyHz(float v);

//--------------------------------------------------------------------------------------------------
// "Tone Gain": the voice filters boost 3 to 12 dB; the knob's text reads 0 to 6 dB.
inline constexpr float kToneGainTextRangeDb = 6.0f;

float toneFilterGainDb(float v);
float toneGainTextDb(float v);

//--------------------------------------------------------------------------------------------------
// "Decay": the main hit decays over up to 2.5 s; the knob's text reads up to 2 s.
inline constexpr float kDecayTextRangeMs = 2000.0f;

double mainDecaySeconds(float v);
float decayTextMs(float v);

//--------------------------------------------------------------------------------------------------
// "Reverb": the wet level follows the square of the knob.
float reverbWetLevel(float v);
} // namespace PlaudixParameterLaws
