#pragma once

#include "NotificationRecord.h"

#include "GlobalSettings.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <thread>

namespace tavir
{
// The news feed: tells the user when a newer version exists. Reads the cached reply at once when
// it is fresh, then fetches a new reply from the maker's server once on a thread of its own,
// caches it and reads it. The records and the update flag are guarded by a lock, because the feed
// thread rebuilds them while the message thread reads them.
//
// The fetch may outlive the feed. Cancelling a request ends its connect and reads but not a name
// lookup in progress: curl waits for its resolver, which waits for the system's, many seconds long
// where no DNS server answers. A host removing an instance must not wait for that. So the request,
// the records and everything else the fetch touches live in a state the feed shares with its
// thread, and a feed destroyed while the fetch still runs leaves it to end on its own, with the
// module and libcurl kept loaded for it.
class PluginNotifications
{
public:
    // Names inside the server's reply.
    static constexpr const char* feedRootTag = "PluginNotification";
    static constexpr const char* versionAttribute = "version";
    static constexpr const char* tagAttribute = "tag";
    static constexpr const char* updateMarker = "update";

    static constexpr double maxCacheAgeHours = 36.0;
    static constexpr int requestTimeoutMs = 20000;
    static constexpr int maxRedirects = 5;
    static constexpr size_t maxReplyBytes = 1 << 20;
    // How long destruction waits for a cancelled fetch before leaving it to end on its own.
    static constexpr int stopWaitMs = 300;

    // feedAddressForTests replaces the built-in base address of the feed service; the product id
    // and ".mvn" follow it. Leave it empty outside tests.
    explicit PluginNotifications(const juce::String& productIdToUse,
                                 const juce::String& feedAddressForTests = {});
    // Asks the fetch to stop and cancels its request, then waits for it at most stopWaitMs, or not
    // at all while a fetch left by an earlier feed is still running. A fetch that has not ended by
    // then ends later and writes no cache.
    ~PluginNotifications();

    void checkForUpdates();
    // The feed thread's body, run on the calling thread: one fetch, then the parse of the new cache.
    void run();
    void parseFeed();

    int getNumNotifications() const;
    // A copy taken under the lock, so the caller may keep it while the feed thread carries on.
    juce::Array<NotificationRecord> getNotifications() const;

    bool hasUpdate() const;
    void clearUpdateFlag();

    // Whether the fetch that checkForUpdates started is still running, and a bounded wait for its end.
    bool isThreadRunning() const;
    bool waitForThreadToExit(int timeoutMs) const;

    // The built-in base address of the feed service, decoded.
    static juce::String getDefaultFeedAddress();

private:
    struct Fetch;

    static bool isNewerVersion(const juce::String& candidate, const juce::String& current);
    juce::String getRequestAddress() const;
    juce::File getCacheFile() const;
    void startThread(const juce::File& cache);

    const juce::String productId;
    const juce::String feedAddressOverride;
    GlobalSettings settings;
    const std::shared_ptr<Fetch> fetch;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginNotifications)
};
} // namespace tavir
