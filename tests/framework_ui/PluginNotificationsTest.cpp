/*
 * Tests the notification feed with a temporary data folder and a loopback HTTP server. Each test
 * writes the cache file directly, choosing its age. It then either calls parseFeed to read that
 * cache at once, or calls checkForUpdates to start the background fetch and waits for its thread
 * through finish. Afterwards it checks the records, the update flag, the cache contents and the
 * server's requests. The destruction tests look in /proc to see that the feed's named thread goes
 * away while a request hangs or a name lookup stalls.
 */
#include "LoopbackHttpServer.h"
#include "ScopedEnvironmentVariable.h"

#include "DataFolders.h"
#include "GlobalSettings.h"
#include "PluginNotifications.h"
#include "SettingsKeys.h"
#include "SlowNameLookup.h"
#include "TempDataFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <iostream>

namespace
{
using plaudix::test::LoopbackHttpServer;
using tavir::PluginNotifications;

// Forms the requested file name: the fetch posts to the feed address plus this id and ".mvn", as
// the request line checked below shows.
constexpr const char* productId = "plaudix-test";
// Name the feed's worker thread carries in /proc, used to see whether the request is still alive
// after the feed is gone.
constexpr const char* feedThreadName = "MorvantilePN";
// Upper bound in milliseconds for the feed's thread to exit and for a stalled lookup to start.
constexpr int threadWaitMs = 20000;

// Threads of this process that carry the name, as the system lists them.
int countThreadsNamed(const juce::String& name)
{
    int count = 0;
    // Each directory under /proc/self/task is one thread of this process; its comm file holds the
    // name with a trailing newline, which trim removes before comparing.
    for (const auto& task : juce::RangedDirectoryIterator(juce::File("/proc/self/task"), false, "*",
                                                          juce::File::findDirectories))
        if (task.getFile().getChildFile("comm").loadFileAsString().trim() == name)
            ++count;
    return count;
}

// Builds a minimal reply with one PluginNotification element carrying only version and tag; the
// default "news" tag never raises the update flag in the cases below.
juce::String feedReply(const juce::String& version, const juce::String& tag = "news")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PluginNotification version=\"" + version +
           "\" tag=\"" + tag + "\"/>\n";
}

class PluginNotificationsTest : public ::testing::Test
{
protected:
    // Path of the feed's cache, found through the fixture's own settings.
    juce::File cacheFile() const { return juce::File(tavir::getNotificationCacheFile(settings)); }

    void writeCache(const juce::String& text, double ageHours = 0.0)
    {
        ASSERT_TRUE(cacheFile().replaceWithText(text));
        // Backdating the modification time sets the cache's age, which decides freshness: the
        // tests below treat 35 hours as fresh and 37 as stale.
        const auto modified = juce::Time::getCurrentTime() - juce::RelativeTime::hours(ageHours);
        ASSERT_TRUE(cacheFile().setLastModificationTime(modified));
    }

    // Waits for the background fetch to end, failing if it outlives threadWaitMs, so later checks
    // see the final records and cache.
    static void finish(PluginNotifications& feed) { ASSERT_TRUE(feed.waitForThreadToExit(threadWaitMs)); }

    // Members are built in declaration order, so the data folder and the proxy variable exist
    // before settings is constructed.
    plaudix::test::TempDataFolder data;
    // Keeps curl away from any proxy the environment names, so requests reach the loopback server.
    plaudix::test::ScopedEnvironmentVariable noProxy{"no_proxy", "127.0.0.1,localhost"};
    tavir::GlobalSettings settings;
};

TEST_F(PluginNotificationsTest, OnlyAVersionAbove153GivesARecord)
{
    struct Case
    {
        const char* version;
        bool newer;
    };
    const Case cases[] = {{"1.5.3", false},  {"1.5.4", true},    {"1.6", true},    {"2", true},
                          {"1.5.3.1", true}, {"1.5", false},     {"1.4.9", false}, {"0.9.9", false},
                          {"1.10", true},    {"1.5.3.0", false}, {"", false},      {"x.y", false}};

    // An address nobody listens on: parseFeed only reads the cache and starts no fetch.
    PluginNotifications feed(productId, LoopbackHttpServer::getUnusedAddress());

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        writeCache(feedReply(c.version));
        // Each parse replaces the records, so the count reflects only the latest cache.
        feed.parseFeed();
        EXPECT_EQ(feed.getNumNotifications(), c.newer ? 1 : 0);
    }
}

