#include "PluginNotifications.h"

#include "StringCipher.h"

#include "DataFolders.h"
#include "SettingsKeys.h"
#include "OutsideText.h"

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
} // namespace

PluginNotifications::PluginNotifications(const juce::String& productIdToUse,
                                         const juce::String& feedAddressForTests)
    : juce::Thread(feedThreadName()), productId(productIdToUse), feedAddressOverride(feedAddressForTests)
{
}

PluginNotifications::~PluginNotifications()
{
    cancelRequest();
    stopThread(-1);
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

void PluginNotifications::checkForUpdates()
{
    {
        const juce::ScopedLock lock(recordsLock);
        records.clear();
    }

    settings.loadPluginSettings(true);
    settings.loadMakerSettings(true);

    if (!settings.getMakerBool(SettingsKeys::newsFeedEnabled, true))
        return;

    const juce::File cache(getNotificationCacheFile(settings));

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

    startThread();
}

juce::WebInputStream* PluginNotifications::openRequest()
{
    // A POST, so that any query parameters of the address travel in its body.
    auto stream = std::make_unique<juce::WebInputStream>(juce::URL(getRequestAddress()), true);
    stream->withConnectionTimeout(requestTimeoutMs).withNumRedirectsToFollow(maxRedirects);

    const juce::ScopedLock lock(requestLock);
    // Checked under the lock that cancelRequest takes after raising the flag: either the request
    // is never made, or it is there to be cancelled.
    if (threadShouldExit())
        return nullptr;
    request = std::move(stream);
    return request.get();
}

void PluginNotifications::closeRequest()
{
    const juce::ScopedLock lock(requestLock);
    request.reset();
}

void PluginNotifications::cancelRequest()
{
    signalThreadShouldExit();
    const juce::ScopedLock lock(requestLock);
    if (request != nullptr)
        request->cancel();
}

void PluginNotifications::run()
{
    auto* stream = openRequest();
    if (stream == nullptr)
        return;

    juce::String reply;
    const auto connected = stream->connect(nullptr) && !stream->isError();
    const auto accepted = connected && !threadShouldExit() && readReply(*stream, reply);
    closeRequest();

    if (threadShouldExit() || !accepted || reply.containsIgnoreCase(rejectedReplyWord))
        return;

    juce::File(getNotificationCacheFile(settings)).replaceWithText(reply, false, false, "\r\n");
    parseFeed();
}

void PluginNotifications::parseFeed()
{
    juce::Array<NotificationRecord> parsed;
    bool raiseUpdateFlag = false;

    const auto text = juce::File(getNotificationCacheFile(settings)).loadFileAsString();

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
    const juce::ScopedLock lock(recordsLock);
    return records.size();
}

juce::Array<NotificationRecord> PluginNotifications::getNotifications() const
{
    const juce::ScopedLock lock(recordsLock);
    return records;
}

bool PluginNotifications::hasUpdate() const
{
    const juce::ScopedLock lock(recordsLock);
    return updateFlag != 0;
}

void PluginNotifications::clearUpdateFlag()
{
    const juce::ScopedLock lock(recordsLock);
    updateFlag = 0;
}
} // namespace tavir
