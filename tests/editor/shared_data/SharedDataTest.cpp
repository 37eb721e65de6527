#include "SharedData.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's own message pump; the public ones need modal loops, which this build switches off.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int waitTimeoutMs = 20000;

// Runs the message loop on this (the message) thread until done() or the timeout.
template <typename Predicate> bool pumpMessagesUntil(Predicate done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + waitTimeoutMs;
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

using ImageMember = juce::Image SharedData::Images::*;

struct ImageCase
{
    const char* name;
    ImageMember member;
    int width;
    int height;
};

constexpr std::array<ImageCase, 6> imageCases{{
    {"background", &SharedData::Images::background, 1240, 970},
    {"buttonOn", &SharedData::Images::buttonOn, 141, 179},
    {"buttonOff", &SharedData::Images::buttonOff, 141, 179},
    {"standardKnob", &SharedData::Images::standardKnob, 160, 129 * 160},
    {"steppedKnob", &SharedData::Images::steppedKnob, 160, 7 * 160},
    {"slider", &SharedData::Images::slider, 151, 4 * 381},
}};

// Brightness b raises every colour channel by b * 128 (0.3 gives 38.4), clamped at 255.
constexpr float testBrightness = 0.3f;
constexpr int brightnessStep = 38;

// Checks opaque pixels on a coarse grid: each colour channel of adjusted is the original's raised
// by raise and clamped at 255, within one step of rounding; alpha is unchanged everywhere.
::testing::AssertionResult channelsRaisedBy(const juce::Image& original, const juce::Image& adjusted,
                                            int raise)
{
    if (original.getBounds() != adjusted.getBounds())
        return ::testing::AssertionFailure() << "sizes differ";

    constexpr int gridStep = 23;
    int opaquePixels = 0;
    for (int y = 0; y < original.getHeight(); y += gridStep)
    {
        for (int x = 0; x < original.getWidth(); x += gridStep)
        {
            const auto before = original.getPixelAt(x, y);
            const auto after = adjusted.getPixelAt(x, y);
            if (after.getAlpha() != before.getAlpha())
                return ::testing::AssertionFailure() << "alpha changed at " << x << "," << y;
            if (before.getAlpha() != 255)
                continue;
            ++opaquePixels;

            const std::array<std::pair<int, int>, 3> channels{{{before.getRed(), after.getRed()},
                                                               {before.getGreen(), after.getGreen()},
                                                               {before.getBlue(), after.getBlue()}}};
            for (const auto& [from, to] : channels)
            {
                const int expected = std::min(255, from + raise);
                if (std::abs(to - expected) > 1)
                    return ::testing::AssertionFailure() << "channel " << from << " became " << to << " at "
                                                         << x << "," << y << ", expected " << expected;
            }
        }
    }
    if (opaquePixels == 0)
        return ::testing::AssertionFailure() << "no opaque pixel to compare";
    return ::testing::AssertionSuccess();
}

TEST(SharedDataTest, InstancesShareOneLoaderWhichTheLastReleaseDeletes)
{
    auto first = SharedData::getShared();
    auto second = SharedData::getShared();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), second.get());

    std::weak_ptr<SharedData> watch = first;
    first.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(second->getImages().background.isValid());

    second.reset();
    EXPECT_TRUE(watch.expired());

    auto third = SharedData::getShared();
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->getImages().background.isValid());
}

TEST(SharedDataTest, ConcurrentInstancesFindOneLoader)
{
    constexpr int numThreads = 4;
    std::vector<std::shared_ptr<SharedData>> found(numThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back([&found, i] { found[static_cast<size_t>(i)] = SharedData::getShared(); });
    for (auto& thread : threads)
        thread.join();

    for (const auto& loader : found)
        EXPECT_EQ(loader.get(), found.front().get());
}

TEST(SharedDataTest, AFirstLoaderIsDecodedOutsideTheLockThatFindsIt)
{
    // While the first loader of the process decodes, another thread asks for the loader: it must
    // get through without waiting for that decode (it decodes one of its own), and both threads
    // end up with the one loader that was published first.
    std::atomic<int> decodes{0};
    std::shared_ptr<SharedData> other;
    std::thread otherThread;
    juce::WaitableEvent otherReturned;
    bool otherReturnedDuringFirstDecode = false;
    SharedData::setDecodeObserver(
        [&]
        {
            if (decodes++ != 0)
                return;
            otherThread = std::thread(
                [&]
                {
                    other = SharedData::getShared();
                    otherReturned.signal();
                });
            otherReturnedDuringFirstDecode = otherReturned.wait(waitTimeoutMs);
        });

    auto first = SharedData::getShared();
    otherThread.join();
    SharedData::setDecodeObserver({});

    EXPECT_TRUE(otherReturnedDuringFirstDecode);
    EXPECT_EQ(decodes.load(), 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), other.get());
    EXPECT_EQ(SharedData::getShared().get(), first.get());
}

