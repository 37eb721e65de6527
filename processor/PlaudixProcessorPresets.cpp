#include "DataFolders.h"
#include "DialogHost.h"
#include "PlaudixProcessor.h"
#include "OutsideText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kPresetTagSuffix = "_SETTINGS";
constexpr const char* kInitPresetFileName = "/Init.mvp";
constexpr const char* kBypassKey = "Bypass";
constexpr int kParameterNameLength = 50;

constexpr const char* kWaveFileKey = "WaveFile";
constexpr const char* kTunedKey = "Tuned";
constexpr const char* kVelocityKey = "Velocity";
constexpr const char* kDynamicKey = "Dynamic";
constexpr const char* kOneShotKey = "OneShot";
constexpr const char* kRoundRobinKey = "RoundRobin";
constexpr const char* kLimiterKey = "Limiter";
constexpr const char* kCompactViewKey = "CompactView";
constexpr const char* kVersionKey = "Version";
constexpr const char* kPresetNameKey = "Preset";
constexpr const char* kParameterLockKey = "ParameterLock";
constexpr const char* kRandomLockKey = "RandomLock";

// Every file that savePresetToFile writes starts with the XML declaration and then the preset tag,
// so the load marker recognises an XML document and the save marker the tag's suffix.
constexpr const char* kSaveMarker = "SETTINGS";
constexpr const char* kLoadMarker = "<?xml version=";
constexpr const char* kSaveFailedMessage = "The preset was not saved";
constexpr int kMarkerSearchBytes = 4096;

// A preset element has no children and a saved preset is well under a kilobyte. JUCE's XML parser
// recurses once per nesting level, so foreign text nested deeper than this is refused before it is
// parsed; preset files larger than the size limit are not presets either.
constexpr int kMaxXmlNestingDepth = 64;
constexpr juce::int64 kMaxPresetFileBytes = 1024 * 1024;

constexpr const char* kSampleNotFoundTitle = "Sample not found";

juce::String presetTagName(const tavir::GlobalSettings& settings)
{
    return settings.pluginName + kPresetTagSuffix;
}

juce::String attributeKey(const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName(kParameterNameLength).removeCharacters(" ");
}

