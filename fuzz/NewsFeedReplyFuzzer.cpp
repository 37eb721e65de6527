// Serves arbitrary bytes as the news feed's server reply (through a file URL, so the whole reply
// path runs: reading the stream, the "error" check, caching and parsing) and then reads the
// records as the notification window would.
#include "FuzzEnvironment.h"

#include "PluginNotifications.h"

#include <cstdlib>

namespace
{
constexpr const char* productId = "fuzzproduct";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plaudix::fuzz::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto& environment = plaudix::fuzz::FuzzEnvironment::get();
    const auto replyFolder = environment.getScratchFolder().getChildFile("feed");
    replyFolder.createDirectory();
    replyFolder.getChildFile(juce::String(productId) + ".mvn").replaceWithData(data, size);

    tavir::PluginNotifications feed(productId, juce::URL(replyFolder).toString(false) + "/");
    // The thread's body, run on this thread: one fetch, then the parse of the new cache.
    feed.run();

    const auto records = feed.getNotifications();

    if (records.size() != feed.getNumNotifications() || records.size() > 1)
        std::abort();

    // A record only ever announces a newer version; its flag follows the record's tag.
    if (records.isEmpty() && feed.hasUpdate())
        std::abort();

    return 0;
}
