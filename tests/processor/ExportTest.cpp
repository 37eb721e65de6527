/*
 * Tests the bounce export end to end: a WAV is written through startExport or renderBounce, read
 * back with a WAV reader, and checked for format, length and where its energy lies. The
 * concurrency tests take a synthesiser's own voice lock so the export thread stops inside its
 * render, then check suspension of live processing, the refusal of a second export and what state
 * readers, preparers and other writers do meanwhile. Those tests set the export file before taking
 * the lock and release the lock before waiting for the thread. The last two tests check the static
 * helpers that propose a numbered file name and an export folder.
 */
#include "PresetTestFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <optional>
#include <sys/resource.h>
#include <thread>

using namespace preset_test;

namespace
{
// Read-back of an exported WAV; the defaults mark a file the reader could not open, and
// floatingPoint starts true so such a file also fails the 24-bit PCM expectations.
struct ExportedFile
{
    int numChannels = 0;
    int bitsPerSample = 0;
    bool floatingPoint = true;
    double sampleRate = 0.0;
    juce::int64 numFrames = -1;
    juce::AudioBuffer<float> audio;
};

// Opens the file as WAV and reads every frame of every channel into one buffer; a missing file or
// one that is not WAV yields the defaults, with numFrames -1.
ExportedFile readExport(const juce::File& file)
{
    ExportedFile result;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::FileInputStream(file), true));
    if (reader == nullptr)
        return result;

    result.numChannels = static_cast<int>(reader->numChannels);
    result.bitsPerSample = static_cast<int>(reader->bitsPerSample);
    result.floatingPoint = reader->usesFloatingPointData;
    result.sampleRate = reader->sampleRate;
    result.numFrames = reader->lengthInSamples;
    // The buffer is sized to the whole file so the single read below fills it from frame 0; frame
    // counts are narrowed to int.
    result.audio.setSize(result.numChannels, static_cast<int>(result.numFrames));
    reader->read(&result.audio, 0, static_cast<int>(result.numFrames), 0, true, true);
    return result;
}

// Sum of squared samples over all channels in the half-open range [start, end); end is clamped to
// the buffer's length, so a window past the end sums only what exists, and end <= start gives 0.
double windowEnergy(const juce::AudioBuffer<float>& audio, int start, int end)
{
    end = std::min(end, audio.getNumSamples());
    double sum = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = start; i < end; ++i)
            sum += static_cast<double>(audio.getSample(channel, i)) * audio.getSample(channel, i);
    return sum;
}

// Gives access to a synthesiser's own voice lock, so a test can hold an export in the middle of
// its render.
struct SynthLock : juce::Synthesiser
{
    // Taking the protected member's address through the derived type is allowed, and the resulting
    // pointer applies to any juce::Synthesiser, so no SynthLock object is ever created.
    static juce::CriticalSection& of(juce::Synthesiser& synth) { return synth.*(&SynthLock::lock); }
};

class ExportTest : public PresetTest
{
protected:
    // Runs the export the way the options menu starts it, waits for its report on the message
    // thread and returns whether it says the file was written.
    bool exportTo(const juce::File& target)
    {
        // Empty until the callback runs, which keeps "no report yet" apart from a report of false.
        std::optional<bool> reported;
        juce::File reportedTarget;
        const bool started =
            processor->startExport(target,
                                   [&](const juce::File& exported, bool written)
                                   {
                                       // The report must be delivered on the message thread, not
                                       // on the export thread.
                                       EXPECT_TRUE(juce::MessageManager::existsAndIsCurrentThread());
                                       reportedTarget = exported;
                                       reported = written;
                                   });
        EXPECT_TRUE(started);
        // The message loop must be pumped here because the report arrives through it; the wait is
        // bounded at 60000.
        EXPECT_TRUE(plaudix::test::pumpMessagesUntil([&] { return reported.has_value(); }, 60000));
        EXPECT_EQ(reportedTarget, target);
        // No report within the wait counts as not written.
        return reported.value_or(false);
    }

