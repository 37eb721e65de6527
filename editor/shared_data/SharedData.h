#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The six large interface images, decoded once per process and shared by every plug-in instance,
// with the brightness and contrast the user chose. A reload that carries a completion decodes and
// adjusts them on the loader's own thread, so the message thread never waits for it.
//
// Several windows (of one or several instances) may ask at once: each one that asked is called
// back exactly once, after the newest values it or anyone else asked for are in the images. A
// request made while a reload runs is served by one more run with the newest values, so no window
// is left waiting with its loading overlay up.
class SharedData : public juce::Thread
{
public:
    struct Images
    {
        juce::Image background;
        juce::Image buttonOn;
        juce::Image buttonOff;
        juce::Image standardKnob;
        juce::Image steppedKnob;
        juce::Image slider;
    };

    // The live loader of the process, created and decoded when there is none.
    static std::shared_ptr<SharedData> getShared();

    ~SharedData() override;

    SharedData(const SharedData&) = delete;
    SharedData& operator=(const SharedData&) = delete;

    // Makes brightness and contrast the newest adjustment. With a completion the reload runs on the
    // loader thread and the completion is called there once the images carry the newest
    // adjustment; a second request from the same owner before that replaces its first completion,
    // so every owner is called once. Without a completion the reload runs at once on the caller's
    // thread and leaves the completions that windows are waiting for in place. A request that
    // repeats the newest adjustment adds no decode of its own (its completion is still called, once
    // the images carry it), except that one without a completion still decodes when the images do
    // not carry it yet, so that they do when it returns.
    void reload(float brightness, float contrast, std::function<void()> completion,
                const void* owner = nullptr);

    // Drops owner's completion, whether it still waits for its reload or is being called and waits
    // for the message thread (see lockedOnMessageThread): a closing window is never called. Call it
    // on the message thread.
    void clearCompletion(const void* owner);

    // Wraps a window's action for use as a completion: on the loader thread it runs under the
    // message-manager lock, and it is dropped when the loader is stopped while it waits for the
    // lock, or when its owner has been cleared by the time the lock is gained.
    std::function<void()> lockedOnMessageThread(std::function<void()> action);

    // A consistent copy of the six images; the copies share pixel data and stay valid after a
    // reload replaces the held ones.
    Images getImages() const;

    // Called at the start of every reload, on the thread that runs it, with the adjustment it
    // applies. Lets tests count reloads and hold one while they make further requests.
    using ReloadObserver = std::function<void(float brightness, float contrast)>;
    void setReloadObserver(ReloadObserver observer);

    // Called at the start of every decode of the six images, on the thread that decodes, whether a
    // loader is being created or reloads. Lets tests see where and how often the images are decoded.
    using DecodeObserver = std::function<void()>;
    static void setDecodeObserver(DecodeObserver observer);

    // The loader thread: serves requests until the loader is stopped.
    void run() override;

private:
    SharedData();

    struct Adjustment
    {
        float brightness = 0.0f;
        float contrast = 0.0f;
        std::uint64_t generation = 0;
    };

    struct PendingCompletion
    {
        const void* owner = nullptr;
        std::function<void()> completion;
    };

    static Images decodeImages();

    // Decodes, adjusts and installs the images for one request; the images of an older request
    // never replace those of a newer one. False when the loader was stopped part-way.
    bool reloadFor(const Adjustment& adjustment);
    void deliverCompletions();
    bool currentDeliveryIsWanted();

    Images images;
    float brightness = 0.0f;
    float contrast = 0.0f;
    // Counts requests; appliedGeneration names the request whose adjustment the images carry.
    std::uint64_t requestedGeneration = 0;
    std::uint64_t appliedGeneration = 0;
    std::vector<PendingCompletion> pending;
    std::vector<PendingCompletion> delivering;
    const void* deliveringOwner = nullptr;
    bool deliveryCancelled = false;
    ReloadObserver reloadObserver;

    // Guards everything above; never held while decoding or while a completion runs.
    mutable juce::CriticalSection stateLock;
};