// A preset may hold any text as its sample path; only an absolute path names a file here.
juce::File fileForPath(const juce::String& path)
{
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

// The name after the last "/" or, failing that, the last "\\", so that a preset written on another
// system still finds its sample by name.
juce::String fileNameOfStoredPath(const juce::String& path)
{
    if (path.containsChar('/'))
        return path.fromLastOccurrenceOf("/", false, false);
    if (path.containsChar('\\'))
        return path.fromLastOccurrenceOf("\\", false, false);
    return path;
}

// Counts the nesting of start tags roughly; over-counting only ever refuses text that is not a
// preset anyway.
bool isNestedTooDeeply(const char* text, size_t numBytes)
{
    int depth = 0;
    for (size_t i = 0; i < numBytes; ++i)
    {
        if (text[i] == '<' && i + 1 < numBytes)
        {
            const char next = text[i + 1];
            if (next == '/')
                --depth;
            else if (next != '?' && next != '!' && ++depth > kMaxXmlNestingDepth)
                return true;
        }
        else if (text[i] == '/' && i + 1 < numBytes && text[i + 1] == '>')
        {
            --depth;
        }
    }
    return false;
}

std::unique_ptr<juce::XmlElement> parsePresetText(const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    const size_t numBytes = std::strlen(utf8);
    if (!tavir::isSafeXmlText(utf8, numBytes) || isNestedTooDeeply(utf8, numBytes))
        return nullptr;

    // Parsed from text, not from the file, so that no external entity can pull other files in.
    juce::XmlDocument document(text);
    return document.getDocumentElement();
}

bool headContains(const juce::File& file, const char* marker)
{
    juce::FileInputStream input(file);
    if (!input.openedOk())
        return false;

    juce::HeapBlock<char> head(kMarkerSearchBytes);
    const int bytesRead = input.read(head.get(), kMarkerSearchBytes);
    if (bytesRead < 1)
        return false;

    const char* markerEnd = marker + std::strlen(marker);
    return std::search(head.get(), head.get() + bytesRead, marker, markerEnd) != head.get() + bytesRead;
}

void openLocateChooser(PlaudixProcessor& processor, tavir::DialogHost& dialogs,
                       const juce::String& storedPath, const juce::String& fileName)
{
    const juce::WeakReference<PlaudixProcessor> weakProcessor(&processor);
    dialogs.launchChooser(processor.locateChooser,
                          {"Locate " + fileName + "...", fileForPath(storedPath).getParentDirectory(),
                           "*.wav",
                           juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles},
                          [weakProcessor](const juce::FileChooser& chooser)
                          {
                              if (auto* owner = weakProcessor.get())
                                  owner->onCustomSampleChosen(chooser);
                          });
}

// Whether the question about storedPath still has a point. A later state, preset or choice may
// have replaced the sample while the question waited or stood; or the file may be back where it
// was (a drive mounted after the project opened), and it is then loaded as the restore would have
// loaded it had it been there: the label names it and the custom source plays it.
bool isStillMissing(PlaudixProcessor& processor, const juce::String& storedPath)
{
    if (processor.getCustomSamplePath() != storedPath)
        return false;
    if (!fileForPath(storedPath).existsAsFile())
        return true;
    processor.loadCustomSample();
    return false;
}

// Asks whether to locate a missing sample, over the open editor. Message thread. The question
// outlives nothing: if the processor is gone when the answer comes, the answer is dropped.
void askNow(PlaudixProcessor& processor, const juce::String& storedPath)
{
    if (!isStillMissing(processor, storedPath))
        return;

    // A path written on another system, or a bare name, is no file here; its name still is.
    const juce::String fileName = juce::File::isAbsolutePath(storedPath)
                                      ? juce::File(storedPath).getFileName()
                                      : fileNameOfStoredPath(storedPath);
    const juce::String message = "The sample \"" + fileName +
                                 "\" doesn't exist.\n\nOriginal path: " + storedPath +
                                 "\n\nDo you want to locate it?";
    const juce::WeakReference<PlaudixProcessor> weakProcessor(&processor);
    // The question stands while whoever shows it holds its answer.
    const auto standing = std::make_shared<const juce::String>(storedPath);
    processor.questionOnScreen = standing;

    processor.withDialogs(
        [weakProcessor, standing, fileName, message](tavir::DialogHost& dialogs)
        {
            dialogs.askOkCancel(juce::MessageBoxIconType::WarningIcon, kSampleNotFoundTitle, message,
                                [weakProcessor, standing, fileName](bool locate)
                                {
                                    auto* asker = weakProcessor.get();
                                    if (asker == nullptr)
                                        return;
                                    asker->questionOnScreen.reset();
                                    // The sample may have been loaded, replaced or found while the
                                    // question stood; the chooser is for the one still missing.
                                    if (locate && isStillMissing(*asker, *standing))
                                        asker->withDialogs(
                                            [asker, standing, fileName](tavir::DialogHost& now)
                                            { openLocateChooser(*asker, now, *standing, fileName); });
                                    // A question that came while this one stood.
                                    asker->askWaitingQuestion();
                                });
        });
}

// With an editor on the screen the question opens over it at once; otherwise it waits for one (see
// PlaudixProcessor::askWaitingQuestion).
void askToLocateSample(PlaudixProcessor& processor, const juce::String& storedPath)
{
    const juce::WeakReference<PlaudixProcessor> weakProcessor(&processor);
    auto ask = [weakProcessor, storedPath]
    {
        auto* owner = weakProcessor.get();
        if (owner == nullptr)
            return;
        // One question at a time waits: this one is about the latest sample, unless the question
        // on the screen already asks about it.
        const auto standing = owner->questionOnScreen.lock();
        owner->sampleAwaitingQuestion =
            standing != nullptr && *standing == storedPath ? juce::String() : storedPath;
        owner->askWaitingQuestion();
    };

    // The host may restore its state on a thread of its own; windows belong to the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        ask();
    else
        juce::MessageManager::callAsync(std::move(ask));
}
} // namespace