    // One fixed name in the scratch folder, so every export in a test overwrites the same file.
    juce::File target() const { return scratchFile("Plaudix-Bounce.wav"); }
};

TEST_F(ExportTest, FileIsStereo24BitPcmOneSecondPlusDecayLong)
{
    // Expected length is one second plus Decay seconds at the rate: 48000 × (1 + 1) = 96000, 48000
    // × 1 = 48000, 44100 × 1.5 = 66150.
    const struct
    {
        double sampleRateHz;
        float decay;
        juce::int64 expectedFrames;
    } cases[] = {{48000.0, 1.0f, 96000}, {48000.0, 0.0f, 48000}, {44100.0, 0.5f, 66150}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.sampleRateHz) + " Hz, Decay " + juce::String(c.decay));
        // The export renders at the prepared rate, which the file's header must then carry.
        processor->prepareToPlay(c.sampleRateHz, 512);
        setValue(*processor, "Decay", c.decay);
        EXPECT_TRUE(exportTo(target()));

        const ExportedFile exported = readExport(target());
        EXPECT_EQ(exported.numFrames, c.expectedFrames);
        EXPECT_EQ(exported.numChannels, 2);
        EXPECT_EQ(exported.bitsPerSample, 24);
        EXPECT_FALSE(exported.floatingPoint);
        EXPECT_EQ(exported.sampleRate, c.sampleRateHz);
        EXPECT_GT(exported.audio.getMagnitude(0, exported.audio.getNumSamples()), 0.01f) << "a clap is in it";
        // Once the report has arrived, live processing must no longer be suspended.
        EXPECT_FALSE(isSuspendedNow(*processor));
    }
}

TEST_F(ExportTest, RepetitionLayersFollowTheScheduleAndAmountZeroRendersTheMainLayerOnly)
{
    // A custom sample that is one short burst makes every layer's start visible on its own.
    const juce::File burst = scratchFile("burst.wav");
    ASSERT_TRUE(writeBurstWav(burst, 200, 4410));
    ASSERT_TRUE(processor->setCustomSample(burst.getFullPathName()));
    // No reverb tail and no randomness, so each layer is the bare burst at an exact onset and
    // silence lies between onsets.
    setValue(*processor, "Reverb", 0.0f);
    setValue(*processor, "Randomness", 0.0f);
    setValue(*processor, "Repetitions Rate", 1.0f);
    processor->prepareToPlay(48000.0, 512);

    // "Repetitions Rate" 1 is 30 ms: 1440 samples at 48 kHz.
    constexpr int kInterval = 1440;
    // Samples after each onset that hold the burst; energy outside these windows is expected to be
    // near zero.
    constexpr int kBurstWindow = 600;
    // Layer n's window is [n × 1440, n × 1440 + 600); layer 3, for example, covers 4320 to 4920.
    const auto burstEnergy = [](const juce::AudioBuffer<float>& audio, int layer)
    { return windowEnergy(audio, layer * kInterval, layer * kInterval + kBurstWindow); };

    setValue(*processor, "Repetitions Amount", 0.0f);
    // The reported result is not checked here; the read-back below decides.
    exportTo(target());
    const ExportedFile mainOnly = readExport(target());
    const double mainEnergy = burstEnergy(mainOnly.audio, 0);
    ASSERT_GT(mainEnergy, 0.0);
    // From the end of the first window to 8 × 1440 = 11520 the file must hold under a millionth of
    // the main hit's energy.
    EXPECT_LT(windowEnergy(mainOnly.audio, kBurstWindow, 8 * kInterval), mainEnergy * 1.0e-6)
        << "nothing sounds after the main hit at the note";

    // 0.3 enables rows 0 to 2 (at 0, I and 2I) and moves the main hit to 3I.
    setValue(*processor, "Repetitions Amount", 0.3f);
    exportTo(target());
    const ExportedFile layered = readExport(target());
    const double firstEnergy = burstEnergy(layered.audio, 0);
    // Layers 0 to 3 each hold at least a tenth of the first layer's energy, and the gap up to the
    // next onset is near silent.
    for (int layer = 0; layer <= 3; ++layer)
    {
        SCOPED_TRACE(layer);
        EXPECT_GT(burstEnergy(layered.audio, layer), firstEnergy * 0.1);
        EXPECT_LT(windowEnergy(layered.audio, layer * kInterval + kBurstWindow, (layer + 1) * kInterval),
                  firstEnergy * 1.0e-6);
    }
    // Nothing sounds after the last onset's interval, from 5760 to 11520.
    EXPECT_LT(windowEnergy(layered.audio, 4 * kInterval, 8 * kInterval), firstEnergy * 1.0e-6);
}