TEST_F(PluginNotificationsTest, NewerVersionGivesTheUpdateRecordAndAMarkedTagRaisesTheFlag)
{
    PluginNotifications feed(productId, LoopbackHttpServer::getUnusedAddress());

    writeCache(feedReply("1.6", "news"));
    feed.parseFeed();
    ASSERT_EQ(feed.getNumNotifications(), 1);
    const auto record = feed.getNotifications().getFirst();
    EXPECT_EQ(record.title, "New Version Available: v.1.6");
    EXPECT_EQ(record.message, "Log in to your account to download the new version.");
    EXPECT_TRUE(record.link.startsWith("https://"));
    EXPECT_TRUE(record.link.endsWith("/account/?source=pni"));
    EXPECT_EQ(record.tag, "news");
    // A newer version with the "news" tag gives the record but leaves the flag clear.
    EXPECT_FALSE(feed.hasUpdate());

    struct Case
    {
        const char* version;
        const char* tag;
        bool raises;
    };
    // The flag needs a newer version and a tag containing lower-case "update": upper case or an
    // older version leaves it clear, and "major-update-now" shows a substring is enough.
    const Case cases[] = {{"1.6", "UPDATE", false},
                          {"1.5.3", "update", false},
                          {"1.6", "update", true},
                          {"1.7", "major-update-now", true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.version) + " " + c.tag);
        // Cleared before each case so a flag raised by one case cannot carry into the next.
        feed.clearUpdateFlag();
        writeCache(feedReply(c.version, c.tag));
        feed.parseFeed();
        EXPECT_EQ(feed.hasUpdate(), c.raises);
    }

    // Only the bell clears the flag; a later read without news leaves it set.
    writeCache(feedReply("1.5.3", "update"));
    feed.parseFeed();
    EXPECT_TRUE(feed.hasUpdate());
    EXPECT_EQ(feed.getNumNotifications(), 0);
}

TEST_F(PluginNotificationsTest, CacheThatIsNoFeedReplyGivesNoRecords)
{
    PluginNotifications feed(productId, LoopbackHttpServer::getUnusedAddress());

    // Empty text, bare text, another root element, and two documents whose DOCTYPE declares or
    // refers to entities must all yield no records.
    const char* notFeeds[] = {
        "",
        "version=2.0",
        "<Other version=\"2.0\" tag=\"update\"/>",
        "<!DOCTYPE PluginNotification [<!ENTITY a \"&a;&a;\">]><PluginNotification version=\"2.0\" "
        "tag=\"&a;\"/>",
        "<!DOCTYPE PluginNotification SYSTEM \"/etc/hostname\"><PluginNotification version=\"2.0\" "
        "tag=\"&x;\"/>",
    };

    for (const auto* text : notFeeds)
    {
        SCOPED_TRACE(text);
        // A valid newer feed first, so a count of zero shows the bad cache replaced the earlier
        // record rather than being skipped.
        writeCache(feedReply("9.0"));
        feed.parseFeed();
        ASSERT_EQ(feed.getNumNotifications(), 1);

        writeCache(text);
        feed.parseFeed();
        EXPECT_EQ(feed.getNumNotifications(), 0);
    }

    // The root element's name matches without regard to case, and a missing tag still gives the
    // version record.
    writeCache("<pluginNOTIFICATION version=\"1.6\"/>");
    feed.parseFeed();
    EXPECT_EQ(feed.getNumNotifications(), 1);
}

TEST_F(PluginNotificationsTest, FreshCacheIsReadAtOnceAndAFetchStillFollows)
{
    LoopbackHttpServer server(LoopbackHttpServer::Behaviour::reply, "Internal Error", 500);
    ASSERT_TRUE(server.isListening());
    // At 35 hours the cache counts as fresh: checkForUpdates reads it before returning, the fetch
    // still goes out, and its 500 reply keeps the record.
    writeCache(feedReply("1.6"), 35.0);

    PluginNotifications feed(productId, server.getBaseAddress());
    feed.checkForUpdates();

    EXPECT_EQ(feed.getNumNotifications(), 1);
    finish(feed);
    EXPECT_EQ(server.getNumRequests(), 1);
    EXPECT_EQ(feed.getNumNotifications(), 1);
}

