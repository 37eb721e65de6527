#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

// The six large interface images, decoded once per process and shared by every plug-in instance,
// with the brightness and contrast the user chose. A reload that carries a completion decodes and
// adjusts them on the loader's own thread, so the message thread never waits for it.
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

    // Stores the adjustment and the completion (an empty one replaces a stored one). With a
    // completion the reload runs on the loader thread, unless one is running already; without one
    // it runs at once on the caller's thread. owner tags the completion for clearCompletion.
    void reload(float brightness, float contrast, std::function<void()> completion,
                const void* owner = nullptr);

    // Empties the stored completion if owner stored it, so that a closed window is not called.
    void clearCompletion(const void* owner);

    // Wraps a window's action for use as a completion: on the loader thread it runs under the
    // message-manager lock, and it is dropped when the loader is stopped while it waits for it.
    std::function<void()> lockedOnMessageThread(std::function<void()> action);

    // A consistent copy of the six images; the copies share pixel data and stay valid after a
    // reload replaces the held ones.
    Images getImages() const;

    // One reload.
    void run() override;

private:
    SharedData();

    static Images decodeImages();

    Images images;
    float brightness = 0.0f;
    float contrast = 0.0f;
    std::function<void()> completion;
    const void* completionOwner = nullptr;

    // Guards the images, which the loader thread replaces while windows copy them.
    mutable juce::CriticalSection imageLock;
    // Guards brightness, contrast and the completion, which the message thread sets while the
    // loader thread reads them.
    juce::CriticalSection settingsLock;
};
