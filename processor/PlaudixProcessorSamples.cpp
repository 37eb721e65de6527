#include "PlaudixProcessor.h"

#include "ClapSamples.h"
#include "ClapSound.h"

#include <cstring>

namespace
{
// Notes 0 to 126: a clap never answers note 127.
constexpr int kNumPlayableNotes = 127;
// Above this a rate is not audio; it would also overflow the sound's length arithmetic.
constexpr double kMaxCustomSampleRateHz = 768000.0;
// +24 dBFS. No recording comes near it, but 16-bit data under a header that says 32-bit float
// (a broken converter, a renamed file) reads far beyond it, as do NaN and infinity.
constexpr float kMaxCustomSampleMagnitude = 16.0f;

juce::BigInteger playableNotes()
{
    juce::BigInteger notes;
    notes.setRange(0, kNumPlayableNotes, true);
    return notes;
}

// JUCE's WAV reader allocates each metadata chunk ("smpl", "LIST", ...) at the size the file
// declares before reading it, so a 200-byte file declaring a gigabyte-long chunk would make the
// host allocate a gigabyte. A chunk other than the audio data that claims more bytes than the file
// still holds marks a damaged file. Files that are not RIFF/RF64 WAVE are left to the reader.
bool metadataChunksFitInFile(juce::InputStream& in)
{
    const juce::int64 total = in.getTotalLength();
    char riff[4] = {};
    char wave[4] = {};
    if (in.read(riff, 4) != 4)
        return true;
    in.readInt(); // the RIFF size: the walk below goes by each chunk's own size
    if (in.read(wave, 4) != 4)
        return true;
    if ((std::memcmp(riff, "RIFF", 4) != 0 && std::memcmp(riff, "RF64", 4) != 0) ||
        std::memcmp(wave, "WAVE", 4) != 0)
        return true;

    while (in.getPosition() + 8 <= total)
    {
        char id[4] = {};
        in.read(id, 4);
        const auto size = static_cast<juce::int64>(static_cast<juce::uint32>(in.readInt()));
        if (std::memcmp(id, "data", 4) != 0 && size > total - in.getPosition())
            return false;
        // Chunks are padded to an even length.
        in.setPosition(in.getPosition() + size + (size & 1));
    }
    return true;
}

// Why a custom file was refused, in the user's terms; the window shows it under its own heading.
juce::String quotedName(const juce::File& file)
{
    return "\"" + file.getFileName() + "\"";
}

juce::String notReadableReason(const juce::File& file, bool lengthLimited)
{
    // A user who chose an AIFF or a damaged file should not be told to shorten it.
    if (!file.hasFileExtension(".wav"))
        return quotedName(file) + " is not a WAV file" +
               (lengthLimited ? juce::String(". ") + PlaudixProcessor::kCustomSampleTooLongMessage
                              : juce::String());
    return quotedName(file) + " cannot be read as a WAV file";
}

juce::String beyondFullScaleReason(const juce::File& file)
{
    return quotedName(file) + " holds samples far beyond full scale, so it cannot be a recording";
}

// Opens a custom WAV file and refuses headers that cannot describe real audio, saying why. The
// length is bounded by what the file can hold, so a header claiming more data than the file has
// never makes a sound read (or allocate) beyond it. This is the only read of a refused file:
// nothing may parse it again with JUCE's reader, which would allocate what its chunks claim.
juce::Result openCustomReader(juce::WavAudioFormat& format, const juce::File& file, bool lengthLimited,
                              std::unique_ptr<juce::AudioFormatReader>& reader)
{
    reader.reset();
    auto stream = std::make_unique<juce::FileInputStream>(file);
    if (!stream->openedOk())
        return juce::Result::fail(quotedName(file) + " cannot be opened");
    if (!metadataChunksFitInFile(*stream) || !stream->setPosition(0))
        return juce::Result::fail(notReadableReason(file, lengthLimited));
    const juce::int64 fileBytes = stream->getTotalLength();
    reader.reset(format.createReaderFor(stream.release(), true));
    if (reader == nullptr || reader->numChannels < 1 || reader->bitsPerSample < 1 ||
        !(reader->sampleRate > 0.0) || reader->sampleRate > kMaxCustomSampleRateHz)
    {
        reader.reset();
        return juce::Result::fail(notReadableReason(file, lengthLimited));
    }
    const juce::int64 bytesPerFrame =
        static_cast<juce::int64>(reader->numChannels) * ((reader->bitsPerSample + 7) / 8);
    reader->lengthInSamples =
        juce::jlimit<juce::int64>(0, fileBytes / bytesPerFrame, reader->lengthInSamples);
    return juce::Result::ok();
}
} // namespace