void PlaudixProcessor::askWaitingQuestion()
{
    if (sampleAwaitingQuestion.isEmpty())
        return;
    // One question on the screen at a time: the next is asked once the one there is answered.
    if (!questionOnScreen.expired())
        return;
    // An editor the host has not put on the screen yet is asked again by its window once it is.
    auto* editor = getActiveEditor();
    if (editor == nullptr || !tavir::DialogHost::isOnScreen(*editor))
        return;
    askNow(*this, std::exchange(sampleAwaitingQuestion, {}));
}

void PlaudixProcessor::withDialogs(const std::function<void(tavir::DialogHost&)>& fn)
{
    if (auto* editorDialogs = dynamic_cast<tavir::DialogHost::Provider*>(getActiveEditor()))
    {
        auto& dialogs = editorDialogs->getDialogHost();
        const tavir::DialogHost::ResultsKept keptOnceTheEditorCloses(dialogs);
        fn(dialogs);
        return;
    }
    // Over no window; whoever asks guards its own callbacks against a processor that has gone.
    fn(ownDialogs);
}

juce::XmlElement PlaudixProcessor::getPresetXML(const juce::File& relativeTo)
{
    // The state lock, not the export's: a save never waits for an export's render, and never finds a
    // restore half applied.
    const juce::ScopedLock state(stateLock);
    const juce::String samplePath = getCustomSamplePath();
    const juce::ScopedLock lock(getCallbackLock());

    juce::XmlElement element(presetTagName(globalSettings));
    for (auto* parameter : getParameters())
        if (parameter != nullptr)
            element.setAttribute(attributeKey(*parameter), static_cast<double>(parameter->getValue()));

    if (relativeTo.getFullPathName().isEmpty())
        element.setAttribute(kWaveFileKey, samplePath);
    else
        element.setAttribute(kWaveFileKey,
                             fileForPath(samplePath).getRelativePathFrom(relativeTo.getParentDirectory()));

    element.setAttribute(kTunedKey, tuned.load() ? 1 : 0);
    element.setAttribute(kVelocityKey, velocity.load() ? 1 : 0);
    element.setAttribute(kDynamicKey, dynamicCurve.load());
    element.setAttribute(kOneShotKey, oneShot.load() ? 1 : 0);
    element.setAttribute(kRoundRobinKey, roundRobin.load() ? 1 : 0);
    element.setAttribute(kLimiterKey, limiter.load() ? 1 : 0);
    element.setAttribute(kCompactViewKey, 0);
    element.setAttribute(kVersionKey, tavir::GlobalSettings::productVersion);
    return element;
}

void PlaudixProcessor::setPresetXML(juce::XmlElement* element, bool fromPresetFile)
{
    applyPresetElement(element, fromPresetFile, nullptr);
}

