// A host closing a project while one of the plug-in's dialogs stands over its editor, as a DAW
// closes it: each instance's editor goes, then the instance. With the last instance the plug-in's
// JUCE shuts down, and whatever the plug-in left open is deleted by that shut-down, when the
// plug-in's message loop has already stopped.
#include "HostStateChunks.h"
#include "HostedEditorTest.h"
#include "ShownWindows.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace
{
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

// Ends the process with a failure when the thread that made it has not destroyed it within the
// limit: a removal that never returns fails the test instead of holding ctest until its time-out.
class Watchdog
{
public:
    Watchdog(std::string watchedToUse, std::chrono::seconds limit)
        : watched(std::move(watchedToUse)),
          thread(
              [this, limit]
              {
                  std::unique_lock<std::mutex> lock(mutex);
                  if (!returned.wait_for(lock, limit, [this] { return done; }))
                  {
                      std::fprintf(stderr, "FAILED: %s did not return within %lld s\n", watched.c_str(),
                                   static_cast<long long>(limit.count()));
                      std::fflush(stderr);
                      std::_Exit(EXIT_FAILURE);
                  }
              })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        returned.notify_all();
        thread.join();
    }

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    const std::string watched;
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    std::thread thread;
};

class HostedDialogsTest : public HostedEditorTest
{
protected:
    // The instance and its editor on the screen again, after a case removed both.
    void openInstanceWithEditor()
    {
        juce::String error;
        plugin = HostedPlugin::load(HostedPlugin::builtBundle(), error);
        ASSERT_NE(plugin, nullptr) << error;
        plugin->prepare(44100.0, 512);
        editor = showEditorOf(*plugin, {50, 50});
        ASSERT_NE(editor, nullptr);
    }

    // A project whose custom sample has gone, restored while the editor is on the screen: the
    // question opens over it at once.
    void restoreStateNamingAMissingSample()
    {
        auto element = presetElementOf(plugin->getState());
        ASSERT_NE(element, nullptr);
        element->setAttribute("WaveFile", "/gone/away/Lost.wav");
        plugin->setState(withPresetElement(plugin->getState(), *element));
    }
};

TEST_F(HostedDialogsTest, RemovingTheEditorAndTheLastInstanceWithADialogOverTheEditorReturns)
{
    struct Case
    {
        const char* name;
        const char* windowTitle;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the Sample not found question of a restored project", "Sample not found",
         [this] { restoreStateNamingAMissingSample(); }},
        {"the Save Preset chooser", "Save Preset", [this] { clickAt(at(433, 23)); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (plugin == nullptr)
        {
            ASSERT_NO_FATAL_FAILURE(openInstanceWithEditor());
        }
        c.open();
        ASSERT_TRUE(pumpMessagesUntil([&c] { return !shownWindowNamed(c.windowTitle).isEmpty(); }, 5000))
            << "the dialog opens over the editor";

        const auto start = std::chrono::steady_clock::now();
        {
            const Watchdog watchdog("removing the editor and the last instance with " + std::string(c.name) +
                                        " open",
                                    std::chrono::seconds(10));
            editor.reset();
            plugin.reset();
        }
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("%s: the removal took %lld ms\n", c.name, static_cast<long long>(took.count()));

        EXPECT_TRUE(pumpMessagesUntil([&c] { return shownWindowNamed(c.windowTitle).isEmpty(); }, 2000))
            << "the dialog went with the editor";
    }
}
} // namespace
