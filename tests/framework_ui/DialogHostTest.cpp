// GoogleTest first: the X headers define None, Bool and Status as macros.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ComponentSnapshot.h"
#include "DialogHost.h"
#include "MessagePump.h"
#include "TavirLookAndFeel.h"
#include "X11ErrorFilter.h"

#include <X11/Xproto.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

namespace
{
//==================================================================================================
// X errors

struct RecordedErrors
{
    int count = 0;
    int lastRequest = 0;
};
RecordedErrors recorded;

using ErrorHandler = int (*)(::Display*, XErrorEvent*);

int recordError(::Display*, XErrorEvent* event)
{
    ++recorded.count;
    recorded.lastRequest = event->request_code;
    return 0;
}

// A window id that was valid a moment ago, as a host window destroyed between two requests.
::Window makeGoneWindow(::Display* display)
{
    const auto window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, window);
    XSync(display, False);
    return window;
}

void queryTree(::Display* display, ::Window window)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &numChildren) != 0 && children != nullptr)
        XFree(children);
    XSync(display, False);
}

// The host's side: a connection of its own, a window on it that is already gone, and its error
// handler (which in a GTK host ends the process), recording into a fresh count until the end.
struct Host
{
    Host() : handlerBefore(XSetErrorHandler(recordError)) { recorded = {}; }
    ~Host()
    {
        XSetErrorHandler(handlerBefore);
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const ErrorHandler handlerBefore;
    ::Display* const display = XOpenDisplay(nullptr);
    const ::Window gone = display != nullptr ? makeGoneWindow(display) : 0;
};

TEST(X11ErrorFilterTest, BadWindowOnThePluginsConnectionNeverReachesTheHostsHandler)
{
    auto* juceDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE(juceDisplay, nullptr);
    const Host host;
    ASSERT_NE(host.display, nullptr);
    const auto gone = host.gone;

    {
        const tavir::X11ErrorFilter::Scope editorOpen;
        EXPECT_TRUE(tavir::X11ErrorFilter::isInstalled());
        {
            const tavir::X11ErrorFilter::Scope dialogOpen;
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            queryTree(juceDisplay, gone);
        }
        EXPECT_EQ(recorded.count, 0) << "the plug-in's failed request reached the host";
        // Still filtered with one of two scopes left.
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            queryTree(juceDisplay, gone);
        }
        EXPECT_EQ(recorded.count, 0);

        queryTree(host.display, gone);
        EXPECT_EQ(recorded.count, 1) << "the host's own errors still go to the host";
        EXPECT_EQ(recorded.lastRequest, X_QueryTree);
    }

    EXPECT_FALSE(tavir::X11ErrorFilter::isInstalled());
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        queryTree(juceDisplay, gone);
    }
    EXPECT_EQ(recorded.count, 2) << "the host's handler is back once the last scope ends";
}

// A processor made before JUCE connected to the X server holds a scope that could install nothing;
// the editor's scope installs the filter, and the processor's keeps it after the editor goes.
TEST(X11ErrorFilterTest, ScopeThatFoundNoConnectionLeavesTheInstallToTheNext)
{
    ASSERT_EQ(juce::XWindowSystem::getInstanceWithoutCreating(), nullptr)
        << "JUCE connects on first use; the case needs a process of its own";
    const Host host;
    {
        const tavir::X11ErrorFilter::Scope processor;
        EXPECT_FALSE(tavir::X11ErrorFilter::isInstalled());
        ASSERT_NE(juce::XWindowSystem::getInstance()->getDisplay(), nullptr);
        {
            const tavir::X11ErrorFilter::Scope editor;
            EXPECT_TRUE(tavir::X11ErrorFilter::isInstalled());
        }
        EXPECT_TRUE(tavir::X11ErrorFilter::isInstalled()) << "the processor's scope holds it";
    }
    EXPECT_FALSE(tavir::X11ErrorFilter::isInstalled());
    const auto current = XSetErrorHandler(recordError);
    EXPECT_EQ(current, recordError);
}

