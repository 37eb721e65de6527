#include "PluginNotifications.h"

#include "StringCipher.h"

#include "DataFolders.h"
#include "SettingsKeys.h"
#include "OutsideText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <system_error>
#include <vector>

namespace tavir
{
namespace
{
// The feed service's base address, encoded with StringCipher under feedAddressKey.
constexpr const char* encodedFeedAddress = "Ay4CZ.TZWTAdUe8k6YyKb7v30LFNIA9AXqCE0EFUO8KR4TJdl";
constexpr const char* feedAddressKey = "k3Tq-V";
constexpr const char* cacheExtension = ".mvn";
constexpr const char* rejectedReplyWord = "error";
constexpr const char* updateTitlePrefix = "New Version Available: v.";
constexpr const char* updateMessage = "Log in to your account to download the new version.";
constexpr const char* accountPageLink = "https://www.morvantile.example/account/?source=pni";

juce::String feedThreadName()
{
    return juce::String(GlobalSettings::makerDisplayName).removeCharacters(" ") + "PN";
}

// Reads the reply up to its first zero byte. An endless or oversized reply is no feed reply: it is
// refused (false) rather than held in memory; so is one that is not UTF-8 text.
bool readReply(juce::InputStream& stream, juce::String& reply)
{
    juce::MemoryOutputStream bytes;
    bytes.writeFromInputStream(stream, static_cast<juce::int64>(PluginNotifications::maxReplyBytes) + 1);

    if (bytes.getDataSize() > PluginNotifications::maxReplyBytes)
        return false;

    const auto* begin = static_cast<const char*>(bytes.getData());
    const auto* end = begin + bytes.getDataSize();
    const auto length = static_cast<size_t>(std::find(begin, end, '\0') - begin);
    if (!isValidUtf8(begin, length))
        return false;

    reply = juce::String::fromUTF8(begin, static_cast<int>(length));
    return true;
}

// The threads of fetches whose feed has gone, kept until their fetch has ended and then joined:
// when a later feed leaves its fetch here, and at exit. Never destroyed, since threads still waiting
// at exit go on while the process's statics go.
class LeftFetches
{
public:
    static void keep(std::shared_ptr<const juce::WaitableEvent> ended, std::thread worker,
                     std::thread canceller)
    {
        auto& keeper = get();
        const std::lock_guard<std::mutex> lock(keeper.threadsLock);
        keeper.joinEnded();
        keeper.fetches.push_back({std::move(ended), std::move(worker), std::move(canceller)});
    }

    // Whether a fetch left here earlier has not ended yet. Asking neither makes the keeper nor pins
    // anything.
    static bool anyStillRunning()
    {
        auto* const keeper = existing().load(std::memory_order_acquire);
        if (keeper == nullptr)
            return false;
        const std::lock_guard<std::mutex> lock(keeper->threadsLock);
        return std::any_of(keeper->fetches.begin(), keeper->fetches.end(),
                           [](const Left& left) { return !left.ended->wait(0); });
    }

private:
    struct Left
    {
        // Shares ownership of the fetch's state, which the threads still use.
        std::shared_ptr<const juce::WaitableEvent> ended;
        std::thread worker;
        std::thread canceller;
    };

    static std::atomic<LeftFetches*>& existing()
    {
        static std::atomic<LeftFetches*> keeper{nullptr};
        return keeper;
    }

    static LeftFetches& get()
    {
        static auto* const keeper = []
        {
            auto* const made = new LeftFetches();
            existing().store(made, std::memory_order_release);
            return made;
        }();
        return *keeper;
    }

    // Created with the first fetch left to end on its own. Those threads run code of this module and
    // of libcurl, which JUCE loaded and closes again when its statics go: neither may be unloaded
    // under them, by the host or at exit.
    LeftFetches()
    {
        constexpr int pin = RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE;
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(&LeftFetches::get), &info) != 0 && info.dli_fname != nullptr)
            ::dlopen(info.dli_fname, pin);
        // The names JUCE tries; whichever it loaded is found without a second load.
        for (const auto* name : {"libcurl.so", "libcurl.so.4", "libcurl.so.3"})
            ::dlopen(name, pin);

        // Runs before the statics made before it go (JUCE's libcurl lock among them), so the threads
        // that have ended are joined while everything they used is still there.
        std::atexit(
            []
            {
                auto& keeper = get();
                const std::lock_guard<std::mutex> lock(keeper.threadsLock);
                keeper.joinEnded();
            });
    }

    // Once its fetch has ended, the canceller has nothing left to cancel: both join at once.
    void joinEnded()
    {
        for (auto left = fetches.begin(); left != fetches.end();)
        {
            if (!left->ended->wait(0))
            {
                ++left;
                continue;
            }
            left->worker.join();
            if (left->canceller.joinable())
                left->canceller.join();
            left = fetches.erase(left);
        }
    }

