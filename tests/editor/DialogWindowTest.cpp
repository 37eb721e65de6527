// The editor's dialogs under a real window manager (openbox), with the editor embedded in a host
// window of another X client, as a plug-in host shows it: where each dialog opens, whether it stays
// in front when the person clicks the host, and what it looks like (a screenshot of the screen).
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "ComponentSearch.h"
#include "ComponentSnapshot.h"
#include "DialogAlertWindow.h"
#include "DialogFrame.h"
#include "MessagePump.h"
#include "PlaudixEditor.h"
#include "PlaudixProcessor.h"
#include "ProcessorFixture.h"
#include "FileChooserAnswers.h"
#include "ScopedEnvironmentVariable.h"
#include "WavFiles.h"
#include "XTestInput.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using namespace plaudix::test;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

bool hasProperty(::Display* display, ::Window window, const char* name)
{
    const auto atom = XInternAtom(display, name, False);
    Atom type = None;
    int format = 0;
    unsigned long numItems = 0, bytesLeft = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, atom, 0, 1, False, AnyPropertyType, &type, &format, &numItems,
                       &bytesLeft, &data);
    if (data != nullptr)
        XFree(data);
    return type != None;
}

// The 32-bit items (CARDINAL, WINDOW) of a property of the root window, at most maxItems.
std::vector<long> rootPropertyOf(::Display* display, const char* name, Atom type, long maxItems)
{
    Atom actualType = None;
    int format = 0;
    unsigned long numItems = 0, bytesLeft = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, maxItems,
                       False, type, &actualType, &format, &numItems, &bytesLeft, &data);
    std::vector<long> items;
    if (data != nullptr)
    {
        // Xlib hands 32-bit items over as longs.
        const auto* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + numItems);
        XFree(data);
    }
    return items;
}

// A window of another X client, on a connection of its own, made where it is asked to be and mapped
// there: a position the user gave, which the window manager keeps rather than placing the window by
// its own rules. Gone with the object.
class ForeignWindow
{
public:
    ForeignWindow(juce::Rectangle<int> area, unsigned long colour) : display(XOpenDisplay(nullptr))
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), area.getX(), area.getY(),
                                     static_cast<unsigned int>(area.getWidth()),
                                     static_cast<unsigned int>(area.getHeight()), 0, 0, colour);
    }

    ~ForeignWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    ::Display* const display;
    ::Window window = 0;

protected:
    // Once the window's properties are set.
    void map()
    {
        XSizeHints hints{};
        hints.flags = USPosition;
        XSetWMNormalHints(display, window, &hints);
        XMapWindow(display, window);
        XFlush(display);
    }
};

// A host's window made by another X client, as Ardour's plug-in window is made by GTK: JUCE has
// no say over it, so nothing but the window manager can keep a dialog above it.
class ForeignHostWindow : public ForeignWindow
{
public:
    // Room around the editor for the host's own controls, where the person clicks.
    static constexpr int margin = 140;

    // area: where the host asks for its window's frame to go (a host reopens its plug-in windows
    // where they were last).
    explicit ForeignHostWindow(juce::Rectangle<int> area)
        : ForeignWindow(area, 0x5A6470), size(area.getWidth(), area.getHeight())
    {
        if (display == nullptr)
            return;
        XStoreName(display, window, "Host");
        map();
    }

    bool isManaged() const { return display != nullptr && hasProperty(display, window, "WM_STATE"); }

    juce::Point<int> screenPosition(juce::Point<int> local) const
    {
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), local.x, local.y, &x, &y, &child);
        return {x, y};
    }

    const juce::Point<int> size;
};

// The screen's size in pixels.
juce::Point<int> sizeOfTheScreen()
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    const juce::Point<int> size(DisplayWidth(display, DefaultScreen(display)),
                                DisplayHeight(display, DefaultScreen(display)));
    XCloseDisplay(display);
    return size;
}

// A panel along the bottom of the screen, as a desktop's task bar: it reserves its strip (a strut)
// and the window manager takes the strip out of the screen's user area.
class BottomPanel : public ForeignWindow
{
public:
    static constexpr int height = 48;

