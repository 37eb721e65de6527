#include "PlaudixProcessor.h"

#include <optional>
#include <utility>

namespace
{
constexpr int kExportChannels = 2;
constexpr int kExportBitsPerSample = 24;
constexpr int kExportQualityIndex = 0;
constexpr size_t kExportStreamBufferBytes = 16384;
constexpr int kExportMidiChannel = 1;
constexpr int kExportNote = 60;
constexpr float kExportVelocity = 1.0f;
// Far shorter than any render, far longer than a thread takes to end after its last statement.
constexpr int kFinishingExportWaitMs = 50;

// One second of clap plus up to one more second, as "Decay" sets it.
int exportLengthSamples(double sampleRateHz, float decayNormalised)
{
    const double decay = juce::jlimit(0.0, 1.0, static_cast<double>(decayNormalised));
    return static_cast<int>(sampleRateHz + sampleRateHz * decay);
}
} // namespace

void PlaudixProcessor::setExportFile(const juce::File& target)
{
    const juce::ScopedLock sampleState(sampleAndExportLock);
    exportFile = target;
}

bool PlaudixProcessor::startExport(const juce::File& target, ExportFinished onFinished)
{
    // Checked first: storing would wait for the running export, and its callback would be lost.
    // A thread that has just reported its export is given a moment to end.
    if (isThreadRunning() && !waitForThreadToExit(kFinishingExportWaitMs))
        return false;

    {
        const juce::ScopedLock sampleState(sampleAndExportLock);
        exportFile = target;
        exportFinished = std::move(onFinished);
    }
    if (startThread())
        return true;

    const juce::ScopedLock sampleState(sampleAndExportLock);
    exportFinished = nullptr;
    return false;
}

void PlaudixProcessor::run()
{
    juce::File target;
    ExportFinished finished;
    {
        const juce::ScopedLock sampleState(sampleAndExportLock);
        target = exportFile;
        finished = std::exchange(exportFinished, nullptr);
    }

    const bool written = target.getFullPathName().isNotEmpty() && renderBounce(target);

    if (finished)
        juce::MessageManager::callAsync([finished = std::move(finished), target, written]
                                        { finished(target, written); });
}

bool PlaudixProcessor::renderBounce(const juce::File& target)
{
    const juce::ScopedLock exporting(sampleAndExportLock);
    std::optional<ScopedSuspension> suspension(std::in_place, *this);

    const double rate = sampleRate.load();

    // The clap is written beside the target and moved over it only once it is complete, so a
    // failed export leaves an earlier file as it was.
    juce::TemporaryFile temporary(target);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::FileOutputStream* stream = nullptr;
    {
        auto output = std::make_unique<juce::FileOutputStream>(temporary.getFile(), kExportStreamBufferBytes);
        if (output->openedOk())
        {
            writer.reset(wavFormat.createWriterFor(output.get(), rate, kExportChannels, kExportBitsPerSample,
                                                   {}, kExportQualityIndex));
            if (writer != nullptr)
                stream = output.release();
        }
    }

    const int numSamples = exportLengthSamples(rate, decayParam != nullptr ? decayParam->getValue() : 0.0f);
    juce::AudioBuffer<float> buffer(kExportChannels, numSamples);
    buffer.clear();

    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(kExportMidiChannel, kExportNote, kExportVelocity), 0);

    plateReverb.reset();
    renderClapsOffline(buffer, midi, numSamples);

    bool written = writer != nullptr && writer->writeFromAudioSampleBuffer(buffer, 0, numSamples);

    suspension.reset();
    if (onExportAudioReleased)
        onExportAudioReleased();

    if (writer != nullptr)
    {
        if (written && writer->flush())
        {
            stream->flush();
            written = stream->getStatus().wasOk();
        }
        else
        {
            written = false;
        }
        writer.reset();
    }

    return written && temporary.overwriteTargetFileWithTemporary();
}

void PlaudixProcessor::renderClapsOffline(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                          int numSamples)
{
    exportScratch.setSize(kExportChannels, numSamples, false, false, true);
    renderClapsInto(buffer, midi, numSamples, exportScratch, false);
    // The clap's tail stays in the filter, the reverb and the voices that the live render shares.
    stopSkippingSilence();
}

juce::File PlaudixProcessor::nextFreeExportFile(const juce::File& folder)
{
    return folder.getNonexistentChildFile(kExportFilePrefix, kExportFileSuffix, true);
}

juce::File PlaudixProcessor::exportFolderFor(const juce::String& customSamplePath,
                                             const juce::Array<juce::File>& fallbackFolders)
{
    // A chooser opened on the root folder proposes a file nobody can write.
    const auto usable = [](const juce::File& folder)
    { return folder.isDirectory() && folder != juce::File("/"); };

    if (juce::File::isAbsolutePath(customSamplePath))
        if (const auto folder = juce::File(customSamplePath).getParentDirectory(); usable(folder))
            return folder;

    for (const auto& folder : fallbackFolders)
        if (usable(folder))
            return folder;
    return {};
}

juce::File PlaudixProcessor::defaultExportFile()
{
    const auto folder = exportFolderFor(getCustomSamplePath(),
                                        {juce::File::getSpecialLocation(juce::File::userDocumentsDirectory),
                                         juce::File::getSpecialLocation(juce::File::userHomeDirectory),
                                         juce::File::getSpecialLocation(juce::File::tempDirectory)});
    return folder == juce::File() ? juce::File() : nextFreeExportFile(folder);
}