TEST_F(PluginNotificationsTest, StaleCacheWaitsForASuccessfulFetch)
{
    {
        // At 37 hours the cache is stale: with nobody answering, no record appears before or after
        // the thread ends.
        writeCache(feedReply("1.6"), 37.0);
        PluginNotifications feed(productId, LoopbackHttpServer::getUnusedAddress());
        feed.checkForUpdates();
        EXPECT_EQ(feed.getNumNotifications(), 0);
        finish(feed);
        EXPECT_EQ(feed.getNumNotifications(), 0);
    }

    // With a server, the fetched newer reply replaces the stale cache's record, and its update tag
    // raises the flag.
    LoopbackHttpServer server(LoopbackHttpServer::Behaviour::reply, feedReply("1.7", "update"));
    ASSERT_TRUE(server.isListening());
    writeCache(feedReply("1.6"), 37.0);

    PluginNotifications feed(productId, server.getBaseAddress());
    feed.checkForUpdates();
    finish(feed);
    ASSERT_EQ(feed.getNumNotifications(), 1);
    EXPECT_EQ(feed.getNotifications().getFirst().title, "New Version Available: v.1.7");
    EXPECT_TRUE(feed.hasUpdate());
}

TEST_F(PluginNotificationsTest, AcceptedReplyIsPostedForAndCachedWithWindowsLineEnds)
{
    const auto reply = feedReply("1.6", "update");
    LoopbackHttpServer server(LoopbackHttpServer::Behaviour::reply, reply);
    ASSERT_TRUE(server.isListening());
    ASSERT_FALSE(cacheFile().exists());

    // A base address with a folder shows the product file name is appended to it, and the request
    // line shows the fetch uses POST.
    PluginNotifications feed(productId, server.getBaseAddress() + "feed/");
    feed.checkForUpdates();
    // The cache file already exists when checkForUpdates returns, before the fetch has ended.
    EXPECT_TRUE(cacheFile().existsAsFile());
    finish(feed);

    EXPECT_EQ(server.getRequestLines(), juce::StringArray("POST /feed/plaudix-test.mvn HTTP/1.1"));
    // The stored copy has each LF turned into CRLF.
    EXPECT_EQ(cacheFile().loadFileAsString(), reply.replace("\n", "\r\n"));
    EXPECT_EQ(feed.getNumNotifications(), 1);
    EXPECT_TRUE(feed.hasUpdate());
}

TEST_F(PluginNotificationsTest, FirstRunWithoutAnAnswerLeavesAnEmptyCacheAndNoRecords)
{
    PluginNotifications feed(productId, LoopbackHttpServer::getUnusedAddress());
    feed.checkForUpdates();
    finish(feed);

    // A first run that gets no answer still leaves a zero-byte cache file.
    EXPECT_TRUE(cacheFile().existsAsFile());
    EXPECT_EQ(cacheFile().getSize(), 0);
    EXPECT_EQ(feed.getNumNotifications(), 0);
}

