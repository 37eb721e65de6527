#include "HostEmulation.h"
#include "ProcessorFixture.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;

struct WavHeader
{
    juce::uint16 channels = 1;
    juce::uint32 sampleRate = 44100;
    juce::uint16 bitsPerSample = 16;
    juce::uint32 statedDataBytes = 0; // 0: the real size
    int realFrames = 400;
};

// A PCM WAV file written byte by byte, so its header can claim what no writer would.
juce::File writeCraftedWav(const juce::File& file, const WavHeader& header)
{
    const int bytesPerSample = juce::jmax(1, header.bitsPerSample / 8);
    const juce::uint32 realDataBytes = static_cast<juce::uint32>(header.realFrames) *
                                       juce::jmax<juce::uint32>(1, header.channels) *
                                       static_cast<juce::uint32>(bytesPerSample);
    const juce::uint32 dataBytes = header.statedDataBytes != 0 ? header.statedDataBytes : realDataBytes;

    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    out.writeInt(static_cast<int>(36 + realDataBytes));
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    out.writeShort(1);
    out.writeShort(static_cast<short>(header.channels));
    out.writeInt(static_cast<int>(header.sampleRate));
    out.writeInt(
        static_cast<int>(header.sampleRate * header.channels * static_cast<juce::uint32>(bytesPerSample)));
    out.writeShort(static_cast<short>(header.channels * bytesPerSample));
    out.writeShort(static_cast<short>(header.bitsPerSample));
    out.write("data", 4);
    out.writeInt(static_cast<int>(dataBytes));
    for (juce::uint32 i = 0; i < realDataBytes; ++i)
        out.writeByte(static_cast<char>((i * 37) & 0x7f));

    file.replaceWithData(out.getData(), out.getDataSize());
    return file;
}

// A custom sample is in place and sounding; then the user offers a crafted file.
class CraftedWavTest : public testing::Test, protected plaudix::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        processor = createProcessor();
        processor->prepareToPlay(kSampleRate, kBlockSize);
        goodSample = plaudix::test::writeDecayingToneWav(dataFolder.getRoot().getChildFile("good.wav"), 8000,
                                                         kSampleRate, 1);
        ASSERT_TRUE(processor->setCustomSample(goodSample.getFullPathName()));
        processor->randomnessParam->setValueNotifyingHost(0.0f);
    }

    // The loudest sample of a custom-source clap, from a freshly prepared render path.
    float clapPeak()
    {
        processor->sourceParam->setValueNotifyingHost(0.0f);
        processor->prepareToPlay(kSampleRate, kBlockSize);
        juce::AudioBuffer<float> buffer(2, kBlockSize);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
        float peak = 0.0f;
        for (int block = 0; block < 8; ++block)
        {
            hardening::processBlockAsHost(*processor, buffer, midi);
            peak = std::max(peak, buffer.getMagnitude(0, kBlockSize));
            midi.clear();
        }
        midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
        hardening::processBlockAsHost(*processor, buffer, midi);
        return peak;
    }

    juce::File file(const juce::String& name) const { return dataFolder.getRoot().getChildFile(name); }

    std::unique_ptr<PlaudixProcessor> processor;
    juce::File goodSample;
};

TEST_F(CraftedWavTest, HeadersThatDescribeNoAudioAreRefusedAndThePreviousSoundKeepsPlaying)
{
    const float before = clapPeak();
    ASSERT_GT(before, 1.0e-3f);

    const struct
    {
        const char* name;
        WavHeader header;
    } cases[] = {
        {"no channels", {0, 44100, 16, 0, 400}},
        {"rate of zero", {1, 0, 16, 0, 400}},
        {"rate of four gigahertz", {1, 4000000000u, 16, 0, 400}},
        {"no bits per sample", {1, 44100, 0, 0, 400}},
    };

    auto* mainLayer = processor->synths[PlaudixProcessor::kMainRow][PlaudixProcessor::kColumnCustom].get();
    const auto* goodSound = mainLayer->getSound(0).get();

    for (const auto& crafted : cases)
    {
        SCOPED_TRACE(crafted.name);
        const auto path = writeCraftedWav(file("crafted.wav"), crafted.header).getFullPathName();
        EXPECT_FALSE(processor->setCustomSample(path));
        EXPECT_EQ(mainLayer->getSound(0).get(), goodSound) << "the custom sound was replaced";
        // Round robin and the tails of earlier notes make each clap a little different.
        EXPECT_GT(clapPeak(), 0.5f * before);
    }
}