// An error reaches a handler only when the connection is next read: one of a request made under
// the last scope (here still in Xlib's buffer) must still meet the filter, however late the
// connection is read.
TEST(X11ErrorFilterTest, ErrorOfARequestMadeUnderTheLastScopeNeverReachesTheHostsHandler)
{
    auto* juceDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE(juceDisplay, nullptr);
    const Host host;
    ASSERT_NE(host.display, nullptr);

    {
        const tavir::X11ErrorFilter::Scope last;
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XMapWindow(juceDisplay, host.gone);
    }
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XSync(juceDisplay, False);
    }
    EXPECT_EQ(recorded.count, 0);
}

// A host removing the plug-in's last instance makes JUCE shut down on the host's thread once the
// plug-in's message loop has stopped, deleting what the plug-in left: a last scope ending then
// cannot have the message manager's lock, which nothing grants any more.
TEST(X11ErrorFilterTest, LastScopeEndingOnAnotherThreadAfterTheMessageLoopStoppedReturns)
{
    if (testing::UnitTest::GetInstance()->test_to_run_count() > 1)
        GTEST_SKIP() << "stops JUCE's message loop for good: needs a process of its own";
    ASSERT_NE(juce::XWindowSystem::getInstance()->getDisplay(), nullptr);
    auto last = std::make_unique<tavir::X11ErrorFilter::Scope>();
    ASSERT_TRUE(tavir::X11ErrorFilter::isInstalled());
    juce::MessageManager::getInstance()->stopDispatchLoop();

    auto ended = std::async(std::launch::async, [&last] { last.reset(); });
    if (ended.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
    {
        // The thread cannot be stopped, and the future would wait for it: end here, failed.
        std::fprintf(stderr, "FAILED: the last scope did not end within 5 s\n");
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    EXPECT_FALSE(tavir::X11ErrorFilter::isInstalled());
}

//==================================================================================================
// Scale

TEST(DialogHostTest, DialogsTakeTheOwnersScaleButNeverGoBelowTheDesktops)
{
    struct Case
    {
        float ownerScale;
        float dialogScale;
    };
    const Case cases[] = {{0.5f, 1.0f}, {0.75f, 1.0f}, {1.0f, 1.0f}, {1.25f, 1.25f}, {2.0f, 2.0f}};
    const float desktop = juce::Desktop::getInstance().getGlobalScaleFactor();
    for (const auto& c : cases)
    {
        juce::Component editor, window;
        editor.setSize(620, 485);
        editor.addAndMakeVisible(window);
        window.setBounds(0, 0, 620, 485);
        window.setTransform(juce::AffineTransform::scale(c.ownerScale));
        EXPECT_NEAR(tavir::DialogHost::desktopScaleFor(&window), desktop * c.dialogScale, 1.0e-4f)
            << "owner at " << c.ownerScale;
    }
    EXPECT_FLOAT_EQ(tavir::DialogHost::desktopScaleFor(nullptr), desktop);
}

//==================================================================================================
// Colours

double luminance(juce::Colour colour)
{
    const auto channel = [](juce::uint8 value)
    {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.getRed()) + 0.7152 * channel(colour.getGreen()) +
           0.0722 * channel(colour.getBlue());
}

// The contrast ratio of the accessibility guidelines: 1 (none) to 21 (black on white).
double contrast(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double kLegibleContrast = 4.5;

TEST(DialogColoursTest, EveryTextOfADialogStandsOutFromWhatItIsDrawnOn)
{
    tavir::TavirLookAndFeel lookAndFeel;
    const auto colour = [&lookAndFeel](int id) { return lookAndFeel.findColour(id); };
    const auto panel = colour(juce::AlertWindow::backgroundColourId);
    // Text whose own background is transparent is drawn on the dialog's panel.
    const auto on = [&](int backgroundId) { return colour(backgroundId).overlaidWith(juce::Colour()); };
    struct Case
    {
        const char* what;
        int textId;
        juce::Colour background;
    };
    const Case cases[] = {
        {"message", juce::AlertWindow::textColourId, panel},
        {"chooser title", juce::FileChooserDialogBox::titleTextColourId, panel},
        {"file list", juce::DirectoryContentsDisplayComponent::textColourId,
         panel.overlaidWith(colour(juce::ListBox::backgroundColourId))},
        {"selected file", juce::DirectoryContentsDisplayComponent::highlightedTextColourId,
         on(juce::DirectoryContentsDisplayComponent::highlightColourId)},
        {"folder box", juce::FileBrowserComponent::currentPathBoxTextColourId,
         on(juce::FileBrowserComponent::currentPathBoxBackgroundColourId)},
        {"file name box", juce::FileBrowserComponent::filenameBoxTextColourId,
         on(juce::FileBrowserComponent::filenameBoxBackgroundColourId)},
        {"\"file:\" label", juce::Label::textColourId, panel},
        {"text field", juce::TextEditor::textColourId,
         panel.overlaidWith(colour(juce::TextEditor::backgroundColourId))},
        {"button", juce::TextButton::textColourOffId,
         panel.overlaidWith(colour(juce::TextButton::buttonColourId))},
    };
    for (const auto& c : cases)
        EXPECT_GE(contrast(colour(c.textId), c.background), kLegibleContrast) << c.what;
}

// The most contrasting pixel of area against background: the core of the strokes of any text.
double textContrastIn(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    double best = 1.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max(best, contrast(image.getPixelAt(x, y), background));
    return best;
}

TEST(DialogColoursTest, FileSizesAndDatesAreLegibleInPlainAndSelectedRows)
{
    tavir::TavirLookAndFeel lookAndFeel;
    juce::TimeSliceThread thread("dialog colours test");
    juce::DirectoryContentsList contents(nullptr, thread);
    juce::FileListComponent list(contents);
    list.setLookAndFeel(&lookAndFeel);

    // Between and below the rows the list lets the dialog's panel show through.
    list.setSize(300, 200);
    EXPECT_EQ(plaudix::test::snapshotOf(list).getPixelAt(150, 100).getAlpha(), 0);

    constexpr int width = 600, height = 22;
    // Columns as JUCE lays them out: name to 70 %, size to 80 %, then the date.
    const juce::Rectangle<int> sizeColumn(420, 0, 60, height);
    const juce::Rectangle<int> dateColumn(480, 0, 112, height);
    for (const bool selected : {false, true})
    {
        const auto background =
            selected ? lookAndFeel.findColour(juce::DirectoryContentsDisplayComponent::highlightColourId)
                     : lookAndFeel.findColour(juce::AlertWindow::backgroundColourId);
        juce::Image row(juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g(row);
            g.fillAll(lookAndFeel.findColour(juce::AlertWindow::backgroundColourId));
            lookAndFeel.drawFileBrowserRow(g, width, height, juce::File("/tmp/Snap.wav"), "Snap.wav", nullptr,
                                           "473 bytes", "14 Dec '26 19:31", false, selected, 0, list);
        }
        plaudix::test::saveArtefact(row, selected ? "file-row-selected" : "file-row");
        EXPECT_GE(textContrastIn(row, sizeColumn, background), kLegibleContrast)
            << "size, selected " << selected;
        EXPECT_GE(textContrastIn(row, dateColumn, background), kLegibleContrast)
            << "date, selected " << selected;
    }
    list.setLookAndFeel(nullptr);
}

//==================================================================================================
// Answers

juce::AlertWindow* topAlert()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? dynamic_cast<juce::AlertWindow*>(modal->getModalComponent(0))
                                              : nullptr;
}

TEST(DialogHostTest, AnAnswerThatComesAfterItsOwnerClosedIsDroppedUnlessAskedToBeKept)
{
    struct Case
    {
        tavir::DialogHost::Results results;
        bool answerArrives;
    };
    for (const auto& c : {Case{tavir::DialogHost::Results::dropWithOwner, false},
                          Case{tavir::DialogHost::Results::keepWithoutOwner, true}})
    {
        auto owner = std::make_unique<juce::Component>();
        owner->setSize(620, 485);
        bool answered = false;
        tavir::DialogHost(owner.get(), c.results)
            .askOkCancel(juce::MessageBoxIconType::QuestionIcon, "Delete Preset", "Are you sure?",
                         [&answered](bool) { answered = true; });
        auto* alert = topAlert();
        ASSERT_NE(alert, nullptr);
        owner.reset();
        alert->exitModalState(1);
        plaudix::test::pumpMessagesUntil([&answered] { return answered; }, 300);
        EXPECT_EQ(answered, c.answerArrives);
    }
}
} // namespace