TEST_F(PluginNotificationsTest, RejectedOrMissingRepliesLeaveTheCacheUntouched)
{
    struct Case
    {
        const char* name;
        const char* body; // nullptr: nobody listens
        int status;
    };
    // A 500, a 200 whose tag contains "error" in any case, and no listener all count as failed
    // fetches: the hour-old cache stays unchanged and still gives its record.
    const Case cases[] = {
        {"internal error", "Internal Error", 500},
        {"error word in a feed", "<PluginNotification version=\"9.0\" tag=\"eRRoR\"/>", 200},
        {"unreachable", nullptr, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeCache(feedReply("1.6"), 1.0);
        const auto previous = cacheFile().loadFileAsString();

        std::unique_ptr<LoopbackHttpServer> server;
        if (c.body != nullptr)
            server =
                std::make_unique<LoopbackHttpServer>(LoopbackHttpServer::Behaviour::reply, c.body, c.status);

        PluginNotifications feed(productId, server != nullptr ? server->getBaseAddress()
                                                              : LoopbackHttpServer::getUnusedAddress());
        feed.checkForUpdates();
        finish(feed);

        if (server != nullptr)
        {
            EXPECT_EQ(server->getNumRequests(), 1);
        }

        EXPECT_EQ(cacheFile().loadFileAsString(), previous);
        ASSERT_EQ(feed.getNumNotifications(), 1);
        EXPECT_EQ(feed.getNotifications().getFirst().title, "New Version Available: v.1.6");
    }
}

TEST_F(PluginNotificationsTest, SwitchedOffFeedSendsNothingAndCreatesNoCache)
{
    // With the newsFeedEnabled maker setting at 0, checkForUpdates starts no thread, so the server
    // sees no request and no cache file appears, even after the feed is destroyed.
    settings.setMakerInt(tavir::SettingsKeys::newsFeedEnabled, 0, true);
    LoopbackHttpServer server(LoopbackHttpServer::Behaviour::reply, feedReply("2.0"));
    ASSERT_TRUE(server.isListening());

    {
        PluginNotifications feed(productId, server.getBaseAddress());
        feed.checkForUpdates();
        EXPECT_FALSE(feed.isThreadRunning());
        EXPECT_EQ(feed.getNumNotifications(), 0);
    }

    EXPECT_EQ(server.getNumRequests(), 0);
    EXPECT_FALSE(cacheFile().exists());
}

// A host removes the plug-in on its own thread, which waits for the feed: a server that takes the
// request and never answers must not hold it until the request's timeout.
TEST_F(PluginNotificationsTest, DestructionDuringAHangingRequestCancelsItAtOnce)
{
    // The hold behaviour accepts the request and never answers.
    LoopbackHttpServer server(LoopbackHttpServer::Behaviour::hold);
    ASSERT_TRUE(server.isListening());

    auto feed = std::make_unique<PluginNotifications>(productId, server.getBaseAddress());
    feed->checkForUpdates();
    // Waiting until the request arrives makes sure the feed is destroyed in the middle of it.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(countThreadsNamed(feedThreadName), 1);

    // Destroying on another thread lets the test bound the wait and still release the held
    // connection if destruction hangs.
    auto destroyed = std::async(std::launch::async, [&feed] { feed.reset(); });
    // Far below the request's timeout; the server still holds the connection all this time, and
    // the request does not live on after the feed either.
    EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(plaudix::test::waitUntil([] { return countThreadsNamed(feedThreadName) == 0; }, 5000));
    // Released only after the checks, so a quick destruction cannot come from the server closing
    // the connection.
    server.releaseHeldConnection();
    destroyed.wait();
    EXPECT_EQ(cacheFile().getSize(), 0);
}

// On a network with no way out the system's resolver waits for DNS servers that never answer, and
// curl's cancel waits for its resolver. The host removing the plug-in must not wait with it; the
// request ends on its own once the lookup gives up, and its threads with it.
TEST_F(PluginNotificationsTest, DestructionDuringASlowNameLookupReturnsAtOnceAndTheRequestEndsLater)
{
    // SlowNameLookup reports on a preloaded getaddrinfo that sleeps; without it no lookup can be
    // made to stall, so the test is skipped.
    const plaudix::test::SlowNameLookup lookup;
    if (!lookup.isPreloaded())
        GTEST_SKIP() << "needs the slow_getaddrinfo library preloaded (the SlowNameLookup entry)";
    // A no_proxy of "*" makes curl resolve the host itself instead of handing it to a proxy.
    const plaudix::test::ScopedEnvironmentVariable noProxyAtAll{"no_proxy", "*"};

    // The .invalid domain is reserved and never resolves, so the lookup is the only thing the
    // request waits on.
    auto feed = std::make_unique<PluginNotifications>(productId, "https://news.invalid/");
    feed->checkForUpdates();
    ASSERT_TRUE(lookup.waitForStarted(1, threadWaitMs));

    const auto start = std::chrono::steady_clock::now();
    feed.reset();
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    std::cout << "feed destroyed during a " << lookup.getSleepMs() << " ms name lookup in " << elapsedMs
              << " ms" << std::endl;
    // One second is the bound on destruction, and the stalled lookup must still be running when it
    // returns.
    EXPECT_LT(elapsedMs, 1000);
    EXPECT_EQ(lookup.getNumEnded(), 0) << "the lookup ended before the feed went";

    // The lookup must then end on its own within its sleep plus the wait bound, and the feed's
    // thread must disappear with it.
    ASSERT_TRUE(lookup.waitForAllToEnd(lookup.getSleepMs() + threadWaitMs));
    EXPECT_TRUE(
        plaudix::test::waitUntil([] { return countThreadsNamed(feedThreadName) == 0; }, threadWaitMs));
}

TEST_F(PluginNotificationsTest, BuiltInFeedAddressDecodesToAnHttpsFolder)
{
    // Only the address's shape is checked: an https folder that gives a well-formed URL once the
    // product file name is appended.
    const auto address = PluginNotifications::getDefaultFeedAddress();
    EXPECT_TRUE(address.startsWith("https://"));
    EXPECT_TRUE(address.endsWith("/"));
    EXPECT_TRUE(juce::URL(address + productId + ".mvn").isWellFormed());
}
} // namespace