void PlaudixProcessor::load808Samples()
{
    loadBuiltInFamily(kColumn808, "clap808_");
}

void PlaudixProcessor::load909Samples()
{
    loadBuiltInFamily(kColumn909, "clap909_");
}

void PlaudixProcessor::loadHandSamples()
{
    loadBuiltInFamily(kColumnHand, "clapPX_");
}

juce::ReferenceCountedObjectPtr<tavir::ClapSound> PlaudixProcessor::makeSound(int position,
                                                                              juce::AudioFormatReader& reader)
{
    if (onSampleRead)
        onSampleRead();
    return new tavir::ClapSound("clap" + juce::String(position + 1), reader, playableNotes(), kRootNote,
                                kMaxSoundLengthSeconds);
}

void PlaudixProcessor::loadBuiltInFamily(int column, const char* resourceNamePrefix)
{
    // The embedded claps are opened and decoded before any lock is taken; only the swap waits.
    std::unique_ptr<juce::AudioFormatReader> readers[kNumPositions];
    PositionSounds sounds;
    for (int position = 0; position < kNumPositions; ++position)
    {
        // The family's embedded claps are named prefix, position 1 to 9, "_wav" (clap808_1_wav).
        const juce::String name = resourceNamePrefix + juce::String(position + 1) + "_wav";
        int size = 0;
        if (const char* data = ClapSamples::getNamedResource(name.toRawUTF8(), size))
            readers[position].reset(wavFormat.createReaderFor(
                new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
        if (readers[position] != nullptr)
            sounds[static_cast<size_t>(position)] = makeSound(position, *readers[position]);
    }

    const juce::ScopedLock sampleState(sampleAndExportLock);
    const ScopedSuspension suspension(*this);
    for (int position = 0; position < kNumPositions; ++position)
        sampleReaders[position][column] = std::move(readers[position]);
    forEachVoice(
        [column](tavir::ClapVoice& voice, int, int voiceColumn)
        {
            if (voiceColumn == column)
                voice.isCustomSample.store(false, std::memory_order_relaxed);
        });
    installSounds(column, sounds);
}

void PlaudixProcessor::buildSounds(int column)
{
    // The column's readers belong to whoever holds sampleAndExportLock; the audio thread never
    // takes it, so decoding under it keeps only other writers waiting.
    const juce::ScopedLock sampleState(sampleAndExportLock);
    PositionSounds sounds;
    if (sampleReaders[0][column] != nullptr)
    {
        for (int position = 0; position < kNumPositions; ++position)
        {
            const auto index = static_cast<size_t>(position);
            // The custom column holds one reader, whose sound serves all nine positions.
            if (column == kColumnCustom && position > 0)
                sounds[index] = sounds[0];
            else if (auto* reader = sampleReaders[position][column].get())
                sounds[index] = makeSound(position, *reader);
        }
    }
    installSounds(column, sounds);
}

void PlaudixProcessor::installSounds(int column, const PositionSounds& sounds)
{
    juce::Array<juce::SynthesiserSound::Ptr> replaced;
    {
        const ScopedSuspension suspension(*this);
        const juce::ScopedLock lock(getCallbackLock());
        swapSounds(column, sounds, replaced);
    }
    // Outside the lock: a voice may still sound a replaced clap, and the pool lets it go only once
    // nothing plays it, never on the audio thread.
    retiredSounds.retire(std::move(replaced));
}

void PlaudixProcessor::swapSounds(int column, const PositionSounds& sounds,
                                  juce::Array<juce::SynthesiserSound::Ptr>& replaced)
{
    if (synths[0][column] == nullptr)
        return;

    bool allSynthsExist = true;
    for (int row = 0; row < kNumRows; ++row)
    {
        auto* synth = synths[row][column].get();
        if (synth == nullptr)
        {
            allSynthsExist = false;
            continue;
        }
        for (int index = 0; index < synth->getNumSounds(); ++index)
            replaced.add(synth->getSound(index));
        synth->clearSounds();
    }

    if (!allSynthsExist || sounds[0] == nullptr)
        return;
    // Sounds are read-only once built, so a repetition row shares its sound with the main row
    // instead of holding a second copy of the sample.
    for (int row = 0; row < kNumRepetitionRows; ++row)
        if (const auto& sound = sounds[static_cast<size_t>(row)])
            synths[row][column]->addSound(sound);
    for (const auto& sound : sounds)
        if (sound != nullptr)
            synths[kMainRow][column]->addSound(sound);
}

PlaudixProcessor::CustomSampleLoad PlaudixProcessor::readCustomSample(const juce::String& path,
                                                                      bool lengthLimited)
{
    CustomSampleLoad load;
    if (!juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile())
    {
        load.result = juce::Result::fail(quotedName(juce::File::createFileWithoutCheckingPath(path)) +
                                         " no longer exists");
        return load;
    }

    if (onSampleRead)
        onSampleRead();
    load.result = openCustomReader(wavFormat, juce::File(path), lengthLimited, load.reader);
    if (load.result.wasOk() && lengthLimited &&
        static_cast<double>(load.reader->lengthInSamples) / load.reader->sampleRate > kMaxCustomSampleSeconds)
    {
        load.result = juce::Result::fail(kCustomSampleTooLongMessage);
        load.reader.reset();
    }
    // One sound for the whole column: every position plays the same file.
    if (load.reader != nullptr)
    {
        const auto sound = makeSound(0, *load.reader);
        // The bounded copy in the sound would play, but as a burst at up to +60 dBFS.
        if (sound->sourcePeakMagnitude > kMaxCustomSampleMagnitude)
        {
            load.result = juce::Result::fail(beyondFullScaleReason(juce::File(path)));
            load.reader.reset();
        }
        else
        {
            load.sound = sound;
        }
    }
    return load;
}

void PlaudixProcessor::installCustomSample(CustomSampleLoad&& load)
{
    const ScopedSuspension suspension(*this);
    sampleReaders[0][kColumnCustom] = std::move(load.reader);
    for (int position = 1; position < kNumPositions; ++position)
        sampleReaders[position][kColumnCustom].reset();
    forEachVoice(
        [](tavir::ClapVoice& voice, int, int column)
        {
            if (column == kColumnCustom)
                voice.isCustomSample.store(true, std::memory_order_relaxed);
        });
    PositionSounds sounds;
    sounds.fill(load.sound);
    installSounds(kColumnCustom, sounds);
    customSampleVersion.fetch_add(1, std::memory_order_relaxed);
}

bool PlaudixProcessor::loadCustomSample()
{
    const juce::String path = getCustomSamplePath();
    auto load = readCustomSample(path, false);

    const juce::ScopedLock sampleState(sampleAndExportLock);
    // A load that named another file meanwhile is the newer one: it stays.
    if (customSamplePath == path)
        installCustomSample(std::move(load));
    return sampleReaders[0][kColumnCustom] != nullptr;
}

juce::Result PlaudixProcessor::setCustomSample(const juce::String& path)
{
    // A refused file leaves the path and the sounds of the custom column as they were.
    auto load = readCustomSample(path, true);
    if (load.result.failed())
        return load.result;

    {
        const juce::ScopedLock sampleState(sampleAndExportLock);
        setCustomSamplePath(path);
        installCustomSample(std::move(load));
    }
    if (sourceParam != nullptr)
        sourceParam->setValueNotifyingHost(0.0f);
    return juce::Result::ok();
}

juce::String PlaudixProcessor::getCustomSamplePath() const
{
    const juce::ScopedLock pathState(samplePathLock);
    return customSamplePath;
}

void PlaudixProcessor::setCustomSamplePath(const juce::String& path)
{
    const juce::ScopedLock pathState(samplePathLock);
    customSamplePath = path;
}

juce::String PlaudixProcessor::getCustomSamplesFolder() const
{
    const juce::ScopedLock pathState(samplePathLock);
    return customSamplesFolder;
}

void PlaudixProcessor::setCustomSamplesFolder(const juce::String& folder)
{
    const juce::ScopedLock pathState(samplePathLock);
    customSamplesFolder = folder;
}

void PlaudixProcessor::clearCustomSample()
{
    const juce::ScopedLock sampleState(sampleAndExportLock);
    setCustomSamplePath({});
    // No sounds: the column falls silent, its readers and the voices' flags stay.
    installSounds(kColumnCustom, {});
    customSampleVersion.fetch_add(1, std::memory_order_relaxed);
}

void PlaudixProcessor::onCustomSampleChosen(const juce::FileChooser& chooser)
{
    const auto result = chooser.getResult();
    if (!result.existsAsFile())
        return;

    const juce::String path = result.getFullPathName();
    auto load = readCustomSample(path, false);
    const juce::Result outcome = load.result;
    {
        // Every writer of the path holds this lock as well as the path's own, so that a load which
        // compares the path under this lock alone sees the newest.
        const juce::ScopedLock sampleState(sampleAndExportLock);
        setCustomSamplePath(path);
        installCustomSample(std::move(load));
    }

    if (outcome.failed())
        withDialogs(
            [&outcome](tavir::DialogHost& dialogs)
            {
                dialogs.showMessage(juce::MessageBoxIconType::WarningIcon, kSampleLoadFailedTitle,
                                    kSampleLoadFailedHeading + outcome.getErrorMessage());
            });
}