void PlaudixProcessor::applyPresetElement(const juce::XmlElement* element, bool fromPresetFile,
                                          const std::function<void()>& alongWithTheValues)
{
    juce::String sampleToLocate;
    {
        // Whole restores and preset steps one after the other, each until the host has heard the
        // last of it: a second one waits, and then replaces the first's state whole.
        const juce::ScopedLock oneAtATime(restoreLock);

        // Compared without hasTagName, which accepts a case-only difference but asserts on it.
        if (element == nullptr || !element->getTagName().equalsIgnoreCase(presetTagName(globalSettings)))
        {
            if (alongWithTheValues)
            {
                const juce::ScopedLock state(stateLock);
                alongWithTheValues();
            }
            return;
        }

        // The sample is found, read and decoded before any other lock is taken or the audio
        // suspended: the host goes on playing the old sounds meanwhile, and only their swap below
        // keeps the audio thread out.
        juce::String samplePath = element->getStringAttribute(kWaveFileKey, {});
        if (samplePath.isNotEmpty() && !fileForPath(samplePath).existsAsFile())
        {
            const juce::String moved = getCustomSamplesFolder() + "/" + fileNameOfStoredPath(samplePath);
            if (fileForPath(moved).existsAsFile())
                samplePath = moved;
            else
                sampleToLocate = samplePath;
        }
        CustomSampleLoad sample;
        if (samplePath.isNotEmpty())
            sample = readCustomSample(samplePath, false);

        std::vector<juce::AudioProcessorParameter*> applied;
        {
            // The export's lock before the suspension: a restore that meets an export waits for it
            // while the audio still plays. Under it and the state lock, no export, prepareToPlay,
            // save or other restore runs between the new sample and the new values; the suspension
            // keeps the audio thread out until all of it is in, so nothing here needs the callback
            // lock but the swap of the sounds.
            const juce::ScopedLock engine(sampleAndExportLock);
            const ScopedSuspension suspension(*this);
            const juce::ScopedLock state(stateLock);

            if (alongWithTheValues)
                alongWithTheValues();
            const juce::StringArray locked = getLockedParameters();

            // What the host's release clears, but claps that sound go on with the new settings.
            clearTails();
            setCustomSamplePath(samplePath);

            if (!useGlobalSettings.load())
            {
                setTuned(element->getBoolAttribute(kTunedKey, false));
                setVelocity(element->getBoolAttribute(kVelocityKey, false));
                setDynamicCurve(element->getIntAttribute(kDynamicKey, 0));
                setOneShot(element->getBoolAttribute(kOneShotKey, true));
                setRoundRobin(element->getBoolAttribute(kRoundRobinKey, true));
            }
            limiter = element->getBoolAttribute(kLimiterKey, false);

            if (samplePath.isNotEmpty())
                installCustomSample(std::move(sample));
            else
                clearCustomSample();

            for (auto* parameter : getParameters())
            {
                if (parameter == nullptr)
                    continue;

                const juce::String key = attributeKey(*parameter);
                if (fromPresetFile &&
                    (key == kBypassKey || locked.contains(parameter->getName(kParameterNameLength))))
                    continue;

                const float defaultValue = parameter->getDefaultValue();
                const double stored = element->getDoubleAttribute(key, defaultValue);
                // Checked in double, before the narrowing: past the largest float it would become
                // infinite.
                const bool usable =
                    !std::isnan(stored) && std::abs(stored) <= std::numeric_limits<float>::max();
                const float value = usable ? static_cast<float>(stored) : defaultValue;

                // The change callback drives the engine; the host hears of it below.
                parameter->setValue(value);
                applied.push_back(parameter);
            }
        }

        // What setValueNotifyingHost would have told, in the same order, with no lock of the
        // plug-in held but the restores' own: the host may call back in (save the state, read a
        // value) from its performEdit, and sees the new state whole. Each value is read as it is
        // told: a writer that has set it since (a host's automation point, a knob) told the host
        // already, and the host would send a value read earlier back as an edit that undoes it.
        for (auto* parameter : applied)
        {
            parameter->beginChangeGesture();
            parameter->sendValueChangedMessageToListeners(parameter->getValue());
            parameter->endChangeGesture();
        }
    }

    // Asked once the audio thread may run again: the box is not waited for.
    if (sampleToLocate.isNotEmpty())
        askToLocateSample(*this, sampleToLocate);
}

void PlaudixProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    const juce::XmlElement element = [this]
    {
        // The preset's name and locks with the values they came with.
        const juce::ScopedLock state(stateLock);
        juce::XmlElement withName = getPresetXML({});
        const juce::ScopedLock lock(presetStateLock);
        withName.setAttribute(kPresetNameKey, presetName);
        withName.setAttribute(kParameterLockKey, lockedParametersText);
        withName.setAttribute(kRandomLockKey, randomLockText);
        return withName;
    }();
    copyXmlToBinary(element, destination);
}

void PlaudixProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // JUCE's wrapping: a four-byte magic number, the text's length, then the text.
    constexpr int kWrappingHeaderBytes = 8;
    if (data == nullptr || sizeInBytes <= kWrappingHeaderBytes)
        return;

    // A block cut short is not a state: JUCE would parse whatever part of the element survived and
    // the missing values would silently become defaults.
    const auto statedTextBytes = juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    const auto availableTextBytes = static_cast<juce::uint32>(sizeInBytes - kWrappingHeaderBytes);
    if (statedTextBytes > availableTextBytes)
        return;

    const auto* text = static_cast<const char*>(data) + kWrappingHeaderBytes;
    if (!tavir::isSafeXmlText(text, statedTextBytes) || isNestedTooDeeply(text, availableTextBytes))
        return;

    const std::unique_ptr<juce::XmlElement> element = getXmlFromBinary(data, sizeInBytes);
    if (element == nullptr)
        return;

    // Another plug-in's state changes nothing, the preset name and the locks included.
    if (!element->getTagName().equalsIgnoreCase(presetTagName(globalSettings)))
        return;

    // The preset's name and the locks change together with the values, so that no save pairs them
    // with the state of before.
    applyPresetElement(element.get(), false,
                       [this, &element]
                       {
                           const juce::ScopedLock lock(presetStateLock);
                           presetName = element->getStringAttribute(kPresetNameKey, {});
                           lockedParametersText = element->getStringAttribute(kParameterLockKey, {});
                           lockedParameters.clear();
                           lockedParameters.addTokens(lockedParametersText, kLockSeparator, "");
                           lockedParametersVersion.fetch_add(1, std::memory_order_relaxed);
                       });
}

juce::Result PlaudixProcessor::savePresetToFile(const juce::File& file)
{
    const juce::XmlElement element = getPresetXML({});

    if (file.create().wasOk() && element.writeTo(file, {}) && file.existsAsFile() && file.getSize() >= 1 &&
        headContains(file, kSaveMarker))
        return juce::Result::ok();

    return juce::Result::fail(kSaveFailedMessage);
}

void PlaudixProcessor::loadPresetFromFile(const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> element;
    if (file.existsAsFile() && file.getSize() >= 1 && file.getSize() <= kMaxPresetFileBytes &&
        headContains(file, kLoadMarker))
        element = parsePresetText(file.loadFileAsString());

    // The file becomes the current preset whatever it holds, together with the values it brings.
    const juce::String name = file.getFullPathName();
    applyPresetElement(element.get(), true, [this, &name] { setPresetName(name); });
}

void PlaudixProcessor::loadInitPreset()
{
    const ScopedSuspension suspension(*this);

    const juce::File file(tavir::getPresetsFolder(globalSettings).getFullPathName() + kInitPresetFileName);
    if (!file.exists())
    {
        for (auto* parameter : getParameters())
            if (parameter != nullptr)
                parameter->setValueNotifyingHost(parameter->getDefaultValue());
    }
    else
    {
        loadPresetFromFile(file);
        for (auto* parameter : getParameters())
        {
            if (auto* floatParameter = dynamic_cast<tavir::TavirParameterFloat*>(parameter))
                floatParameter->setDefaultToCurrentValue();
            else if (auto* boolParameter = dynamic_cast<tavir::TavirParameterBool*>(parameter))
                boolParameter->setDefaultToCurrentValue();
        }
    }
}

void PlaudixProcessor::copyPresetToClipboard()
{
    juce::SystemClipboard::copyTextToClipboard(getPresetXML({}).toString());
}

void PlaudixProcessor::pastePresetFromClipboard()
{
    const std::unique_ptr<juce::XmlElement> element =
        parsePresetText(juce::SystemClipboard::getTextFromClipboard());
    setPresetXML(element.get(), false);
}