    std::mutex threadsLock;
    std::vector<Left> fetches;
};

// Runs body on a new thread carrying the feed thread's name; an empty thread where none can be made.
template <typename Body> std::thread startNamedThread(Body&& body)
{
    try
    {
        return std::thread(
            [body = std::forward<Body>(body)]() mutable
            {
                juce::Thread::setCurrentThreadName(feedThreadName());
                // As on a juce::Thread: a fetch that fails on the way ends quietly.
                try
                {
                    body();
                }
                catch (...)
                {
                }
            });
    }
    catch (const std::system_error&)
    {
        return {};
    }
}
} // namespace

// What the fetch touches, shared by the feed and its threads so that a fetch can end after the feed
// has gone.
struct PluginNotifications::Fetch
{
    explicit Fetch(juce::String addressToUse) : address(std::move(addressToUse)) {}

    void run(const juce::File& cache);
    void parse(const juce::File& cache);
    // The request as the fetch's own, where exit has not been asked yet; else null.
    juce::WebInputStream* openRequest();
    void closeRequest();
    // Ends the request's connect and reads; waits for a name lookup in progress.
    void cancelRequest();

    const juce::String address;
    std::atomic<bool> exitRequested{false};
    // The request in progress. Its connect and reads wait for the server up to the timeout (which
    // curl also takes as its low-speed limit) and see no exit flag: stopping cancels it instead.
    std::unique_ptr<juce::WebInputStream> request;
    juce::CriticalSection requestLock;

    int updateFlag = 0;
    juce::Array<NotificationRecord> records;
    mutable juce::CriticalSection recordsLock;

    // Signalled when the thread started by checkForUpdates has done its fetch.
    juce::WaitableEvent ended{true};
};

PluginNotifications::PluginNotifications(const juce::String& productIdToUse,
                                         const juce::String& feedAddressForTests)
    : productId(productIdToUse), feedAddressOverride(feedAddressForTests),
      fetch(std::make_shared<Fetch>(getRequestAddress()))
{
}

PluginNotifications::~PluginNotifications()
{
    if (!thread.joinable())
        return;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(stopWaitMs);
    fetch->exitRequested = true;

    // The cancel itself waits for a name lookup in progress, so it runs beside this thread.
    std::thread canceller;
    if (!fetch->ended.wait(0))
        canceller = startNamedThread([state = fetch] { state->cancelRequest(); });

    // A fetch left by an earlier feed that is still running waits in a name lookup, and its cancel
    // holds JUCE's process-wide libcurl lock until the lookup gives up, so no request can end before
    // then, this one included. The network is known to hang: this fetch is left at once, rather
    // than every removal of a project's close waiting in vain with the host's message thread held.
    const auto leftMs = LeftFetches::anyStillRunning()
                            ? std::chrono::milliseconds(0)
                            : std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now());
    if (fetch->ended.wait(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, leftMs.count()))))
    {
        thread.join();
        // With the fetch ended, the request it cancels is gone: the canceller ends at once.
        if (canceller.joinable())
            canceller.join();
        return;
    }

    // Both threads end on their own once the lookup gives up.
    LeftFetches::keep(std::shared_ptr<const juce::WaitableEvent>(fetch, &fetch->ended), std::move(thread),
                      std::move(canceller));
}

juce::String PluginNotifications::getDefaultFeedAddress()
{
    const StringCipher cipher(feedAddressKey);
    return cipher.transform(encodedFeedAddress, StringCipher::decodeMode);
}

juce::String PluginNotifications::getRequestAddress() const
{
    const auto base = feedAddressOverride.isNotEmpty() ? feedAddressOverride : getDefaultFeedAddress();
    return base + productId + cacheExtension;
}

juce::File PluginNotifications::getCacheFile() const
{
    return juce::File(getNotificationCacheFile(settings));
}

void PluginNotifications::checkForUpdates()
{
    {
        const juce::ScopedLock lock(fetch->recordsLock);
        fetch->records.clear();
    }

    settings.loadPluginSettings(true);
    settings.loadMakerSettings(true);

    if (!settings.getMakerBool(SettingsKeys::newsFeedEnabled, true))
        return;

    const auto cache = getCacheFile();

    if (cache.existsAsFile())
    {
        const auto age = juce::Time::getCurrentTime() - cache.getLastModificationTime();

        if (age.inHours() <= maxCacheAgeHours)
            parseFeed();
    }
    else
    {
        cache.create();
    }

    startThread(cache);
}