TEST_F(ExportTest, ExportReplacesAnExistingFile)
{
    // A text file at the target, which no WAV reader could open, must be replaced by the export.
    ASSERT_TRUE(target().replaceWithText("an older file that is not audio"));
    exportTo(target());

    const ExportedFile exported = readExport(target());
    // The same 66150 frames as the 44.1 kHz, Decay 0.5 case above.
    EXPECT_EQ(exported.numFrames, 66150);
    EXPECT_EQ(exported.numChannels, 2);
}

TEST_F(ExportTest, TargetThatCannotBeOpenedWritesNothingAndProcessingResumes)
{
    const juce::File regularFile = scratchFile("plain.txt");
    ASSERT_TRUE(regularFile.replaceWithText("not a folder"));

    // Two targets that cannot be created: one inside a folder that does not exist, one whose
    // parent is a regular file.
    for (const auto& unwritable :
         {scratchFile("no such folder").getChildFile("Bounce.wav"), regularFile.getChildFile("Bounce.wav")})
    {
        SCOPED_TRACE(unwritable.getFullPathName());
        EXPECT_FALSE(exportTo(unwritable)) << "the window is told, so it can say so";
        EXPECT_FALSE(unwritable.exists());
        EXPECT_FALSE(isSuspendedNow(*processor));
    }
    // The export must not have turned the regular file into a folder or changed its text.
    EXPECT_EQ(regularFile.loadFileAsString(), "not a folder");
}

TEST_F(ExportTest, FailedWriteLeavesTheExistingFileUntouched)
{
    // Permissions do not stop root, but a file size limit stops every writer part-way, like a full disk.
    const juce::String oldContent = "the export made yesterday";
    ASSERT_TRUE(target().replaceWithText(oldContent));

    // The limit is per process: any write past 4096 bytes fails, and without SIG_IGN the SIGXFSZ
    // it raises would end the test process.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    // Called directly on this thread, so the result comes back without a report or the message
    // loop.
    const bool written = processor->renderBounce(target());

    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(target().loadFileAsString(), oldContent);
    // Only the target itself matches the pattern, so nothing written beside it survived the
    // failure.
    EXPECT_EQ(target().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, "Plaudix-Bounce*"),
              1)
        << "no temporary file is left behind";
    EXPECT_FALSE(isSuspendedNow(*processor));
}

TEST_F(ExportTest, DestroyingTheProcessorWaitsForTheExportToFinish)
{
    processor->prepareToPlay(48000.0, 512);
    setValue(*processor, "Decay", 1.0f);
    // Export file set and thread started directly, with no report; reset destroys the processor at
    // once.
    processor->setExportFile(target());
    ASSERT_TRUE(processor->startThread());
    processor.reset();

    // A complete 96000-frame file (48 kHz, one second plus one second of Decay) shows destruction
    // waited for the render.
    EXPECT_EQ(readExport(target()).numFrames, 96000);
}