    explicit BottomPanel(juce::Point<int> screen = sizeOfTheScreen())
        : ForeignWindow({0, screen.y - height, screen.x, height}, 0x202020), screenSize(screen)
    {
        if (display == nullptr)
            return;
        const auto dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
        // Left, right, top, bottom, then the start and end of each along its edge.
        const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, screenSize.x - 1};
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
        map();
    }

    // The screen above the panel: where windows are seen whole.
    juce::Rectangle<int> userArea() const { return {0, 0, screenSize.x, screenSize.y - height}; }

    // Whether the window manager has taken the panel's strip out of the area it gives windows.
    bool isReserved() const
    {
        const auto workArea = rootPropertyOf(display, "_NET_WORKAREA", XA_CARDINAL, 4);
        return workArea.size() == 4 && workArea[3] == screenSize.y - height;
    }

private:
    const juce::Point<int> screenSize;
};

// The window manager of the test's own display, for as long as the object lives.
class WindowManager
{
public:
    bool start()
    {
        if (!openbox.start(juce::StringArray{"openbox", "--sm-disable"}, 0))
            return false;
        auto* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return false;
        const bool running = pumpMessagesUntil(
            [display]
            { return hasProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK"); },
            10000);
        XCloseDisplay(display);
        return running;
    }

    ~WindowManager() { openbox.kill(); }

private:
    juce::ChildProcess openbox;
};

// The window directly below the root (the window manager's frame) that holds window.
::Window frameOf(::Display* display, ::Window window)
{
    for (int depth = 0; depth < 32; ++depth)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &numChildren) == 0)
            return 0;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

// Position of a top-level frame in the stacking order, bottom first.
int stackingIndex(::Display* display, ::Window frame)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    int index = -1;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &numChildren) != 0)
    {
        for (unsigned int i = 0; i < numChildren; ++i)
            if (children[i] == frame)
                index = static_cast<int>(i);
        XFree(children);
    }
    return index;
}

