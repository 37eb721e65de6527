#include "SharedData.h"

#include "BrightnessContrast.h"
#include "EmbeddedResources.h"
#include "GlobalSettings.h"

namespace
{
// Never owns the loader: it only lets a further instance find the live one.
struct LoaderCache
{
    juce::SpinLock lock;
    std::weak_ptr<SharedData> loader;
};

LoaderCache& loaderCache()
{
    static LoaderCache cache;
    return cache;
}

juce::String loaderThreadName()
{
    return juce::String(tavir::GlobalSettings::productDisplayName).removeCharacters(" ") + "GraphicUpdate";
}

juce::Image decode(const char* data, int sizeBytes)
{
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(sizeBytes));
}

// Long enough for a reload in progress to reach its next image and notice the stop.
constexpr int stopTimeoutMs = 30000;
} // namespace

std::shared_ptr<SharedData> SharedData::getShared()
{
    auto& cache = loaderCache();
    const juce::SpinLock::ScopedLockType lock(cache.lock);

    if (auto live = cache.loader.lock())
        return live;

    std::shared_ptr<SharedData> created(new SharedData());
    cache.loader = created;
    return created;
}

SharedData::SharedData() : juce::Thread(loaderThreadName()), images(decodeImages()) {}

SharedData::~SharedData()
{
    stopThread(stopTimeoutMs);
}

SharedData::Images SharedData::decodeImages()
{
    Images decoded;
    decoded.background = decode(EmbeddedResources::background_png, EmbeddedResources::background_pngSize);
    decoded.buttonOn = decode(EmbeddedResources::button_on_png, EmbeddedResources::button_on_pngSize);
    decoded.buttonOff = decode(EmbeddedResources::button_off_png, EmbeddedResources::button_off_pngSize);
    decoded.standardKnob =
        decode(EmbeddedResources::standard_knob_png, EmbeddedResources::standard_knob_pngSize);
    decoded.steppedKnob =
        decode(EmbeddedResources::stepped_knob_png, EmbeddedResources::stepped_knob_pngSize);
    decoded.slider = decode(EmbeddedResources::slider_png, EmbeddedResources::slider_pngSize);
    return decoded;
}

void SharedData::reload(float newBrightness, float newContrast, std::function<void()> newCompletion,
                        const void* owner)
{
    const bool runOnLoaderThread = newCompletion != nullptr;
    {
        const juce::ScopedLock lock(settingsLock);
        brightness = newBrightness;
        contrast = newContrast;
        completion = std::move(newCompletion);
        completionOwner = runOnLoaderThread ? owner : nullptr;
    }

    // A start while a reload runs does nothing; the running one reads the values stored above.
    if (runOnLoaderThread)
        startThread(juce::Thread::Priority::normal);
    else
        run();
}

void SharedData::clearCompletion(const void* owner)
{
    const juce::ScopedLock lock(settingsLock);
    if (owner != nullptr && owner == completionOwner)
    {
        completion = nullptr;
        completionOwner = nullptr;
    }
}

std::function<void()> SharedData::lockedOnMessageThread(std::function<void()> action)
{
    return [this, action = std::move(action)]
    {
        // Watching the loader lets a stop end the wait, so the destructor never waits on a
        // message thread that is itself waiting for the loader.
        const juce::MessageManagerLock messageLock(this);
        if (messageLock.lockWasGained())
            action();
    };
}

SharedData::Images SharedData::getImages() const
{
    const juce::ScopedLock lock(imageLock);
    return images;
}

void SharedData::run()
{
    auto reloaded = decodeImages();
    if (threadShouldExit())
        return;

    float adjustBrightness = 0.0f;
    float adjustContrast = 0.0f;
    {
        const juce::ScopedLock lock(settingsLock);
        adjustBrightness = brightness;
        adjustContrast = contrast;
    }

    if (adjustBrightness != 0.0f || adjustContrast != 0.0f)
    {
        for (auto* image : {&reloaded.background, &reloaded.buttonOn, &reloaded.buttonOff,
                            &reloaded.standardKnob, &reloaded.steppedKnob, &reloaded.slider})
        {
            if (threadShouldExit())
                return;
            *image = tavir::applyBrightnessContrast(*image, adjustBrightness, adjustContrast);
        }
    }

    {
        const juce::ScopedLock lock(imageLock);
        std::swap(images, reloaded);
    }

    // Called outside the lock through a copy, so a window clearing its completion never waits for
    // a call that has already begun.
    std::function<void()> finished;
    {
        const juce::ScopedLock lock(settingsLock);
        finished = completion;
    }
    if (finished)
        finished();
}