void PluginNotifications::startThread(const juce::File& cache)
{
    if (thread.joinable())
    {
        if (!fetch->ended.wait(0))
            return;
        thread.join();
    }

    fetch->ended.reset();
    // The thread has the cache's path of its own: the settings go with the feed.
    thread = startNamedThread(
        [state = fetch, cache]
        {
            const juce::ScopeGuard signalEnd{[&state] { state->ended.signal(); }};
            state->run(cache);
        });
}

void PluginNotifications::run()
{
    fetch->run(getCacheFile());
}

bool PluginNotifications::isThreadRunning() const
{
    return thread.joinable() && !fetch->ended.wait(0);
}

bool PluginNotifications::waitForThreadToExit(int timeoutMs) const
{
    return !thread.joinable() || fetch->ended.wait(timeoutMs);
}

juce::WebInputStream* PluginNotifications::Fetch::openRequest()
{
    // A POST, so that any query parameters of the address travel in its body.
    auto stream = std::make_unique<juce::WebInputStream>(juce::URL(address), true);
    stream->withConnectionTimeout(requestTimeoutMs).withNumRedirectsToFollow(maxRedirects);

    const juce::ScopedLock lock(requestLock);
    // Checked under the lock that cancelRequest takes after exit was asked: either the request is
    // never made, or it is there to be cancelled.
    if (exitRequested)
        return nullptr;
    request = std::move(stream);
    return request.get();
}

void PluginNotifications::Fetch::closeRequest()
{
    const juce::ScopedLock lock(requestLock);
    request.reset();
}

void PluginNotifications::Fetch::cancelRequest()
{
    const juce::ScopedLock lock(requestLock);
    if (request != nullptr)
        request->cancel();
}

void PluginNotifications::Fetch::run(const juce::File& cache)
{
    auto* stream = openRequest();
    if (stream == nullptr)
        return;

    juce::String reply;
    const auto connected = stream->connect(nullptr) && !stream->isError();
    const auto accepted = connected && !exitRequested && readReply(*stream, reply);
    closeRequest();

    // Once exit is asked the feed may be gone, and with it the folder the cache belongs to.
    if (exitRequested || !accepted || reply.containsIgnoreCase(rejectedReplyWord))
        return;

    cache.replaceWithText(reply, false, false, "\r\n");
    parse(cache);
}

void PluginNotifications::parseFeed()
{
    fetch->parse(getCacheFile());
}

void PluginNotifications::Fetch::parse(const juce::File& cache)
{
    juce::Array<NotificationRecord> parsed;
    bool raiseUpdateFlag = false;

    const auto text = cache.loadFileAsString();

    // The cache holds what a server sent. Parsed from text, the document cannot pull in other
    // files, and a reply with a document type (whose entities JUCE expands recursively) is no
    // feed reply at all.
    if (isSafeXmlText(text) && !text.containsIgnoreCase("<!DOCTYPE"))
    {
        const auto root = juce::XmlDocument::parse(text);

        if (root != nullptr && root->getTagName().equalsIgnoreCase(feedRootTag))
        {
            const auto version = root->getStringAttribute(versionAttribute);
            const auto tag = root->getStringAttribute(tagAttribute);

            if (isNewerVersion(version, GlobalSettings::productVersion))
            {
                parsed.add({updateTitlePrefix + version, updateMessage, accountPageLink, tag});
                raiseUpdateFlag = tag.contains(updateMarker);
            }
        }
    }

    const juce::ScopedLock lock(recordsLock);
    records.swapWith(parsed);

    if (raiseUpdateFlag)
        updateFlag = 1;
}

bool PluginNotifications::isNewerVersion(const juce::String& candidate, const juce::String& current)
{
    juce::StringArray candidateParts, currentParts;
    candidateParts.addTokens(candidate, ".", "");
    currentParts.addTokens(current, ".", "");

    while (candidateParts.size() < currentParts.size())
        candidateParts.add("0");

    while (currentParts.size() < candidateParts.size())
        currentParts.add("0");

    for (int i = 0; i < candidateParts.size(); ++i)
    {
        const auto candidateNumber = candidateParts[i].getIntValue();
        const auto currentNumber = currentParts[i].getIntValue();

        if (candidateNumber != currentNumber)
            return candidateNumber > currentNumber;
    }

    return false;
}

int PluginNotifications::getNumNotifications() const
{
    const juce::ScopedLock lock(fetch->recordsLock);
    return fetch->records.size();
}

juce::Array<NotificationRecord> PluginNotifications::getNotifications() const
{
    const juce::ScopedLock lock(fetch->recordsLock);
    return fetch->records;
}

bool PluginNotifications::hasUpdate() const
{
    const juce::ScopedLock lock(fetch->recordsLock);
    return fetch->updateFlag != 0;
}

void PluginNotifications::clearUpdateFlag()
{
    const juce::ScopedLock lock(fetch->recordsLock);
    fetch->updateFlag = 0;
}
} // namespace tavir