// A metadata chunk declaring far more bytes than the file holds: JUCE's reader would allocate
// that much before reading it (a gigabyte here, for a file of a few hundred bytes).
TEST_F(CraftedWavTest, MetadataChunkClaimingMoreThanTheFileHoldsIsRefused)
{
    const auto plain = writeCraftedWav(file("plain.wav"), {});
    juce::MemoryBlock bytes;
    ASSERT_TRUE(plain.loadFileAsData(bytes));
    juce::MemoryOutputStream out;
    out.write(bytes.getData(), 12); // RIFF, size, WAVE
    out.write("smpl", 4);
    out.writeInt(0x40000000);
    out.writeRepeatedByte(0, 36);
    out.write(juce::addBytesToPointer(bytes.getData(), 12), bytes.getSize() - 12);
    const auto crafted = file("huge-smpl.wav");
    ASSERT_TRUE(crafted.replaceWithData(out.getData(), out.getDataSize()));

    EXPECT_FALSE(processor->setCustomSample(crafted.getFullPathName()));
    EXPECT_EQ(processor->getCustomSamplePath(), goodSample.getFullPathName());
    // The same file without the lie loads.
    EXPECT_TRUE(processor->setCustomSample(plain.getFullPathName()));
}

// The edge of that guard: a last chunk that claims exactly the bytes left in the file is whole.
TEST_F(CraftedWavTest, MetadataChunkEndingExactlyAtTheEndOfTheFileLoadsAndOneByteMoreIsRefused)
{
    constexpr int kSmplChunkBytes = 36; // a sampler chunk without loops
    const struct
    {
        const char* name;
        int claimedBeyondTheFile;
        bool loads;
    } cases[] = {{"fills the rest of the file", 0, true}, {"claims one byte more", 1, false}};

    juce::MemoryBlock plain;
    ASSERT_TRUE(writeCraftedWav(file("plain.wav"), {}).loadFileAsData(plain));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::MemoryOutputStream out;
        // The RIFF size covers the added chunk, as a writer that added it would state.
        out.write("RIFF", 4);
        out.writeInt(static_cast<int>(plain.getSize()) + kSmplChunkBytes);
        out.write(juce::addBytesToPointer(plain.getData(), 8), plain.getSize() - 8);
        out.write("smpl", 4);
        out.writeInt(kSmplChunkBytes + c.claimedBeyondTheFile);
        out.writeRepeatedByte(0, kSmplChunkBytes);
        const auto crafted = file("trailing-smpl.wav");
        ASSERT_TRUE(crafted.replaceWithData(out.getData(), out.getDataSize()));

        processor->clearCustomSample();
        EXPECT_EQ(processor->setCustomSample(crafted.getFullPathName()).wasOk(), c.loads);
        EXPECT_EQ(
            processor->synths[PlaudixProcessor::kMainRow][PlaudixProcessor::kColumnCustom]->getNumSounds(),
            c.loads ? PlaudixProcessor::kNumPositions : 0);
    }
}

TEST_F(CraftedWavTest, DataChunkClaimingMoreThanTheFileHoldsReadsOnlyWhatIsThere)
{
    const struct
    {
        const char* name;
        WavHeader header;
        int bytesPerFrame;
    } cases[] = {
        {"2 GB of mono data claimed, 400 frames present", {1, 44100, 16, 0x7ffffff0u, 400}, 2},
        {"4 GB of stereo data claimed, 300 frames present", {2, 48000, 24, 0xfffffff0u, 300}, 6},
        {"65535 channels, not one whole frame", {65535, 44100, 16, 0x7ffffff0u, 0}, 131070},
    };

    for (const auto& crafted : cases)
    {
        SCOPED_TRACE(crafted.name);
        const auto craftedFile = writeCraftedWav(file("oversized.wav"), crafted.header);
        const auto path = craftedFile.getFullPathName();
        processor->setCustomSample(path);
        // Also the preset's way in, which has no length rule.
        processor->customSamplePath = path;
        processor->loadCustomSample();

        if (auto* reader = processor->sampleReaders[0][PlaudixProcessor::kColumnCustom].get())
        {
            // Never more frames than the whole file, header included, could hold.
            EXPECT_LE(reader->lengthInSamples, craftedFile.getSize() / crafted.bytesPerFrame);
        }
        clapPeak(); // plays whatever was kept without reading past it
    }
}
} // namespace
