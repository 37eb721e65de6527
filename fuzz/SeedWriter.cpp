// Writes the seed corpora in fuzz/corpus/ from the plug-in's own code: states, preset files and
// clipboard texts the processor saves, settings files the stores write, WAV files JUCE's writer
// makes and feed replies built with the feed's own names. Run after a format change:
//   build/asan/fuzz/plaudix_fuzz_seeds fuzz/corpus
#include "FuzzedProcessor.h"
#include "WavFiles.h"

#include "DataFolders.h"
#include "GlobalSettings.h"
#include "PluginNotifications.h"
#include "SettingsKeys.h"

#include <cstdio>

namespace
{
// Each fuzz target reads its own subfolder of the corpus, named after the target; the folder is
// made on demand, and a seed with the same name is overwritten, so a rerun replaces the seeds
// instead of adding copies.
void writeSeed(const juce::File& corpus, const juce::String& target, const juce::String& name,
               const void* data, size_t size)
{
    const auto folder = corpus.getChildFile(target);
    folder.createDirectory();
    folder.getChildFile(name).replaceWithData(data, size);
}

// Text seeds are stored as their UTF-8 bytes, with no terminating null.
void writeSeed(const juce::File& corpus, const juce::String& target, const juce::String& name,
               const juce::String& text)
{
    writeSeed(corpus, target, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Writes three seeds under one name from the processor's present settings: the host state chunk,
// the bytes of a saved preset file and the preset XML as clipboard text.
void writeProcessorSeeds(const juce::File& corpus, PlaudixProcessor& processor, const juce::String& name)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    writeSeed(corpus, "state_fuzzer", name, state.getData(), state.getSize());

    // The preset goes through a file in the scratch folder because the seed is the file's bytes as
    // saved; if the save fails, no preset seed is written.
    const auto preset = plaudix::fuzz::FuzzEnvironment::get().getScratchFolder().getChildFile(name + ".mvp");
    if (processor.savePresetToFile(preset).wasOk())
    {
        juce::MemoryBlock bytes;
        preset.loadFileAsData(bytes);
        writeSeed(corpus, "preset_file_fuzzer", name, bytes.getData(), bytes.getSize());
    }

    writeSeed(corpus, "clipboard_paste_fuzzer", name, processor.getPresetXML({}).toString());
}

// A sine at 0.3 radians per sample, shifted by one sample per channel, peaking at 0.9 and fading
// linearly to zero: with 48 frames, frame 24 has an envelope of 0.45, so every sample stays within
// full scale.
juce::AudioBuffer<float> seedAudio(int channels, int frames)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample(c, i,
                            0.9f * std::sin(0.3f * static_cast<float>(i + c)) *
                                (1.0f - static_cast<float>(i) / static_cast<float>(frames)));
    return audio;
}

void writeWavSeed(const juce::File& corpus, const juce::String& name, const juce::MemoryBlock& bytes)
{
    // An empty encoding writes no seed, so this path never leaves an empty WAV seed.
    if (!bytes.isEmpty())
        writeSeed(corpus, "custom_sample_fuzzer", name, bytes.getData(), bytes.getSize());
}

void writeWavSeed(const juce::File& corpus, const juce::String& name, double sampleRate, int channels,
                  int bitsPerSample, int frames)
{
    writeWavSeed(corpus, name,
                 plaudix::test::encodeWav(seedAudio(channels, frames), sampleRate, bitsPerSample));
}

// Each settings seed starts with the selector byte the settings fuzzer reads and then holds the
// file's content, so a seed replays against the store it came from.
void writeSettingsSeeds(const juce::File& corpus)
{
    namespace keys = tavir::SettingsKeys;
    tavir::GlobalSettings settings;

    // The first byte of a settings seed picks the store: 0 the plug-in's, 1 the maker's.
    const auto withSelector = [](char selector, const juce::File& file)
    {
        juce::MemoryBlock bytes;
        bytes.append(&selector, 1);
        juce::MemoryBlock content;
        file.loadFileAsData(content);
        bytes.append(content.getData(), content.getSize());
        return bytes;
    };

    auto& processor = plaudix::fuzz::FuzzedProcessor::get().processor();
    // Saving first makes the plug-in settings file hold what the processor writes before that file
    // is read into the first seed.
    processor.saveGlobalSettings();
    auto plugin = withSelector(0, juce::File(tavir::getPluginSettingsFile(settings)));
    writeSeed(corpus, "settings_store_fuzzer", "plugin-store", plugin.getData(), plugin.getSize());

    // The second plug-in seed is read back after a custom samples path is stored, so it carries a
    // path value for the fuzzer to mutate.
    settings.setPluginString(keys::customSamplesPath, "/samples/root||old", true);
    plugin = withSelector(0, juce::File(tavir::getPluginSettingsFile(settings)));
    writeSeed(corpus, "settings_store_fuzzer", "plugin-store-samples-root", plugin.getData(),
              plugin.getSize());

    settings.setMakerInt(keys::leftHandedMouse, 1, false);
    settings.setMakerInt(keys::accelerateGui, 1, false);
    settings.setMakerInt(keys::newsFeedEnabled, 0, true);
    const auto maker = withSelector(1, juce::File(tavir::getMakerSettingsFile(settings)));
    writeSeed(corpus, "settings_store_fuzzer", "maker-store", maker.getData(), maker.getSize());
}

// Two well-formed replies that differ in version and tag, built from the feed's own element and
// attribute names, and one reply that is not XML at all.
void writeFeedSeeds(const juce::File& corpus)
{
    using Feed = tavir::PluginNotifications;
    const auto reply = [](const juce::String& version, const juce::String& tag)
    {
        juce::XmlElement root(Feed::feedRootTag);
        root.setAttribute(Feed::versionAttribute, version);
        root.setAttribute(Feed::tagAttribute, tag);
        return root.toString();
    };

    writeSeed(corpus, "news_feed_reply_fuzzer", "newer-update", reply("1.6.0", Feed::updateMarker));
    writeSeed(corpus, "news_feed_reply_fuzzer", "same-version", reply("1.5.3", "news"));
    writeSeed(corpus, "news_feed_reply_fuzzer", "server-error", "Internal Error");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }

    const auto corpus = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    auto& processor = plaudix::fuzz::FuzzedProcessor::get().processor();

    // The first processor seeds capture the constructor's defaults, before any option is touched.
    writeProcessorSeeds(corpus, processor, "defaults");

    // The second set turns on options the defaults leave off, adds a lock list, a preset name and
    // a sample path, and moves every parameter to 0.3, so these fields appear in the state, preset
    // and clipboard seeds.
    processor.lockedParameters.add("Decay");
    processor.lockedParametersText = "Decay|Gain";
    processor.presetName = "/presets/Big Room.mvp";
    processor.customSamplePath = "/samples/missing clap.wav";
    processor.setTuned(true);
    processor.setDynamicCurve(2);
    processor.limiter = true;
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(0.3f);
    writeProcessorSeeds(corpus, processor, "options-locks-sample");

    // Three plain WAV seeds that differ in sample rate, channel count and bit depth.
    writeWavSeed(corpus, "mono-16bit-44k", 44100.0, 1, 16, 48);
    writeWavSeed(corpus, "stereo-24bit-48k", 48000.0, 2, 24, 32);
    writeWavSeed(corpus, "mono-32bit-96k", 96000.0, 1, 32, 24);
    // Read as floats, its samples lie far beyond full scale: the loads refuse it.
    writeWavSeed(corpus, "mono-16bit-under-float-header",
                 plaudix::test::encodePcm16UnderFloatHeader(seedAudio(1, 48), 44100.0));

    writeSettingsSeeds(corpus);
    writeFeedSeeds(corpus);
    return 0;
}