class DialogWindowTest : public plaudix::test::OnScreenEditorTest<>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.start()) << "openbox did not start (scripts/install-deps.sh installs it)";
        OnScreenEditorTest::SetUp();
        // Files for the sample chooser to list with their sizes and dates.
        const auto samples = processor->globalSettings.getSamplesFolder();
        samples.createDirectory();
        for (const auto* name : {"Snap.wav", "Clap Room.wav", "Rimshot.wav"})
            plaudix::test::writeDecayingToneWav(samples.getChildFile(name), 22050, 44100.0);
    }

    void TearDown() override
    {
        OnScreenEditorTest::TearDown();
        host.reset();
        pumpMessagesFor(20);
    }

    // Where a host puts its window for an editor of editorSize.
    using HostPlacement = std::function<juce::Rectangle<int>(juce::Point<int> editorSize)>;

    // The editor at scale inside a new host window, as a VST3 host attaches it; by default the host's
    // window is roomy and well inside the screen.
    PlaudixPluginWindow& embedEditor(double scale, const HostPlacement& placeHost = {})
    {
        processor->windowScale = scale;
        open();
        // On the screen, in pixels.
        const auto editorSize = (juce::Point<float>(static_cast<float>(editor->getWidth()),
                                                    static_cast<float>(editor->getHeight())) *
                                 editor->getDesktopScaleFactor())
                                    .roundToInt();
        const auto hostArea =
            placeHost ? placeHost(editorSize)
                      : juce::Rectangle<int>(scale > 1.0 ? 30 : 300, scale > 1.0 ? 30 : 250,
                                             std::max(900, editorSize.x + ForeignHostWindow::margin),
                                             std::max(700, editorSize.y + ForeignHostWindow::margin));
        host = std::make_unique<ForeignHostWindow>(hostArea);
        EXPECT_TRUE(pumpMessagesUntil([this] { return host->isManaged(); }, 5000));
        editor->setTopLeftPosition(20, 20);
        editor->addToDesktop(0, reinterpret_cast<void*>(host->window));
        editor->setVisible(true);
        EXPECT_TRUE(input.waitUntilViewable(*editor));
        return window();
    }

    // The desktop windows the editor's dialogs open in (a chooser's frame, a message box).
    static juce::Array<juce::Component*> dialogWindowsOnTheDesktop()
    {
        juce::Array<juce::Component*> windows;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* c = desktop.getComponent(i);
            if (dynamic_cast<tavir::DialogFrame*>(c) != nullptr ||
                dynamic_cast<juce::AlertWindow*>(c) != nullptr)
                windows.add(c);
        }
        return windows;
    }

    // The desktop window a dialog of the editor opened in, once the window manager manages it.
    juce::Component* waitForDialog()
    {
        juce::Component* found = nullptr;
        pumpMessagesUntil(
            [&found, this]
            {
                for (auto* c : dialogWindowsOnTheDesktop())
                    if (c->isShowing() && c->getPeer() != nullptr &&
                        hasProperty(host->display, xWindowOf(*c), "WM_STATE"))
                        found = c;
                return found != nullptr;
            },
            5000);
        // Managed, then mapped in its frame where the window manager put it.
        if (found != nullptr && !input.waitUntilViewable(*found))
            return nullptr;
        return found;
    }

    static ::Window xWindowOf(juce::Component& c)
    {
        return reinterpret_cast<::Window>(c.getPeer()->getNativeHandle());
    }

    juce::Rectangle<int> hostScreenArea() const
    {
        return {host->screenPosition({}), host->screenPosition(host->size)};
    }

    juce::Rectangle<int> screenAreaOf(::Window window) const
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(host->display, window, &attributes);
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(host->display, window, DefaultRootWindow(host->display), 0, 0, &x, &y, &child);
        return {x, y, attributes.width, attributes.height};
    }

    // Where the window manager's frame of window (title bar and borders included) is on the screen,
    // once the window manager has stopped moving it.
    juce::Rectangle<int> settledFrameAreaOf(::Window window) const
    {
        const auto frameArea = [this, window]
        {
            const auto frame = frameOf(host->display, window);
            ::Window root = 0;
            int x = 0, y = 0;
            unsigned int width = 0, height = 0, border = 0, depth = 0;
            if (frame == 0 ||
                XGetGeometry(host->display, frame, &root, &x, &y, &width, &height, &border, &depth) == 0)
                return juce::Rectangle<int>();
            return juce::Rectangle<int>(x, y, static_cast<int>(width + 2 * border),
                                        static_cast<int>(height + 2 * border));
        };
        auto area = frameArea();
        for (int unchanged = 0, waited = 0; unchanged < 3 && waited < 3000; waited += 50)
        {
            pumpMessagesFor(50);
            const auto now = frameArea();
            unchanged = now == area ? unchanged + 1 : 0;
            area = now;
        }
        return area;
    }

    // Closes the editor, its host window and every dialog still open, before the next case opens its
    // own.
    void closeEditorAndDialogs()
    {
        editor.reset();
        TearDown();
        // The next case's dialog is told from this one's by its being the only one.
        pumpMessagesUntil([] { return dialogWindowsOnTheDesktop().isEmpty(); }, 5000);
    }

    void saveScreen(juce::Component& dialog, const juce::String& name)
    {
        const auto area =
            hostScreenArea().getUnion(screenAreaOf(frameOf(host->display, xWindowOf(dialog)))).expanded(10);
        plaudix::test::saveArtefact(input.screenshot(area), "dialog-over-host-" + name);
    }

    WindowManager windowManager;
    std::unique_ptr<ForeignHostWindow> host;
};

struct DialogCase
{
    const char* name;
    double editorScale;
    std::function<void(PlaudixPluginWindow&)> open;
};

