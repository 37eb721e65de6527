/*
 * Checks every embedded clap sample, one parameterised test per clap, at three levels: the raw
 * bytes of the RIFF/WAVE header and its trailing chunk, the format a WAV reader reports, and the
 * decoded audio's level, DC offset and tail. The kClaps table lists for each clap the expected
 * byte size, frame count and whether a LIST/INFO chunk follows the data. Every test reads the
 * embedded bytes in place from the generated ClapSamples arrays.
 */
#include "ClapSamples.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <ostream>

namespace
{
struct ClapCase
{
    const char* name;
    const char* data;
    int size;
    int expectedBytes;
    int expectedFrames;
    bool endsWithInfoList;
};

// Lets gtest print a case by its name instead of dumping its raw fields.
void PrintTo(const ClapCase& c, std::ostream* os)
{
    *os << c.name;
}

// Stringises the identifier for the case name and pastes Size onto it to reach the matching length
// constant.
#define PLAUDIX_CLAP(id, bytes, frames, info)                                                                \
    ClapCase                                                                                                 \
    {                                                                                                        \
#id, ClapSamples::id, ClapSamples::id##Size, bytes, frames, info                                     \
    }

// Byte sizes follow from the frame count: 44 header bytes + 3 bytes per frame + a pad byte when
// the data is odd-sized + 40 bytes for a trailing LIST/INFO chunk.
const ClapCase kClaps[] = {
    PLAUDIX_CLAP(clap808_1_wav, 227556, 75837, false), PLAUDIX_CLAP(clap808_2_wav, 227736, 75884, true),
    PLAUDIX_CLAP(clap808_3_wav, 227614, 75843, true),  PLAUDIX_CLAP(clap808_4_wav, 227570, 75842, false),
    PLAUDIX_CLAP(clap808_5_wav, 227644, 75853, true),  PLAUDIX_CLAP(clap808_6_wav, 227550, 75835, false),
    PLAUDIX_CLAP(clap808_7_wav, 227598, 75838, true),  PLAUDIX_CLAP(clap808_8_wav, 227558, 75838, false),
    PLAUDIX_CLAP(clap808_9_wav, 227570, 75842, false), PLAUDIX_CLAP(clap909_1_wav, 130266, 43407, false),
    PLAUDIX_CLAP(clap909_2_wav, 130266, 43407, false), PLAUDIX_CLAP(clap909_3_wav, 131682, 43879, false),
    PLAUDIX_CLAP(clap909_4_wav, 131716, 43877, true),  PLAUDIX_CLAP(clap909_5_wav, 130266, 43407, false),
    PLAUDIX_CLAP(clap909_6_wav, 131722, 43879, true),  PLAUDIX_CLAP(clap909_7_wav, 131682, 43879, false),
    PLAUDIX_CLAP(clap909_8_wav, 131722, 43879, true),  PLAUDIX_CLAP(clap909_9_wav, 131722, 43879, true),
    PLAUDIX_CLAP(clapPX_1_wav, 132908, 44288, false),  PLAUDIX_CLAP(clapPX_2_wav, 132908, 44288, false),
    PLAUDIX_CLAP(clapPX_3_wav, 132908, 44288, false),  PLAUDIX_CLAP(clapPX_4_wav, 132908, 44288, false),
    PLAUDIX_CLAP(clapPX_5_wav, 132948, 44288, true),   PLAUDIX_CLAP(clapPX_6_wav, 132908, 44288, false),
    PLAUDIX_CLAP(clapPX_7_wav, 132908, 44288, false),  PLAUDIX_CLAP(clapPX_8_wav, 132908, 44288, false),
    PLAUDIX_CLAP(clapPX_9_wav, 132908, 44288, false),
};

uint32_t readLittleEndian32(const char* p)
{
    return juce::ByteOrder::littleEndianInt(p);
}

class EmbeddedClap : public testing::TestWithParam<ClapCase>
{
protected:
    std::unique_ptr<juce::AudioFormatReader> openReader() const
    {
        const auto& c = GetParam();
        juce::WavAudioFormat wav;
        // The stream points at the embedded bytes without copying them. With true, JUCE deletes
        // the stream if the reader cannot be made; otherwise the reader owns it.
        return std::unique_ptr<juce::AudioFormatReader>(
            wav.createReaderFor(new juce::MemoryInputStream(c.data, size_t(c.size), false), true));
    }
};

TEST_P(EmbeddedClap, HasTheDeclaredSizeAndChunkLayout)
{
    const auto& c = GetParam();
    ASSERT_EQ(c.size, c.expectedBytes);
    ASSERT_EQ(std::memcmp(c.data, "RIFF", 4), 0);
    ASSERT_EQ(std::memcmp(c.data + 8, "WAVEfmt ", 8), 0);
    // The fmt chunk is exactly 16 bytes, the plain PCM form, so the data chunk header starts at
    // byte 36.
    EXPECT_EQ(readLittleEndian32(c.data + 16), 16u);
    EXPECT_EQ(juce::ByteOrder::littleEndianShort(c.data + 20), 1); // integer PCM
    // 44100 frames per second times 3 bytes per mono 24-bit frame.
    EXPECT_EQ(readLittleEndian32(c.data + 28), 132300u);           // bytes per second
    // One channel times 3 bytes.
    EXPECT_EQ(juce::ByteOrder::littleEndianShort(c.data + 32), 3); // block alignment
    ASSERT_EQ(std::memcmp(c.data + 36, "data", 4), 0);
    const auto dataBytes = readLittleEndian32(c.data + 40);
    EXPECT_EQ(dataBytes, uint32_t(3 * c.expectedFrames));

    // RIFF chunks are padded to even length, so an odd data size is followed by one unused byte
    // before the next chunk.
    const auto afterData = 44 + int(dataBytes) + int(dataBytes & 1);
    if (c.endsWithInfoList)
    {
        ASSERT_EQ(std::memcmp(c.data + afterData, "LIST", 4), 0);
        EXPECT_EQ(std::memcmp(c.data + afterData + 8, "INFOINAM", 8), 0);
        // The LIST length plus its 8-byte header must reach exactly to the end of the embedded
        // data.
        EXPECT_EQ(afterData + 8 + int(readLittleEndian32(c.data + afterData + 4)), c.size);
        EXPECT_EQ(readLittleEndian32(c.data + 4), uint32_t(c.size - 8 + 90))
            << "RIFF length overstates the file";
    }
    else
    {
        // Without a trailing chunk, the padded data must end the file, and the RIFF length is the
        // file size minus its 8-byte header.
        EXPECT_EQ(afterData, c.size);
        EXPECT_EQ(readLittleEndian32(c.data + 4), uint32_t(c.size - 8));
    }
}

TEST_P(EmbeddedClap, ReadsAsMono24BitAt44100WithTheDeclaredFrameCount)
{
    const auto reader = openReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->sampleRate, 44100.0);
    EXPECT_EQ(reader->numChannels, 1u);
    EXPECT_EQ(reader->bitsPerSample, 24u);
    EXPECT_FALSE(reader->usesFloatingPointData);
    EXPECT_EQ(reader->lengthInSamples, GetParam().expectedFrames);
}

