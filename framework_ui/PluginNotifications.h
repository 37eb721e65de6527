#pragma once

#include "NotificationRecord.h"

#include "GlobalSettings.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace tavir
{
// The news feed: tells the user when a newer version exists. Reads the cached reply at once when
// it is fresh, then fetches a new reply from the maker's server once on a thread of its own,
// caches it and reads it. The records and the update flag are guarded by a lock, because the feed
// thread rebuilds them while the message thread reads them.
class PluginNotifications : public juce::Thread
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

    // feedAddressForTests replaces the built-in base address of the feed service; the product id
    // and ".mvn" follow it. Leave it empty outside tests.
    explicit PluginNotifications(const juce::String& productIdToUse,
                                 const juce::String& feedAddressForTests = {});
    // Cancels a request in progress, then waits for the thread without a time limit.
    ~PluginNotifications() override;

    void checkForUpdates();
    void run() override;
    void parseFeed();

    int getNumNotifications() const;
    // A copy taken under the lock, so the caller may keep it while the feed thread carries on.
    juce::Array<NotificationRecord> getNotifications() const;

    bool hasUpdate() const;
    void clearUpdateFlag();

    // The built-in base address of the feed service, decoded.
    static juce::String getDefaultFeedAddress();

private:
    static bool isNewerVersion(const juce::String& candidate, const juce::String& current);
    juce::String getRequestAddress() const;
    // The request as the thread's own, where the thread is not asked to exit yet; else null.
    juce::WebInputStream* openRequest();
    void closeRequest();
    void cancelRequest();

    const juce::String productId;
    const juce::String feedAddressOverride;
    int updateFlag = 0;
    GlobalSettings settings;
    juce::Array<NotificationRecord> records;
    mutable juce::CriticalSection recordsLock;
    // The request in progress. Its connect and reads wait for the server up to the timeout (which
    // curl also takes as its low-speed limit) and see no exit flag: stopping cancels it instead.
    std::unique_ptr<juce::WebInputStream> request;
    juce::CriticalSection requestLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginNotifications)
};
} // namespace tavir