TEST_F(DialogWindowTest, EveryDialogOpensOverTheEditorAndStaysInFrontWhenTheHostIsClicked)
{
    // A project whose custom sample has gone, restored while the editor is open.
    const auto stateWithMissingSample = ProcessorFixture::stateNamingSample("/gone/away/Lost.wav");
    const DialogCase cases[] = {
        {"save-preset", 1.0, [](PlaudixPluginWindow& w) { buttonOf(w, "Save Preset").triggerClick(); }},
        {"load-sample", 1.0,
         [](PlaudixPluginWindow& w) { buttonOf(w, "Load Custom Sample").triggerClick(); }},
        {"export", 1.0, [](PlaudixPluginWindow& w) { w.exportWavFile(); }},
        {"sample-folder", 0.5, [](PlaudixPluginWindow& w) { w.chooseCustomSampleFolder(); }},
        {"delete-question", 1.0, [](PlaudixPluginWindow& w) { w.deletePreset(); }},
        {"message-at-twice-the-size", 2.0,
         [](PlaudixPluginWindow& w)
         {
             w.getDialogHost().showMessage(juce::MessageBoxIconType::WarningIcon, "Export failed",
                                           "The clap could not be written.");
         }},
        {"sample-not-found-question", 1.0,
         [this, &stateWithMissingSample](PlaudixPluginWindow&)
         { ProcessorFixture::restoreState(*processor, stateWithMissingSample); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& window = embedEditor(c.editorScale);
        c.open(window);
        auto* dialog = waitForDialog();
        ASSERT_NE(dialog, nullptr) << "no dialog window was managed";
        const auto dialogWindow = xWindowOf(*dialog);

        // Marked as the host window's dialog: the window manager keeps it above that window.
        ::Window transientFor = 0;
        EXPECT_TRUE(XGetTransientForHint(host->display, dialogWindow, &transientFor));
        EXPECT_EQ(transientFor, host->window);

        // Over the editor, not in the middle of the screen.
        const auto editorArea =
            screenAreaOf(reinterpret_cast<::Window>(editor->getPeer()->getNativeHandle()));
        const auto dialogArea = screenAreaOf(dialogWindow);
        EXPECT_TRUE(dialogArea.contains(editorArea.getCentre()) ||
                    editorArea.contains(dialogArea.getCentre()))
            << "dialog at " << dialogArea.toString() << ", editor at " << editorArea.toString();
        EXPECT_LT(dialogArea.getCentre().getDistanceFrom(editorArea.getCentre()), 40)
            << "dialog at " << dialogArea.toString() << ", editor at " << editorArea.toString();
        // Never smaller than the desktop's own size, however small the editor.
        EXPECT_GE(dialog->getDesktopScaleFactor(), 1.0f);
        // Message boxes in the plug-in's light look, whoever asks.
        if (dynamic_cast<juce::AlertWindow*>(dialog) != nullptr)
        {
            EXPECT_NE(dynamic_cast<tavir::DialogAlertWindow*>(dialog), nullptr);
        }
        saveScreen(*dialog, c.name);

        // A click on the host's own part of its window, as on Ardour's.
        const auto hostPoint = host->screenPosition(host->size - juce::Point<int>(30, 30));
        ASSERT_FALSE(dialogArea.contains(hostPoint));
        input.moveTo(hostPoint);
        input.pressButton(plaudix::test::XTestInput::left);
        input.releaseButton(plaudix::test::XTestInput::left);
        input.sync();
        // Timed: that the host's window does not come above the dialog is what is checked.
        pumpMessagesFor(500);
        EXPECT_GT(stackingIndex(host->display, frameOf(host->display, dialogWindow)),
                  stackingIndex(host->display, frameOf(host->display, host->window)))
            << "the host's window came above the dialog";
        saveScreen(*dialog, juce::String(c.name) + "-host-clicked");

        closeEditorAndDialogs();
    }
}

// The desktop's scale for all of JUCE's windows, back to 1 at the end.
struct ScopedGlobalScale
{
    explicit ScopedGlobalScale(float scale) { juce::Desktop::getInstance().setGlobalScaleFactor(scale); }
    ~ScopedGlobalScale() { juce::Desktop::getInstance().setGlobalScaleFactor(1.0f); }
    ScopedGlobalScale(const ScopedGlobalScale&) = delete;
    ScopedGlobalScale& operator=(const ScopedGlobalScale&) = delete;
};

// A host reopens its plug-in window where it was last, which may be against an edge of the screen or
// partly off it. Every dialog then still opens whole in the part of the screen that windows may
// cover (above a panel, inside the screen's edges), the window manager's title bar and borders
// included: its buttons are never out of reach.
TEST_F(DialogWindowTest, EveryDialogOpensWholeInsideTheUserAreaWhereverTheHostPutTheEditor)
{
    const BottomPanel panel;
    ASSERT_TRUE(pumpMessagesUntil([&panel] { return panel.isReserved(); }, 5000))
        << "the window manager kept no room for the panel";
    const auto userArea = panel.userArea();

    struct Placement
    {
        const char* name;
        double editorScale;
        // Where the host's window sits in the user area: (0, 0) at its top-left corner, (1, 1) at its
        // bottom-right one; beyond 1 it hangs off the screen.
        juce::Point<float> anchor;
        float globalScale = 1.0f;
    };
    const Placement placements[] = {
        {"top-left", 1.0, {0.0f, 0.0f}},
        {"bottom-edge", 1.0, {0.5f, 1.0f}},
        {"over-the-right-edge", 1.0, {1.1f, 0.5f}},
        {"partly-off-the-screen", 1.0, {1.3f, 1.5f}},
        {"bottom-edge-at-twice-the-size", 2.0, {0.5f, 1.0f}},
        {"bottom-edge-at-a-global-scale", 1.0, {0.5f, 1.0f}, 1.5f},
    };
    const auto stateWithMissingSample = ProcessorFixture::stateNamingSample("/gone/away/Lost.wav");
    const std::pair<const char*, std::function<void(PlaudixPluginWindow&)>> dialogs[] = {
        {"question", [this, &stateWithMissingSample](PlaudixPluginWindow&)
         { ProcessorFixture::restoreState(*processor, stateWithMissingSample); }},
        {"chooser", [](PlaudixPluginWindow& w) { buttonOf(w, "Load Custom Sample").triggerClick(); }},
    };

    for (const auto& placement : placements)
    {
        const ScopedGlobalScale globalScale(placement.globalScale);
        for (const auto& [dialogName, openDialog] : dialogs)
        {
            const auto name = juce::String(placement.name) + "-" + dialogName;
            SCOPED_TRACE(name);
            // The host's window holds the editor with a small margin around it.
            constexpr int hostMargin = 20;
            auto& window =
                embedEditor(placement.editorScale,
                            [&](juce::Point<int> editorSize)
                            {
                                const auto hostSize = editorSize + juce::Point<int>(2, 2) * hostMargin;
                                const auto room =
                                    (userArea.getBottomRight() - hostSize - userArea.getTopLeft()).toFloat();
                                const auto topLeft =
                                    userArea.getTopLeft() + juce::Point<float>(room.x * placement.anchor.x,
                                                                               room.y * placement.anchor.y)
                                                                .roundToInt();
                                return juce::Rectangle<int>(topLeft.x, topLeft.y, hostSize.x, hostSize.y);
                            });
            const auto editorArea =
                screenAreaOf(reinterpret_cast<::Window>(editor->getPeer()->getNativeHandle()));
            const bool hangsOff = placement.anchor.x > 1.0f || placement.anchor.y > 1.0f;
            ASSERT_TRUE(!hangsOff || !userArea.contains(editorArea))
                << "the window manager moved the host's window in";
            openDialog(window);
            auto* dialog = waitForDialog();
            ASSERT_NE(dialog, nullptr) << "no dialog window was managed";
            const auto framed = settledFrameAreaOf(xWindowOf(*dialog));
            ASSERT_FALSE(framed.isEmpty()) << "no frame around the dialog";
            EXPECT_TRUE(userArea.contains(framed))
                << "dialog framed at " << framed.toString() << " over the editor at " << editorArea.toString()
                << ", user area " << userArea.toString();
            // Still over the editor, as near as the screen lets it be.
            EXPECT_TRUE(framed.intersects(editorArea));
            plaudix::test::saveArtefact(
                input.screenshot(userArea.withBottom(userArea.getBottom() + BottomPanel::height)),
                "dialog-placed-" + name);

            closeEditorAndDialogs();
        }
    }
}

// A host restores a project before it opens any editor. The question about the project's custom
// sample, which has moved, waits for the first editor the host shows and opens over it, in the
// plug-in's light look and in front of the host; OK there opens the chooser over the editor too,
// and the sample located in it loads.
TEST_F(DialogWindowTest, QuestionOfAProjectRestoredBeforeAnyEditorOpensOverTheFirstOneShown)
{
    const auto located =
        processor->globalSettings.getSamplesFolder().getSiblingFile("Moved").getChildFile("Lost.wav");
    ASSERT_TRUE(located.getParentDirectory().createDirectory());
    ASSERT_EQ(plaudix::test::writeDecayingToneWav(located, 22050, 44100.0), located);
    ProcessorFixture::restoreState(*processor, ProcessorFixture::stateNamingSample("/gone/away/Lost.wav"));
    pumpMessagesFor(300);
    EXPECT_TRUE(dialogWindowsOnTheDesktop().isEmpty()) << "asked with no editor to open over";

    embedEditor(1.0);
    auto* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr) << "the question did not open once the editor was shown";
    auto* question = dynamic_cast<tavir::DialogAlertWindow*>(dialog);
    ASSERT_NE(question, nullptr) << "not the plug-in's own message box";
    EXPECT_EQ(question->getName(), "Sample not found");
    ::Window transientFor = 0;
    EXPECT_TRUE(XGetTransientForHint(host->display, xWindowOf(*question), &transientFor));
    EXPECT_EQ(transientFor, host->window);
    const auto editorArea = screenAreaOf(reinterpret_cast<::Window>(editor->getPeer()->getNativeHandle()));
    const auto questionArea = screenAreaOf(xWindowOf(*question));
    EXPECT_LT(questionArea.getCentre().getDistanceFrom(editorArea.getCentre()), 40)
        << "question at " << questionArea.toString() << ", editor at " << editorArea.toString();
    // Light, as seen on the screen: JUCE's own box is dark grey.
    const auto seen = input.screenshot(questionArea);
    EXPECT_GT(seen.getPixelAt(6, seen.getHeight() - 6).getBrightness(), 0.7f);
    saveScreen(*question, "sample-not-found-after-restore");

    auto* ok = findButtonWithText(*question, "OK");
    ASSERT_NE(ok, nullptr);
    input.click(*ok, ok->getLocalBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil(
        []
        {
            for (auto* c : dialogWindowsOnTheDesktop())
                if (dynamic_cast<tavir::DialogFrame*>(c) != nullptr)
                    return true;
            return false;
        },
        5000))
        << "OK opened no chooser";
    auto* chooser = waitForDialog();
    ASSERT_NE(dynamic_cast<tavir::DialogFrame*>(chooser), nullptr);
    EXPECT_EQ(chooser->getName(), "Locate Lost.wav...");
    EXPECT_TRUE(XGetTransientForHint(host->display, xWindowOf(*chooser), &transientFor));
    EXPECT_EQ(transientFor, host->window);
    saveScreen(*chooser, "locate-chooser-after-restore");

    ASSERT_TRUE(plaudix::test::chooseInFileChooser(located));
    EXPECT_EQ(processor->getCustomSamplePath(), located.getFullPathName());
    EXPECT_EQ(processor->synths[PlaudixProcessor::kMainRow][PlaudixProcessor::kColumnCustom]->getNumSounds(),
              PlaudixProcessor::kNumPositions);
}

bool isViewable(::Display* display, ::Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Whether a dialog window of the editor's still waits for its answer.
bool isWaiting(juce::Component& dialog)
{
    if (auto* frame = dynamic_cast<tavir::DialogFrame*>(&dialog))
        return frame->getDialog() != nullptr && frame->getDialog()->isCurrentlyModal(false);
    return dialog.isCurrentlyModal(false);
}

// A host may close its plug-in window by hiding it, as Ardour and Carla do: its window, which the
// window manager manages and the editor is embedded in, is unmapped, and nothing tells the editor.
// Every dialog over the editor goes with it (JUCE's question over the chooser too) and none is
// answered meanwhile; when the host shows its window again they are all back, over the editor and
// above the host's window, still waiting for their answers.
TEST_F(DialogWindowTest, EveryDialogGoesWithTheHostsHiddenWindowAndComesBackUnansweredOverTheEditor)
{
    auto& window = embedEditor(1.0);
    buttonOf(window, "Save Preset").triggerClick();
    ASSERT_NE(waitForDialog(), nullptr);
    ASSERT_TRUE(plaudix::test::typeIntoFileChooser(
        processor->globalSettings.getSamplesFolder().getChildFile("Snap.wav"), "Save"));
    ASSERT_TRUE(pumpMessagesUntil([] { return dialogWindowsOnTheDesktop().size() == 2; }, 5000))
        << "no question about the file that exists";
    ProcessorFixture::restoreState(*processor, ProcessorFixture::stateNamingSample("/gone/away/Lost.wav"));
    window.getDialogHost().showMessage(juce::MessageBoxIconType::WarningIcon, "Export failed",
                                       "The clap could not be written.");

    struct Open
    {
        juce::Component::SafePointer<juce::Component> dialog;
        ::Window xWindow;
        // The window it is transient for, and centred over.
        ::Window over;
    };
    std::vector<Open> open;
    const auto allManaged = [this]
    {
        const auto dialogs = dialogWindowsOnTheDesktop();
        for (auto* dialog : dialogs)
            if (dialog->getPeer() == nullptr || !hasProperty(host->display, xWindowOf(*dialog), "WM_STATE") ||
                !isViewable(host->display, xWindowOf(*dialog)))
                return false;
        return dialogs.size() == 4;
    };
    ASSERT_TRUE(pumpMessagesUntil(allManaged, 5000)) << dialogWindowsOnTheDesktop().size() << " dialogs";
    ::Window chooserWindow = 0;
    for (auto* dialog : dialogWindowsOnTheDesktop())
        if (dynamic_cast<tavir::DialogFrame*>(dialog) != nullptr)
            chooserWindow = xWindowOf(*dialog);
    for (auto* dialog : dialogWindowsOnTheDesktop())
    {
        const bool overChooser = dialog->getName() == "File already exists";
        open.push_back({dialog, xWindowOf(*dialog), overChooser ? chooserWindow : host->window});
    }
    const auto* chooser = window.getChooserSlot().get();
    ASSERT_NE(chooser, nullptr);

    XUnmapWindow(host->display, host->window);
    XSync(host->display, False);
    const auto noneViewable = [this, &open]
    {
        for (const auto& o : open)
            if (isViewable(host->display, o.xWindow))
                return false;
        return true;
    };
    EXPECT_TRUE(pumpMessagesUntil(noneViewable, 2000)) << "a dialog stayed on the screen without the editor";

    // A message that comes meanwhile (an export that failed) opens out of sight, never shown alone.
    window.getDialogHost().showMessage(juce::MessageBoxIconType::WarningIcon, "Export failed",
                                       "The disk is full.");
    auto* late = plaudix::test::openModal<juce::AlertWindow>();
    ASSERT_NE(late, nullptr);
    open.push_back({late, xWindowOf(*late), host->window});
    bool everShown = false;
    pumpMessagesUntil([&] { return (everShown = everShown || !noneViewable()); }, 150);
    EXPECT_FALSE(everShown) << "the message showed without the editor";

    // JUCE's dialogs are modal for every window of the plug-in's, but those out of sight hold no
    // other editor: its clicks are taken. And they stay out of sight when its dialog closes,
    // although JUCE then brings the modal windows left to the front.
    {
        PlaudixEditor other(*processor);
        ASSERT_TRUE(input.showOnDesktop(other, {900, 60}));
        auto& save = buttonOf(*other.window, "Save Preset");
        input.click(save, save.getLocalBounds().getCentre());
        ASSERT_TRUE(pumpMessagesUntil([&other] { return other.window->getChooserSlot() != nullptr; }, 2000))
            << "the other editor's click was held";
        // The front one, the last opened.
        const juce::Component::SafePointer<juce::Component> box(
            plaudix::test::openModal<juce::FileChooserDialogBox>());
        ASSERT_NE(box, nullptr);
        findButtonWithText(*box, "Cancel")->triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&box] { return box == nullptr; }, 2000)) << "Cancel closed nothing";
        pumpMessagesFor(120);
        EXPECT_TRUE(noneViewable()) << "a dialog came back without the editor";
    }
    for (const auto& o : open)
    {
        ASSERT_NE(o.dialog, nullptr) << "a dialog closed";
        EXPECT_TRUE(isWaiting(*o.dialog)) << o.dialog->getName() << " was answered";
    }
    EXPECT_EQ(window.getChooserSlot().get(), chooser);
    EXPECT_FALSE(processor->questionOnScreen.expired()) << "the question was answered";

    // The host shows its window again and then moves it, in steps, to where it was last (as Ardour
    // does): the dialogs come back over the editor where it ends.
    XMapWindow(host->display, host->window);
    XSync(host->display, False);
    ASSERT_TRUE(pumpMessagesUntil(
        [this] { return host->isManaged() && isViewable(host->display, xWindowOf(*editor)); }, 5000));
    const auto shownAt = host->screenPosition({});
    for (int step = 1; step <= 10; ++step)
    {
        XMoveWindow(host->display, host->window, shownAt.x + 15 * step, shownAt.y + 6 * step);
        XSync(host->display, False);
        pumpMessagesFor(20);
    }
    // Placed over the editor as they are mapped; the window manager frames them a moment later.
    const auto overWhat = [this](const Open& o)
    { return screenAreaOf(o.over == host->window ? xWindowOf(*editor) : o.over); };
    const auto allBack = [this, &open, &overWhat]
    {
        for (const auto& o : open)
            if (!isViewable(host->display, o.xWindow) || !hasProperty(host->display, o.xWindow, "WM_STATE") ||
                screenAreaOf(o.xWindow).getCentre().getDistanceFrom(overWhat(o).getCentre()) >= 40)
                return false;
        return true;
    };
    EXPECT_TRUE(pumpMessagesUntil(allBack, 5000)) << "not every dialog came back over the editor";
    saveScreen(*open.front().dialog, "back-after-the-host-showed-its-window");

    for (const auto& o : open)
    {
        SCOPED_TRACE(o.dialog->getName());
        ::Window transientFor = 0;
        EXPECT_TRUE(XGetTransientForHint(host->display, o.xWindow, &transientFor));
        EXPECT_EQ(transientFor, o.over);
        EXPECT_LT(screenAreaOf(o.xWindow).getCentre().getDistanceFrom(overWhat(o).getCentre()), 40)
            << "dialog at " << screenAreaOf(o.xWindow).toString() << ", over " << overWhat(o).toString();
        EXPECT_GT(stackingIndex(host->display, frameOf(host->display, o.xWindow)),
                  stackingIndex(host->display, frameOf(host->display, o.over)))
            << "not above the window it belongs to";
        EXPECT_TRUE(isWaiting(*o.dialog));
    }
}