TEST(SharedDataTest, DecodesTheSixImagesAtTheirListedPixelSizes)
{
    const auto images = SharedData::getShared()->getImages();
    for (const auto& c : imageCases)
    {
        const auto& image = images.*(c.member);
        ASSERT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(image.getWidth(), c.width) << c.name;
        EXPECT_EQ(image.getHeight(), c.height) << c.name;
    }
}

TEST(SharedDataTest, ReloadAdjustsAllSixImagesAndZeroRestoresTheDecodedOnes)
{
    auto loader = SharedData::getShared();
    const auto decoded = loader->getImages();

    loader->reload(testBrightness, 0.0f, {});
    const auto adjusted = loader->getImages();
    for (const auto& c : imageCases)
        EXPECT_TRUE(channelsRaisedBy(decoded.*(c.member), adjusted.*(c.member), brightnessStep)) << c.name;

    // A reload decodes afresh, so adjustments never accumulate.
    loader->reload(0.0f, 0.0f, {});
    const auto restored = loader->getImages();
    for (const auto& c : imageCases)
        EXPECT_TRUE(channelsRaisedBy(decoded.*(c.member), restored.*(c.member), 0)) << c.name;

    // Copies taken before a reload keep their own pixels.
    EXPECT_TRUE(channelsRaisedBy(decoded.background, adjusted.background, brightnessStep));
}

TEST(SharedDataTest, AReloadForTheAdjustmentTheImagesCarryDecodesNothingAndStillCallsItsWindow)
{
    auto loader = SharedData::getShared();
    std::atomic<int> reloads{0};
    loader->setReloadObserver([&](float, float) { ++reloads; });

    // Freshly decoded images carry no adjustment.
    loader->reload(0.0f, 0.0f, {});
    EXPECT_EQ(reloads.load(), 0);

    // The first instance with a stored brightness adjusts the images; the next ones built with the
    // same setting find them adjusted.
    loader->reload(testBrightness, 0.0f, {});
    EXPECT_EQ(reloads.load(), 1);
    const auto adjusted = loader->getImages();
    loader->reload(testBrightness, 0.0f, {});
    EXPECT_EQ(reloads.load(), 1);
    EXPECT_TRUE(loader->getImages().standardKnob == adjusted.standardKnob);

    // A window asking for the same adjustment waits for its completion: it comes, once.
    const int window = 0;
    std::atomic<int> calls{0};
    juce::WaitableEvent called;
    loader->reload(
        testBrightness, 0.0f,
        [&]
        {
            ++calls;
            called.signal();
        },
        &window);
    ASSERT_TRUE(called.wait(waitTimeoutMs));
    juce::Thread::sleep(50); // a late extra call would show up here
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(reloads.load(), 1);
    loader->setReloadObserver({});
}

TEST(SharedDataTest, ReloadWithCompletionRunsOnTheLoaderThreadAndCallsIt)
{
    auto loader = SharedData::getShared();
    const auto decoded = loader->getImages();

    juce::WaitableEvent finished;
    std::atomic<juce::Thread*> completionThread{nullptr};
    loader->reload(testBrightness, 0.0f,
                   [&]
                   {
                       completionThread = juce::Thread::getCurrentThread();
                       finished.signal();
                   });

    ASSERT_TRUE(finished.wait(waitTimeoutMs));
    EXPECT_EQ(completionThread.load(), loader.get());
    EXPECT_EQ(loader->getThreadName(), "PlaudixGraphicUpdate");
    EXPECT_TRUE(channelsRaisedBy(decoded.slider, loader->getImages().slider, brightnessStep));
}

TEST(SharedDataTest, LockedCompletionReachesTheMessageThreadWithTheNewImages)
{
    auto loader = SharedData::getShared();

    std::atomic<bool> ran{false};
    std::atomic<bool> messageThreadLocked{false};
    std::atomic<int> steppedKnobHeight{0};
    loader->reload(testBrightness, 0.0f,
                   loader->lockedOnMessageThread(
                       [&]
                       {
                           messageThreadLocked = juce::MessageManager::existsAndIsLockedByCurrentThread();
                           steppedKnobHeight = loader->getImages().steppedKnob.getHeight();
                           ran = true;
                       }));

    ASSERT_TRUE(pumpMessagesUntil([&] { return ran.load(); }));
    EXPECT_TRUE(messageThreadLocked.load());
    EXPECT_EQ(steppedKnobHeight.load(), 7 * 160);
}