TEST_F(ExportTest, LiveProcessingIsSuspendedWhileTheExportRendersAndResumesAfterwards)
{
    // Amount 0 renders the main layer only, so holding the main synthesiser's lock is enough to
    // stop the export.
    setValue(*processor, "Repetitions Amount", 0.0f);
    auto& mainSynth = *processor->synths[PlaudixProcessor::kMainRow][processor->renderColumn.load()];
    processor->prepareToPlay(44100.0, 256);
    ASSERT_FALSE(isSuspendedNow(*processor));

    // Set before the hold: the export lock is always taken before a synthesiser's lock.
    processor->setExportFile(target());
    {
        // The export stops inside the main layer's render until the lock is released.
        const juce::ScopedLock hold(SynthLock::of(mainSynth));
        ASSERT_TRUE(processor->startThread());
        // Polls in 1 ms steps, for up to about 5000, until the export thread has suspended live
        // processing.
        for (int waited = 0; !isSuspendedNow(*processor) && waited < 5000; ++waited)
            juce::Thread::sleep(1);
        EXPECT_TRUE(isSuspendedNow(*processor)) << "the client layer outputs silence while suspended";
        EXPECT_TRUE(processor->isThreadRunning());

        // A second export asked for meanwhile is refused at once rather than waiting for this one.
        bool secondReported = false;
        // Refused while the first export's thread runs; the pumped messages show its callback is
        // never called either.
        EXPECT_FALSE(processor->startExport(scratchFile("second.wav"),
                                            [&](const juce::File&, bool) { secondReported = true; }));
        plaudix::test::pumpMessagesFor(20);
        EXPECT_FALSE(secondReported);
    }

    // The hold has ended with the scope above, so the export can now finish its render and write.
    ASSERT_TRUE(processor->waitForThreadToExit(60000));
    EXPECT_FALSE(isSuspendedNow(*processor));

    juce::AudioBuffer<float> block(2, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    float peak = 0.0f;
    // 40 blocks of 256 samples, about 0.23 s at 44.1 kHz; the note event is in the MIDI buffer for
    // each block.
    for (int i = 0; i < 40; ++i)
    {
        processor->processBlock(block, midi);
        peak = std::max(peak, block.getMagnitude(0, 256));
    }
    EXPECT_GT(peak, 0.01f) << "live notes sound again after the export";
}
// A host's autosave and the window's sample label read the sample's path while an export renders:
// neither waits for the render.
TEST_F(ExportTest, SavingTheStateAndReadingTheSamplePathDuringAnExportDoNotWaitForIt)
{
    const auto sample = scratchFile("clap.wav");
    // The helper returns the file it wrote, which must be the one asked for.
    ASSERT_TRUE(plaudix::test::writeDecayingToneWav(sample, 20000, 44100.0, 2) == sample);
    ASSERT_TRUE(processor->setCustomSample(sample.getFullPathName()));
    setValue(*processor, "Repetitions Amount", 0.0f);
    auto& mainSynth = *processor->synths[PlaudixProcessor::kMainRow][processor->renderColumn.load()];
    processor->prepareToPlay(44100.0, 256);
    processor->setExportFile(target());

    std::future<juce::String> savedPath;
    std::future<juce::String> labelPath;
    bool answeredDuringTheRender = false;
    {
        // The export stops inside the main layer's render until the lock is released.
        const juce::ScopedLock hold(SynthLock::of(mainSynth));
        ASSERT_TRUE(processor->startThread());
        for (int waited = 0; !isSuspendedNow(*processor) && waited < 5000; ++waited)
            juce::Thread::sleep(1);
        ASSERT_TRUE(isSuspendedNow(*processor)) << "the export renders";

        // Both readers run on their own threads while this thread keeps the export stopped under
        // the hold.
        savedPath = std::async(std::launch::async,
                               [this]
                               {
                                   juce::MemoryBlock state;
                                   processor->getStateInformation(state);
                                   const auto element = juce::AudioProcessor::getXmlFromBinary(
                                       state.getData(), static_cast<int>(state.getSize()));
                                   // The state's XML keeps the sample's path in the WaveFile
                                   // attribute; unparseable state yields a marker string that
                                   // cannot match the path.
                                   return element != nullptr ? element->getStringAttribute("WaveFile")
                                                             : juce::String("no state");
                               });
        labelPath = std::async(std::launch::async, [this] { return processor->getCustomSamplePath(); });
        // Generous: what is measured is a wait for the whole render, which here lasts until the hold ends.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        answeredDuringTheRender = savedPath.wait_until(deadline) == std::future_status::ready &&
                                  labelPath.wait_until(deadline) == std::future_status::ready;
    }

    EXPECT_TRUE(answeredDuringTheRender);
    // get() is called only after the hold has ended, so a blocked reader finishes instead of
    // hanging the test.
    EXPECT_EQ(savedPath.get(), sample.getFullPathName());
    EXPECT_EQ(labelPath.get(), sample.getFullPathName());
    ASSERT_TRUE(processor->waitForThreadToExit(60000));
}

// A host that prepares the plug-in again while an export renders waits for the export: the
// audio thread stays out until it has finished, and the file is the one an undisturbed export
// writes.
TEST_F(ExportTest, PreparingAgainDuringAnExportWaitsForItAndLeavesTheFileUnchanged)
{
    // A custom sample with no randomness plays without any random detune: two exports can match.
    const auto sample = scratchFile("clap.wav");
    ASSERT_TRUE(plaudix::test::writeDecayingToneWav(sample, 20000, 44100.0, 2) == sample);
    // Every call builds an identically set-up processor, so the reference export and the disturbed
    // one start from the same state.
    const auto prepared = [this, &sample]
    {
        auto fresh = createProcessor();
        EXPECT_TRUE(fresh->setCustomSample(sample.getFullPathName()));
        setValue(*fresh, "Randomness", 0.0f);
        setValue(*fresh, "Decay", 1.0f);
        setValue(*fresh, "Reverb", 0.5f);
        fresh->prepareToPlay(44100.0, 256);
        return fresh;
    };
    const auto undisturbed = scratchFile("undisturbed.wav");
    // The reference is rendered synchronously on a temporary processor destroyed at the end of
    // this statement.
    ASSERT_TRUE(prepared()->renderBounce(undisturbed));

    // The disturbed export runs on the fixture's own processor, replaced by a fresh one.
    processor = prepared();
    auto& mainSynth = *processor->synths[PlaudixProcessor::kMainRow][processor->renderColumn.load()];
    processor->setExportFile(target());
    std::atomic<bool> preparedAgain{false};
    std::thread host;
    {
        // The export stops inside the main layer's render until the lock is released.
        const juce::ScopedLock hold(SynthLock::of(mainSynth));
        ASSERT_TRUE(processor->startThread());
        for (int waited = 0; !isSuspendedNow(*processor) && waited < 5000; ++waited)
            juce::Thread::sleep(1);
        ASSERT_TRUE(isSuspendedNow(*processor));

        // The host thread's prepare should block until the export ends; the flag shows whether it
        // got through.
        host = std::thread(
            [&]
            {
                processor->prepareToPlay(44100.0, 256);
                preparedAgain = true;
            });
        // Gives the prepare up to about 200 to get through while the export is held.
        for (int waited = 0; !preparedAgain && waited < 200; ++waited)
            juce::Thread::sleep(1);
        EXPECT_FALSE(preparedAgain.load()) << "prepared while the export rendered";
        EXPECT_TRUE(isSuspendedNow(*processor)) << "the audio thread was let into the export's engine";
    }
    // Joined only after the hold ends, since the prepare can complete only once the export has
    // finished.
    host.join();
    ASSERT_TRUE(processor->waitForThreadToExit(60000));

    EXPECT_FALSE(isSuspendedNow(*processor));
    // Byte-identical to the undisturbed file: the prepare that waited changed nothing in the
    // render.
    EXPECT_TRUE(target().hasIdenticalContentTo(undisturbed));
}

// A restore, a preset step or a host's prepare that meets an export waits for it while the audio
// plays: once the clap is rendered the export lets the audio thread in again while it writes out
// its file, and the writer that waits for it silences nothing meanwhile.
TEST_F(ExportTest, WritersThatMeetAnExportWaitForItWhileTheAudioPlays)
{
    // Far longer than a writer takes from its start to its wait, and than any step here takes.
    constexpr int kWriterReachesItsWaitMs = 100;
    constexpr int kHangBoundMs = 10000;

    // No decay keeps each render short.
    setValue(*processor, "Decay", 0.0f);
    processor->prepareToPlay(44100.0, 256);
    juce::MemoryBlock state;
    // State and preset are captured before the hook is installed, for the writers below to restore
    // and load.
    processor->getStateInformation(state);
    const auto preset = scratchFile("preset.mvp");
    ASSERT_TRUE(processor->savePresetToFile(preset).wasOk());

    juce::WaitableEvent audioReleased, carryOn;
    // Runs on the export thread once it has let the audio in again: it signals this thread, then
    // holds the export in its file-writing phase until carryOn or the bound.
    processor->onExportAudioReleased = [&]
    {
        audioReleased.signal();
        carryOn.wait(kHangBoundMs);
    };

    const struct
    {
        const char* writer;
        std::function<void()> write;
    } writers[] = {
        {"state restored",
         [&] { processor->setStateInformation(state.getData(), static_cast<int>(state.getSize())); }},
        {"preset loaded", [&] { processor->loadPresetFromFile(preset); }},
        {"prepared", [&] { processor->prepareToPlay(48000.0, 512); }},
    };
    for (const auto& w : writers)
    {
        SCOPED_TRACE(w.writer);
        // No report callback: completion is checked by waiting for the thread.
        ASSERT_TRUE(processor->startExport(target(), {}));
        ASSERT_TRUE(audioReleased.wait(kHangBoundMs)) << "the export rendered its clap";

        // The writer runs on another thread, where it is expected to block until the export ends.
        auto written = std::async(std::launch::async, w.write);
        bool suspended = false;
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriterReachesItsWaitMs);
        // For 100 ms, the time a writer needs to reach its wait, live processing must never be
        // seen suspended.
        while (!suspended && std::chrono::steady_clock::now() < until)
        {
            suspended = isSuspendedNow(*processor);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(suspended) << "the audio stopped while the writer waited for the export's file";
        EXPECT_NE(written.wait_for(std::chrono::seconds(0)), std::future_status::ready)
            << "the writer did not wait for the export";

        // Both events reset themselves when a wait returns, so each writer's round waits for fresh
        // signals.
        carryOn.signal();
        EXPECT_EQ(written.wait_for(std::chrono::milliseconds(kHangBoundMs)), std::future_status::ready);
        // A writer that waited must finish within the bound once the export is let go.
        ASSERT_TRUE(processor->waitForThreadToExit(kHangBoundMs));
        EXPECT_FALSE(isSuspendedNow(*processor));
    }
    // The hook captures locals by reference, so it is removed before they go out of scope.
    processor->onExportAudioReleased = nullptr;
}

// Suspensions nest: whatever a writer of the engine does inside another's suspension, the audio
// thread stays out until the outer one ends.
TEST_F(ExportTest, InnerSuspensionsCannotLiftAnOuterOne)
{
    const auto sample = scratchFile("sample.wav");
    ASSERT_TRUE(writeBurstWav(sample, 200, 4410));
    const auto preset = scratchFile("preset.mvp");
    ASSERT_TRUE(processor->setCustomSample(sample.getFullPathName()));
    ASSERT_TRUE(processor->savePresetToFile(preset).wasOk());
    juce::MemoryBlock state;
    processor->getStateInformation(state);

    const struct
    {
        const char* writer;
        std::function<void()> write;
    } writers[] = {
        {"sample set", [&] { processor->setCustomSample(sample.getFullPathName()); }},
        {"sample cleared", [&] { processor->clearCustomSample(); }},
        {"built-in family loaded", [&] { processor->load909Samples(); }},
        {"preset loaded", [&] { processor->loadPresetFromFile(preset); }},
        {"state restored",
         [&] { processor->setStateInformation(state.getData(), static_cast<int>(state.getSize())); }},
        {"prepared", [&] { processor->prepareToPlay(48000.0, 512); }},
        {"released", [&] { processor->releaseResources(); }},
        {"exported", [&] { processor->renderBounce(target()); }},
    };
    for (const auto& w : writers)
    {
        SCOPED_TRACE(w.writer);
        {
            // The outer suspension is held around the writer, which takes and ends its own
            // suspension inside it.
            const PlaudixProcessor::ScopedSuspension outer(*processor);
            w.write();
            // Still suspended after the writer's own suspension has ended, because the outer one
            // is still held.
            EXPECT_TRUE(isSuspendedNow(*processor));
        }
        // Only the end of the outer suspension lets the audio thread in again.
        EXPECT_FALSE(isSuspendedNow(*processor));
    }
}

TEST_F(ExportTest, ProposedFileIsNumberedBeforeTheExtensionWhileTheNameIsTaken)
{
    const juce::File folder = scratchFile("exports");
    ASSERT_TRUE(folder.createDirectory());
    const struct
    {
        const char* existingBefore;
        const char* proposed;
    } steps[] = {{nullptr, "Plaudix-Bounce.wav"},
                 {"Plaudix-Bounce.wav", "Plaudix-Bounce(2).wav"},
                 {"Plaudix-Bounce(2).wav", "Plaudix-Bounce(3).wav"}};

    for (const auto& step : steps)
    {
        // The first step runs with the folder still empty, so the plain name is free.
        if (step.existingBefore != nullptr)
        {
            // Each created file stays, so the third step sees both the plain name and (2) taken
            // and proposes (3).
            ASSERT_TRUE(folder.getChildFile(step.existingBefore).create());
        }
        EXPECT_EQ(PlaudixProcessor::nextFreeExportFile(folder), folder.getChildFile(step.proposed));
    }
}

TEST_F(ExportTest, ProposedFolderIsTheCustomSamplesOrTheFirstExistingFallbackButNeverTheRoot)
{
    const juce::File sampleFolder = scratchFile("samples");
    const juce::File documents = scratchFile("Documents");
    const juce::File home = scratchFile("home");
    const juce::File missing = scratchFile("missing");
    for (const auto& folder : {sampleFolder, documents, home})
        ASSERT_TRUE(folder.createDirectory());
    // The root folder, which may never be proposed, whether as a sample's folder or as a fallback.
    const juce::File root("/");

    const struct
    {
        const char* label;
        juce::String customSamplePath;
        juce::Array<juce::File> fallbacks;
        juce::File expected;
    } cases[] = {
        {"a custom sample is set",
         sampleFolder.getChildFile("clap.wav").getFullPathName(),
         {documents, home},
         sampleFolder},
        {"no custom sample", {}, {documents, home}, documents},
        {"the sample's folder is gone",
         missing.getChildFile("clap.wav").getFullPathName(),
         {documents, home},
         documents},
        {"a relative path names no folder", "clap.wav", {documents, home}, documents},
        {"no documents folder", {}, {missing, home}, home},
        {"a sample in the root folder", "/clap.wav", {documents}, documents},
        {"the root folder as home", {}, {missing, root, home}, home},
        {"nothing usable", {}, {missing, root}, juce::File()},
    };

    // The custom sample's folder is taken when it exists and is not the root; otherwise the first
    // fallback that exists and is not the root; otherwise an empty File. For example, {missing,
    // root, home} skips missing and root and gives home, and a bare "clap.wav" names no folder, so
    // documents is chosen.
    for (const auto& c : cases)
        EXPECT_EQ(PlaudixProcessor::exportFolderFor(c.customSamplePath, c.fallbacks), c.expected) << c.label;
}
} // namespace
