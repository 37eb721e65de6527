// A WAV file that the processor refuses, offered through the window as a user would (dropped on
// it, or picked in the load button's chooser): the window says why from the processor's own
// guarded read and never parses the file again with a reader that allocates what its chunks claim.
#include "AllocationCounter.h"
#include "DialogHost.h"
#include "EditorFixture.h"
#include "FileChooserAnswers.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace plaudix::test;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

// Far above anything a refused file of a few hundred bytes needs, far below what its chunks claim.
constexpr size_t kLargestAllowedAllocation = 16 * 1024 * 1024;

// The real choosers, with every message kept for the test instead of shown.
class MessageRecorder : public tavir::DialogHost
{
public:
    explicit MessageRecorder(juce::Component& window) : tavir::DialogHost(&window) {}

    void showMessage(juce::MessageBoxIconType, const juce::String&, const juce::String& message) override
    {
        messages.push_back(message);
    }

    std::vector<juce::String> messages;
};

class RefusedSampleInEditorTest : public plaudix::test::EditorFixture
{
protected:
    juce::File folder() const { return fixture.dataFolder.getRoot(); }

    // A WAV file cut short inside its "LIST" chunk, which still claims its full kilobytes.
    juce::File truncatedWithClaimingChunk() const
    {
        juce::MemoryOutputStream out;
        out.write("RIFF", 4);
        out.writeInt(0x10000);
        out.write("WAVE", 4);
        out.write("LIST", 4);
        out.writeInt(0x4000000); // 64 MB claimed, 12 bytes present
        out.write("INFOISFT", 8);
        out.writeInt(0);
        const auto file = folder().getChildFile("Cut Short.wav");
        file.replaceWithData(out.getData(), out.getDataSize());
        return file;
    }

    // 16-bit samples under a header that says 32-bit float: read, they lie far beyond full scale.
    juce::File mislabelled() const
    {
        const auto bytes = encodePcm16UnderFloatHeader(decayingTone(8000, 44100.0), 44100.0);
        const auto file = folder().getChildFile("Converted.wav");
        file.replaceWithData(bytes.getData(), bytes.getSize());
        return file;
    }
};

TEST_F(RefusedSampleInEditorTest, CraftedWavsDroppedOrChosenAreRefusedWithAReasonAndNoLargeAllocation)
{
    const juce::File fuzzInput(PLAUDIX_FUZZ_REGRESSIONS_DIR "/custom_sample_fuzzer/oom-huge-smpl-chunk.wav");
    ASSERT_TRUE(fuzzInput.existsAsFile());
    const auto huge = folder().getChildFile("Huge Chunk.wav");
    ASSERT_TRUE(fuzzInput.copyFileTo(huge));
    const std::pair<juce::File, const char*> refused[] = {
        {huge, "cannot be read as a WAV file"},
        {truncatedWithClaimingChunk(), "cannot be read as a WAV file"},
        {mislabelled(), "holds samples far beyond full scale, so it cannot be a recording"}};

    auto& window = *open().window;
    auto recorder = std::make_unique<MessageRecorder>(window);
    auto& messages = recorder->messages;
    window.setDialogHost(std::move(recorder));

    const auto dropped = [&window](const juce::File& file)
    { window.filesDropped({file.getFullPathName()}, 100, 100); };
    const auto chosen = [&window](const juce::File& file)
    {
        buttonOf(window, "Load Custom Sample").triggerClick();
        ASSERT_TRUE(chooseInFileChooser(file));
    };
    const std::pair<const char*, std::function<void(const juce::File&)>> routes[] = {{"dropped", dropped},
                                                                                     {"chosen", chosen}};

    for (const auto& [file, reason] : refused)
        for (const auto& [route, offer] : routes)
        {
            SCOPED_TRACE(file.getFileName() + " " + route);
            messages.clear();
            hardening::AllocationCounter::beginCountingOnThisThread();
            offer(file);
            pumpMessagesUntil([&messages] { return !messages.empty(); }, 5000);
            hardening::AllocationCounter::endCountingOnThisThread();

            EXPECT_LT(hardening::AllocationCounter::largestAllocationCounted(), kLargestAllowedAllocation);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].contains("\"" + file.getFileName() + "\" " + reason)) << messages[0];
            EXPECT_TRUE(processor->getCustomSamplePath().isEmpty());
        }
}
} // namespace