TEST_P(EmbeddedClap, PeaksNearMinusOneDecibelWithoutDcAndEndsInSilence)
{
    const auto reader = openReader();
    ASSERT_NE(reader, nullptr);
    const int frames = int(reader->lengthInSamples);
    juce::AudioBuffer<float> audio(1, frames);
    // Reads into the single channel; the last two arguments take the reader's left channel and not
    // its right.
    ASSERT_TRUE(reader->read(&audio, 0, frames, 0, true, false));

    // The peak must lie between -3 and -0.5 dB, loud but short of full scale.
    const float peakDb = juce::Decibels::gainToDecibels(audio.getMagnitude(0, 0, frames));
    EXPECT_GE(peakDb, -3.0f);
    EXPECT_LE(peakDb, -0.5f);

    double sum = 0.0;
    for (int i = 0; i < frames; ++i)
        sum += audio.getSample(0, i);
    // A mean under 1e-4 of full scale means the waveform has no DC offset.
    EXPECT_LT(std::abs(sum / frames), 1.0e-4);

    // A clap that stops short of silence clicks at the end of every hit.
    EXPECT_LT(audio.getMagnitude(0, frames - 64, 64), 1.0e-3f);
}

// Names each instantiated test after its clap, so the gtest filter and failure output show the
// sample.
INSTANTIATE_TEST_SUITE_P(AllClaps, EmbeddedClap, testing::ValuesIn(kClaps),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });
} // namespace
