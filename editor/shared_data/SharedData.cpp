#include "SharedData.h"

#include "BrightnessContrast.h"
#include "EmbeddedResources.h"
#include "GlobalSettings.h"

#include <algorithm>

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

struct DecodeHook
{
    juce::CriticalSection lock;
    SharedData::DecodeObserver observer;
};

DecodeHook& decodeHook()
{
    static DecodeHook hook;
    return hook;
}

// Long enough for a reload in progress to reach its next image and notice the stop.
constexpr int stopTimeoutMs = 30000;
} // namespace

std::shared_ptr<SharedData> SharedData::getShared()
{
    auto& cache = loaderCache();
    {
        const juce::SpinLock::ScopedLockType lock(cache.lock);
        if (auto live = cache.loader.lock())
            return live;
    }

    // Decoded outside the lock: an instance built on another thread meanwhile would otherwise spin
    // for the whole decode. When two decode at once, the first to publish is the one both keep.
    std::shared_ptr<SharedData> created(new SharedData());
    std::shared_ptr<SharedData> published;
    {
        const juce::SpinLock::ScopedLockType lock(cache.lock);
        published = cache.loader.lock();
        if (published == nullptr)
        {
            cache.loader = created;
            published = created;
        }
    }
    // A loader that lost the race is deleted here, after the lock.
    return published;
}

SharedData::SharedData() : juce::Thread(loaderThreadName()), images(decodeImages()) {}

void SharedData::setDecodeObserver(DecodeObserver observer)
{
    auto& hook = decodeHook();
    const juce::ScopedLock lock(hook.lock);
    hook.observer = std::move(observer);
}

SharedData::~SharedData()
{
    stopThread(stopTimeoutMs);
}

SharedData::Images SharedData::decodeImages()
{
    DecodeObserver observer;
    {
        auto& hook = decodeHook();
        const juce::ScopedLock lock(hook.lock);
        observer = hook.observer;
    }
    if (observer)
        observer();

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
    const bool onLoaderThread = newCompletion != nullptr;
    Adjustment adjustment;
    {
        const juce::ScopedLock lock(stateLock);
        // Every instance asks for the stored adjustment as it is built; once the images carry it,
        // or a reload on its way will put it in, decoding again would only repeat that work.
        const bool newestAlready = newBrightness == brightness && newContrast == contrast;
        const bool inPlace = newestAlready && requestedGeneration == appliedGeneration;
        if (!onLoaderThread && inPlace)
            return;

        if (!newestAlready || !onLoaderThread)
        {
            brightness = newBrightness;
            contrast = newContrast;
            ++requestedGeneration;
        }
        adjustment = {newBrightness, newContrast, requestedGeneration};

        if (onLoaderThread)
        {
            // An owner waits for one completion: its newest. One taken for an older run and not yet
            // called is dropped too, since this request has newer values.
            const auto sameOwner = [owner](const PendingCompletion& entry)
            { return owner != nullptr && entry.owner == owner; };
            pending.erase(std::remove_if(pending.begin(), pending.end(), sameOwner), pending.end());
            delivering.erase(std::remove_if(delivering.begin(), delivering.end(), sameOwner),
                             delivering.end());
            pending.push_back({owner, std::move(newCompletion)});
        }
    }

    if (onLoaderThread)
    {
        // The thread, once started, waits for requests until the loader is stopped; a request can
        // therefore never fall between a run that ends and a start that finds the thread busy.
        startThread(juce::Thread::Priority::normal);
        notify();
    }
    else
    {
        reloadFor(adjustment);
    }
}

void SharedData::clearCompletion(const void* owner)
{
    if (owner == nullptr)
        return;

    const juce::ScopedLock lock(stateLock);
    const auto sameOwner = [owner](const PendingCompletion& entry) { return entry.owner == owner; };
    pending.erase(std::remove_if(pending.begin(), pending.end(), sameOwner), pending.end());
    delivering.erase(std::remove_if(delivering.begin(), delivering.end(), sameOwner), delivering.end());
    if (deliveringOwner == owner)
        deliveryCancelled = true;
}

std::function<void()> SharedData::lockedOnMessageThread(std::function<void()> action)
{
    return [this, action = std::move(action)]
    {
        // Watching the loader lets a stop end the wait, so the destructor never waits on a
        // message thread that is itself waiting for the loader.
        const juce::MessageManagerLock messageLock(this);
        // The window may have closed while this waited: clearCompletion runs on the message thread,
        // so with the lock held it has either run already or cannot run until the action is done.
        if (messageLock.lockWasGained() && currentDeliveryIsWanted())
            action();
    };
}

bool SharedData::currentDeliveryIsWanted()
{
    const juce::ScopedLock lock(stateLock);
    return juce::Thread::getCurrentThread() != this || !deliveryCancelled;
}

SharedData::Images SharedData::getImages() const
{
    const juce::ScopedLock lock(stateLock);
    return images;
}

void SharedData::setReloadObserver(ReloadObserver observer)
{
    const juce::ScopedLock lock(stateLock);
    reloadObserver = std::move(observer);
}

void SharedData::run()
{
    while (!threadShouldExit())
    {
        Adjustment newest;
        bool reloadNeeded = false;
        bool anyoneWaiting = false;
        {
            const juce::ScopedLock lock(stateLock);
            newest = {brightness, contrast, requestedGeneration};
            reloadNeeded = requestedGeneration != appliedGeneration;
            anyoneWaiting = !pending.empty();
        }

        if (!reloadNeeded && !anyoneWaiting)
        {
            wait(-1);
            continue;
        }

        if (reloadNeeded && !reloadFor(newest))
            return;

        {
            const juce::ScopedLock lock(stateLock);
            // Asked for again while this run decoded: the waiting windows are called only after
            // one more run has put the newest values in.
            if (requestedGeneration != appliedGeneration)
                continue;
            delivering = std::move(pending);
            pending.clear();
        }
        deliverCompletions();
    }
}

bool SharedData::reloadFor(const Adjustment& adjustment)
{
    ReloadObserver observer;
    {
        const juce::ScopedLock lock(stateLock);
        observer = reloadObserver;
    }
    if (observer)
        observer(adjustment.brightness, adjustment.contrast);

    auto reloaded = decodeImages();
    if (threadShouldExit())
        return false;

    if (adjustment.brightness != 0.0f || adjustment.contrast != 0.0f)
    {
        for (auto* image : {&reloaded.background, &reloaded.buttonOn, &reloaded.buttonOff,
                            &reloaded.standardKnob, &reloaded.steppedKnob, &reloaded.slider})
        {
            if (threadShouldExit())
                return false;
            *image = tavir::applyBrightnessContrast(*image, adjustment.brightness, adjustment.contrast);
        }
    }

    // A reload on the caller's thread and one on the loader thread may overlap; the later request
    // wins whichever finishes last.
    const juce::ScopedLock lock(stateLock);
    if (adjustment.generation >= appliedGeneration)
    {
        std::swap(images, reloaded);
        appliedGeneration = adjustment.generation;
    }
    return true;
}

void SharedData::deliverCompletions()
{
    while (!threadShouldExit())
    {
        // Called outside the lock, so a window clearing its completion never waits for a call that
        // has already begun.
        std::function<void()> completion;
        {
            const juce::ScopedLock lock(stateLock);
            if (delivering.empty())
                break;
            deliveringOwner = delivering.front().owner;
            deliveryCancelled = false;
            completion = std::move(delivering.front().completion);
            delivering.erase(delivering.begin());
        }
        completion();
    }

    const juce::ScopedLock lock(stateLock);
    delivering.clear();
    deliveringOwner = nullptr;
}
