// X errors of the plug-in's own X connection as the host's error handler sees them. The plug-in's
// JUCE makes requests on a connection of its own; the process has one error handler, the host's,
// and a GTK host ends the process on any error it did not ask to ignore.

// GoogleTest first: the X headers define None, Bool and Status as macros.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "HostedPluginTest.h"
#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace
{
using plaudix::test::pumpMessagesFor;
using ErrorHandler = int (*)(::Display*, XErrorEvent*);

// The host's handler. The plug-in's connection is read on the plug-in's message thread as well as
// the host's, so errors may arrive on either.
std::mutex seenLock;
std::vector<::Display*> seenOn;

int hostsHandler(::Display* display, XErrorEvent*)
{
    const std::lock_guard<std::mutex> lock(seenLock);
    seenOn.push_back(display);
    return 0;
}

// Another plug-in's filter of the same kind, installed over the first one's: it passes every
// error on to the handler it replaced.
ErrorHandler replacedByOther = nullptr;
int othersFilter(::Display* display, XErrorEvent* event)
{
    return replacedByOther != nullptr ? replacedByOther(display, event) : 0;
}

ErrorHandler currentHandler()
{
    // Xlib has no getter: setting one returns the one before.
    const auto current = XSetErrorHandler(hostsHandler);
    XSetErrorHandler(current);
    return current;
}

int numSeen(std::function<bool(::Display*)> matches)
{
    const std::lock_guard<std::mutex> lock(seenLock);
    return static_cast<int>(std::count_if(seenOn.begin(), seenOn.end(), matches));
}

class HostedXErrorsTest : public HostedPluginTest
{
protected:
    void SetUp() override
    {
        hostDisplay = juce::XWindowSystem::getInstance()->getDisplay();
        if (hostDisplay == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        // Installed before the plug-in loads, as a host's toolkit does.
        before = XSetErrorHandler(hostsHandler);
        {
            const std::lock_guard<std::mutex> lock(seenLock);
            seenOn.clear();
        }
        other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        HostedPluginTest::SetUp();
    }

    void TearDown() override
    {
        HostedPluginTest::TearDown();
        if (other != nullptr)
            XCloseDisplay(other);
        if (hostDisplay != nullptr)
            XSetErrorHandler(before);
    }

    // Errors on a connection that is neither the host's JUCE's nor the test's own.
    int numSeenOfThePlugin()
    {
        return numSeen([this](::Display* display) { return display != hostDisplay && display != other; });
    }

    ::Display* hostDisplay = nullptr;
    // A second client: a window manager, or a host's toolkit on a connection of its own.
    ::Display* other = nullptr;
    ErrorHandler before = nullptr;
};

TEST_F(HostedXErrorsTest, ClosingAnEditorWhoseHostWindowIsGoneRaisesNoErrorOfThePlugInsAtTheHost)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->getInstance().createEditor());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    pumpMessagesFor(300);
    ASSERT_NE(editor->getPeer(), nullptr);

    // The host's window goes, and the plug-in's windows inside it with it, before the host closes
    // the editor: the plug-in's teardown then requests on windows that are gone.
    const auto hostWindow = static_cast<::Window>(
        reinterpret_cast<juce::pointer_sized_uint>(editor->getPeer()->getNativeHandle()));
    XDestroyWindow(other, hostWindow);
    XSync(other, False);
    pumpMessagesFor(200);
    editor.reset();
    pumpMessagesFor(200);
    EXPECT_EQ(numSeenOfThePlugin(), 0) << "while the plug-in is still loaded";

    // The last instance goes: the plug-in's JUCE closes its connection.
    plugin.reset();
    pumpMessagesFor(100);
    EXPECT_EQ(numSeenOfThePlugin(), 0);
    EXPECT_GT(numSeen([this](::Display* display) { return display == hostDisplay; }), 0)
        << "the host's own requests on its lost window reached the host's handler";
    EXPECT_EQ(currentHandler(), hostsHandler) << "the plug-in left a handler of its own installed";
}

TEST_F(HostedXErrorsTest, HandlerInstalledOverThePlugInsStaysAndStillHearsEveryError)
{
    replacedByOther = XSetErrorHandler(othersFilter);
    EXPECT_NE(replacedByOther, hostsHandler) << "the plug-in installs its filter with its instance";

    plugin.reset();
    pumpMessagesFor(100);
    EXPECT_EQ(currentHandler(), othersFilter) << "the plug-in took out a handler that was not its own";

    // An error anywhere still travels the whole chain down to the host's handler.
    const auto gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(other, gone);
    XMapWindow(other, gone);
    XSync(other, False);
    EXPECT_EQ(numSeen([this](::Display* display) { return display == other; }), 1);

    XSetErrorHandler(replacedByOther);
    replacedByOther = nullptr;
}
} // namespace