// The client window the window manager manages under title, while it is on the screen; 0 while
// none is.
::Window shownClientNamed(::Display* display, const char* title)
{
    for (const auto item : rootPropertyOf(display, "_NET_CLIENT_LIST", XA_WINDOW, 1024))
    {
        const auto window = static_cast<::Window>(item);
        char* name = nullptr;
        if (XFetchName(display, window, &name) == 0 || name == nullptr)
            continue;
        const bool named = std::strcmp(name, title) == 0;
        XFree(name);
        if (named && isViewable(display, window))
            return window;
    }
    return 0;
}

// Where the desktop has a chooser of its own (zenity, kdialog), JUCE runs it as a program: it goes
// with the host's hidden window too, and is there again, unanswered, when the host shows it.
TEST_F(DialogWindowTest, DesktopsOwnChooserGoesWithTheHostsHiddenWindowAndComesBackUnanswered)
{
    if (testing::UnitTest::GetInstance()->test_to_run_count() > 1)
        GTEST_SKIP() << "JUCE looks for the desktop's chooser once per process: needs a process of its own";
    const auto target = processor->globalSettings.getSamplesFolder().getSiblingFile("Stand In.mvp");
    const plaudix::test::ScopedEnvironmentVariable path("PATH", std::string(PLAUDIX_DESKTOP_CHOOSER_DIR) +
                                                                    ":" + std::getenv("PATH"));
    const plaudix::test::ScopedEnvironmentVariable answer("PLAUDIX_DESKTOP_CHOOSER_ANSWER",
                                                          target.getFullPathName().toStdString());
    ASSERT_TRUE(juce::FileChooser::isPlatformDialogAvailable());

    auto& window = embedEditor(1.0);
    buttonOf(window, "Save Preset").triggerClick();
    ::Window chooser = 0;
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return (chooser = shownClientNamed(host->display, "Save Preset")) != 0; }, 5000))
        << "the desktop's chooser did not open";

    XUnmapWindow(host->display, host->window);
    XSync(host->display, False);
    EXPECT_TRUE(pumpMessagesUntil([&] { return !isViewable(host->display, chooser); }, 2000))
        << "the chooser stayed on the screen without the editor";
    pumpMessagesFor(200);
    EXPECT_FALSE(isViewable(host->display, chooser));
    EXPECT_NE(window.getChooserSlot(), nullptr);
    EXPECT_FALSE(target.existsAsFile()) << "the chooser was answered";

    XMapWindow(host->display, host->window);
    XSync(host->display, False);
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return shownClientNamed(host->display, "Save Preset") == chooser; }, 5000))
        << "the chooser did not come back with the editor";

    // Answered now, it saves the preset.
    const auto area = screenAreaOf(chooser);
    input.moveTo(area.getCentre());
    input.pressButton(plaudix::test::XTestInput::left);
    input.releaseButton(plaudix::test::XTestInput::left);
    input.tapKey(XK_Return);
    EXPECT_TRUE(pumpMessagesUntil([&target] { return target.existsAsFile(); }, 5000)) << "no preset saved";
}
} // namespace