TEST(SharedDataTest, StoppingTheLoaderAbandonsACompletionWaitingForTheMessageThread)
{
    auto loader = SharedData::getShared();

    // This thread is the message thread and does not pump, so the lock can never be gained.
    std::atomic<bool> actionRan{false};
    juce::WaitableEvent reachedCompletion;
    auto locked = loader->lockedOnMessageThread([&] { actionRan = true; });
    loader->reload(0.0f, 0.0f,
                   [&reachedCompletion, locked]
                   {
                       reachedCompletion.signal();
                       locked();
                   });

    ASSERT_TRUE(reachedCompletion.wait(waitTimeoutMs));
    EXPECT_TRUE(loader->stopThread(waitTimeoutMs));
    EXPECT_FALSE(actionRan.load());

    // Let the abandoned lock request drain; it must not run the action either.
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
    EXPECT_FALSE(actionRan.load());
}

// Holds the loader's first reload at its start until released, and records the adjustment of
// every reload the loader thread runs.
class HeldReloads
{
public:
    explicit HeldReloads(SharedData& loaderToWatch) : loader(loaderToWatch)
    {
        loader.setReloadObserver(
            [this](float brightness, float contrast)
            {
                {
                    const juce::ScopedLock lock(recordLock);
                    adjustments.push_back({brightness, contrast});
                }
                // Claimed before the start is signalled, so that a reload the test makes on its own
                // thread once the first has started is never the one held.
                const bool hold = holdFirst.exchange(false);
                started.signal();
                if (hold)
                    release.wait(waitTimeoutMs);
            });
    }

    ~HeldReloads()
    {
        release.signal();
        loader.setReloadObserver({});
    }

    bool waitForFirstStart() { return started.wait(waitTimeoutMs); }
    void releaseFirst() { release.signal(); }

    std::vector<std::pair<float, float>> runs() const
    {
        const juce::ScopedLock lock(recordLock);
        return adjustments;
    }

private:
    SharedData& loader;
    std::atomic<bool> holdFirst{true};
    juce::WaitableEvent started;
    juce::WaitableEvent release;
    juce::CriticalSection recordLock;
    std::vector<std::pair<float, float>> adjustments;
};

TEST(SharedDataTest, RequestsDuringARunAreServedByOneMoreRunAndEveryWindowIsCalledOnce)
{
    auto loader = SharedData::getShared();
    HeldReloads reloads(*loader);
    const int windowA = 0;
    const int windowB = 0;

    std::atomic<int> callsA{0};
    std::atomic<int> firstCallsA{0};
    std::atomic<int> callsB{0};
    std::atomic<float> brightnessSeenByB{-1.0f};
    loader->reload(
        0.1f, 0.0f, [&] { ++firstCallsA; }, &windowA);
    ASSERT_TRUE(reloads.waitForFirstStart());

    // While the first run is held: A asks again (its newer completion replaces its first one),
    // then B asks twice with newer values still.
    loader->reload(
        0.2f, 0.0f, [&] { ++callsA; }, &windowA);
    loader->reload(
        0.25f, 0.05f, [&] { ++callsB; }, &windowB);
    loader->reload(
        testBrightness, 0.0f,
        [&]
        {
            brightnessSeenByB = testBrightness;
            ++callsB;
        },
        &windowB);
    reloads.releaseFirst();

    ASSERT_TRUE(pumpMessagesUntil([&] { return callsA.load() + callsB.load() == 2; }));
    // A late extra call would show up here.
    juce::Thread::sleep(50);

    EXPECT_EQ(firstCallsA.load(), 0);
    EXPECT_EQ(callsA.load(), 1);
    EXPECT_EQ(callsB.load(), 1);
    EXPECT_EQ(brightnessSeenByB.load(), testBrightness);
    const std::vector<std::pair<float, float>> expectedRuns{{0.1f, 0.0f}, {testBrightness, 0.0f}};
    EXPECT_EQ(reloads.runs(), expectedRuns);
}

