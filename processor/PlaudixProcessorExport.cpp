#include "PlaudixProcessor.h"

namespace
{
constexpr int kExportChannels = 2;
constexpr int kExportBitsPerSample = 24;
constexpr int kExportQualityIndex = 0;
constexpr size_t kExportStreamBufferBytes = 16384;
constexpr int kExportMidiChannel = 1;
constexpr int kExportNote = 60;
constexpr float kExportVelocity = 1.0f;

// One second of clap plus up to one more second, as "Decay" sets it.
int exportLengthSamples(double sampleRateHz, float decayNormalised)
{
    const double decay = juce::jlimit(0.0, 1.0, static_cast<double>(decayNormalised));
    return static_cast<int>(sampleRateHz + sampleRateHz * decay);
}
} // namespace

void PlaudixProcessor::run()
{
    const juce::File target = exportFile;
    if (target.getFullPathName().isEmpty())
        return;

    renderBounce(target);
}

void PlaudixProcessor::renderBounce(const juce::File& target)
{
    const juce::ScopedLock exporting(exportLock);
    suspendProcessing(true);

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

    suspendProcessing(false);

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

    if (written)
        temporary.overwriteTargetFileWithTemporary();
}

void PlaudixProcessor::renderClapsOffline(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                          int numSamples)
{
    exportScratch.setSize(kExportChannels, numSamples, false, false, true);
    renderClapsInto(buffer, midi, numSamples, exportScratch, false);
    // The clap's tail stays in the filter, the reverb and the voices that the live render shares.
    stopSkippingSilence();
}
