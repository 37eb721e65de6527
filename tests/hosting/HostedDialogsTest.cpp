// The plug-in's dialogs over its editor as a DAW closes the editor. Closing a project, each
// instance's editor goes, then the instance: with the last instance the plug-in's JUCE shuts down,
// and whatever the plug-in left open is deleted by that shut-down, when the plug-in's message loop
// has already stopped. Closing the plug-in window alone, a host may only hide it.
#include "HostStateChunks.h"
#include "HostedEditorTest.h"
#include "ShownWindows.h"

#include <X11/keysym.h>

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
    // Hides or shows the host's window the editor is embedded in, as a host closes and reopens its
    // plug-in window: its top-level window is unmapped or mapped (from a connection of the test's
    // own, waited for, where the host's request could wait in its output buffer).
    void setHostWindowShown(bool shown)
    {
        auto* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const auto window = static_cast<::Window>(
            reinterpret_cast<juce::pointer_sized_uint>(editor->getPeer()->getNativeHandle()));
        if (shown)
            XMapWindow(display, window);
        else
            XUnmapWindow(display, window);
        XSync(display, False);
        XCloseDisplay(display);
    }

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

// Ardour and Carla close a plug-in's editor by hiding their window, not by removing the view: the
// host unmaps its top-level window, and X tells the editor embedded in it nothing. The question
// over the editor goes with the window, unanswered, and is over the editor again when the host
// shows the window again; answered then, it goes on as it would have.
TEST_F(HostedDialogsTest, QuestionGoesWithTheHostsHiddenWindowAndComesBackUnansweredWhenShown)
{
    restoreStateNamingAMissingSample();
    ShownWindow question;
    ASSERT_TRUE(pumpMessagesUntil(
        [&question] { return (question = shownWindowWithTitle("Sample not found")).id != 0; }, 5000))
        << "the question opens over the editor";

    ASSERT_NO_FATAL_FAILURE(setHostWindowShown(false));
    EXPECT_TRUE(pumpMessagesUntil([] { return shownWindowWithTitle("Sample not found").id == 0; }, 2000))
        << "the question stayed on the screen without the editor";
    // The window's refreshes go on while it is hidden.
    pumpMessagesFor(150);
    EXPECT_EQ(shownWindowWithTitle("Sample not found").id, 0u);

    ASSERT_NO_FATAL_FAILURE(setHostWindowShown(true));
    ShownWindow back;
    ASSERT_TRUE(pumpMessagesUntil(
        [&back] { return (back = shownWindowWithTitle("Sample not found")).id != 0; }, 3000))
        << "the question did not come back with the editor";
    EXPECT_EQ(back.id, question.id) << "another window: the question was answered and asked again";
    const auto editorArea = editor->getScreenBounds();
    EXPECT_LT(back.area.getCentre().getDistanceFrom(editorArea.getCentre()), 40)
        << "question at " << back.area.toString() << ", editor at " << editorArea.toString();

    // Return answers OK: the chooser that locates the sample opens.
    input.moveTo(back.area.getCentre());
    input.tapKey(XK_Return);
    EXPECT_TRUE(pumpMessagesUntil([] { return !shownWindowNamed("Locate Lost.wav...").isEmpty(); }, 5000))
        << "OK opened no chooser";
    EXPECT_TRUE(shownWindowNamed("Sample not found").isEmpty());
}
} // namespace