TEST(SharedDataTest, AReloadForTheAdjustmentTheImagesCarryStillWinsOverANewerRequestInFlight)
{
    auto loader = SharedData::getShared();
    const auto decoded = loader->getImages();
    loader->reload(testBrightness, 0.0f, {});
    HeldReloads reloads(*loader);
    const int window = 0;

    // A window asks for another adjustment; while that reload runs, an instance is built with the
    // adjustment the images still carry. It is the newest request, so the images must end with it.
    juce::WaitableEvent called;
    loader->reload(
        0.1f, 0.0f, [&] { called.signal(); }, &window);
    ASSERT_TRUE(reloads.waitForFirstStart());
    loader->reload(testBrightness, 0.0f, {});
    reloads.releaseFirst();

    ASSERT_TRUE(called.wait(waitTimeoutMs));
    EXPECT_TRUE(channelsRaisedBy(decoded.buttonOff, loader->getImages().buttonOff, brightnessStep));
    const std::vector<std::pair<float, float>> expectedRuns{{0.1f, 0.0f}, {testBrightness, 0.0f}};
    EXPECT_EQ(reloads.runs(), expectedRuns);
}

TEST(SharedDataTest, AnInstanceBuiltWhileAWindowsReloadRunsFindsTheImagesAdjustedWhenItIsBuilt)
{
    auto loader = SharedData::getShared();
    const auto decoded = loader->getImages();
    HeldReloads reloads(*loader);
    const int window = 0;

    // The window's reload to the same adjustment has not put it in yet, so the instance's own
    // reload must: a window of that instance may open before the window's reload ends.
    juce::WaitableEvent called;
    loader->reload(
        testBrightness, 0.0f, [&] { called.signal(); }, &window);
    ASSERT_TRUE(reloads.waitForFirstStart());
    loader->reload(testBrightness, 0.0f, {});
    EXPECT_TRUE(channelsRaisedBy(decoded.buttonOn, loader->getImages().buttonOn, brightnessStep));

    reloads.releaseFirst();
    ASSERT_TRUE(called.wait(waitTimeoutMs));
}

TEST(SharedDataTest, WindowsCalledBackCarryTheNewestImages)
{
    auto loader = SharedData::getShared();
    loader->reload(0.0f, 0.0f, {});
    const auto decoded = loader->getImages();
    HeldReloads reloads(*loader);
    const int windowA = 0;
    const int windowB = 0;

    std::atomic<int> calls{0};
    std::vector<juce::Image> seen(2);
    loader->reload(
        -0.2f, 0.0f,
        [&]
        {
            seen[0] = loader->getImages().buttonOn;
            ++calls;
        },
        &windowA);
    ASSERT_TRUE(reloads.waitForFirstStart());
    loader->reload(
        testBrightness, 0.0f,
        [&]
        {
            seen[1] = loader->getImages().buttonOn;
            ++calls;
        },
        &windowB);
    reloads.releaseFirst();

    ASSERT_TRUE(pumpMessagesUntil([&] { return calls.load() == 2; }));
    for (const auto& image : seen)
        EXPECT_TRUE(channelsRaisedBy(decoded.buttonOn, image, brightnessStep));
}

TEST(SharedDataTest, AClearedWindowIsNeverCalled)
{
    auto loader = SharedData::getShared();
    const int closedWindow = 0;
    const int openWindow = 0;

    // Cleared while its reload runs.
    {
        HeldReloads reloads(*loader);
        std::atomic<bool> closedCalled{false};
        std::atomic<bool> openCalled{false};
        loader->reload(
            0.1f, 0.0f, [&] { closedCalled = true; }, &closedWindow);
        ASSERT_TRUE(reloads.waitForFirstStart());
        loader->reload(
            0.1f, 0.0f, [&] { openCalled = true; }, &openWindow);
        loader->clearCompletion(&closedWindow);
        reloads.releaseFirst();

        ASSERT_TRUE(pumpMessagesUntil([&] { return openCalled.load(); }));
        juce::Thread::sleep(50);
        EXPECT_FALSE(closedCalled.load());
    }

    // Cleared while its completion waits for the message thread: this thread is the message
    // thread and clears before it lets the completion in.
    std::atomic<bool> actionRan{false};
    juce::WaitableEvent reachedCompletion;
    auto locked = loader->lockedOnMessageThread([&] { actionRan = true; });
    loader->reload(
        0.0f, 0.0f,
        [&reachedCompletion, locked]
        {
            reachedCompletion.signal();
            locked();
        },
        &closedWindow);
    ASSERT_TRUE(reachedCompletion.wait(waitTimeoutMs));
    loader->clearCompletion(&closedWindow);

    // A later request is still served, so the loader is not stuck behind the dropped completion.
    std::atomic<bool> laterCalled{false};
    loader->reload(0.0f, 0.0f, loader->lockedOnMessageThread([&] { laterCalled = true; }), &openWindow);
    ASSERT_TRUE(pumpMessagesUntil([&] { return laterCalled.load(); }));
    EXPECT_FALSE(actionRan.load());
}
} // namespace
