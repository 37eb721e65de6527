/*
 * Tests the preset box: a label showing the current preset's name over a pop-up menu built from
 * the presets folder tree, with stepping, deferred rebuilds, menu results and the open-folder
 * item. PresetMenuTest gives each test a temporary data folder, whose presets folder comes from
 * getPresetsFolder. It writes preset files and symbolic links there and records the box's change
 * messages. outline turns a built menu into text, so whole menus can be compared as strings.
 * OpenPresetMenuTest adds a real window on the desktop and XTest input, so menus can be opened by
 * clicking and hovering. LaunchRecorder installs a launch override that answers each launch with a
 * fixed result and keeps the arguments.
 */
#include "ComboboxSubmenu.h"
#include "ComponentSnapshot.h"
#include "DataFolders.h"
#include "DesktopLauncher.h"
#include "MenuWindows.h"
#include "MessagePump.h"
#include "Recorders.h"
#include "TavirLookAndFeel.h"
#include "TempDataFolder.h"
#include "XTestInput.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using plaudix::test::ChangeRecorder;
using plaudix::test::menuItemIn;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;
using tavir::ComboboxSubmenu;

// The menu as text: "name=id" per preset ("*" when ticked), "Folder[...]" per sub-menu, "---" per
// separator.
juce::String outline(const juce::PopupMenu& menu)
{
    juce::StringArray entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            entries.add("---");
        else if (item.subMenu != nullptr)
            entries.add(item.text + "[" + outline(*item.subMenu) + "]");
        else
            entries.add(item.text + "=" + juce::String(item.itemID) + (item.isTicked ? "*" : ""));
    }
    // Entries are joined with "; ", so a whole menu compares as one string.
    return entries.joinIntoString("; ");
}

// Answers every launch of the desktop opener with result and remembers the arguments.
class LaunchRecorder
{
public:
    explicit LaunchRecorder(juce::Result answer = juce::Result::ok()) : result(answer) {}

    std::vector<juce::StringArray> launches;

private:
    juce::Result result;
    // The override is declared last, so launches and result already exist before the lambda can
    // run.
    tavir::DesktopLauncher::ScopedLaunchOverride override{[this](const juce::StringArray& arguments)
                                                          {
                                                              launches.push_back(arguments);
                                                              return result;
                                                          }};
};

juce::AlertWindow* openAlertWindow()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    // Returns the first modal component if it is an alert window, and null if there is no modal
    // component or it is some other kind.
    return modal->getNumModalComponents() > 0 ? dynamic_cast<juce::AlertWindow*>(modal->getModalComponent(0))
                                              : nullptr;
}

class PresetMenuTest : public ::testing::Test
{
protected:
    juce::File preset(const juce::String& relativePath) const { return root.getChildFile(relativePath); }

    juce::String pathOf(const juce::String& relativePath) const
    {
        // An empty relative path maps to an empty string, which is how the cases write "no current
        // preset".
        return relativePath.isEmpty() ? juce::String() : preset(relativePath).getFullPathName();
    }

    static juce::File write(const juce::File& file)
    {
        // Parent folders are created first. Every preset gets the same minimal content, so only
        // names and places differ.
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText("<PlaudixPreset/>"));
        return file;
    }

    juce::File writePreset(const juce::String& relativePath) const { return write(preset(relativePath)); }

    static void link(const juce::File& linkFile, const juce::File& target)
    {
        linkFile.getParentDirectory().createDirectory();
        // symlink does not need its target to exist, which is how the dangling links are made. The
        // call must return 0.
        ASSERT_EQ(::symlink(target.getFullPathName().toRawUTF8(), linkFile.getFullPathName().toRawUTF8()), 0);
    }

    juce::File outside(const juce::String& relativePath) const
    {
        // This lies outside the presets folder but inside the temporary data folder, so links can
        // point out of the tree.
        return data.getRoot().getChildFile("elsewhere").getChildFile(relativePath);
    }

    // Nested folders, natural order across case, a link back to the root, a dangling folder link,
    // a dangling preset link, a link to a folder outside the tree, a colon inside a name.
    void makeTree() const
    {
        // "clap 2" and "Clap 10" check natural order that ignores case: 2 sorts before 10 despite
        // the capital.
        for (const auto* name : {"Big.mvp", "clap 2.mvp", "Clap 10.mvp", "MIX: Big.mvp", "Drums/Snare.mvp",
                                 "Drums/Deep/Kick.mvp"})
            writePreset(name);
        // notes.txt has the same content as a preset but a different extension, and it must not be
        // listed.
        write(preset("notes.txt"));
        write(outside("Library/Vinyl.mvp"));
        // Drums/Loop links back to the root, and the outline shows it is left out. The dangling
        // links Gone and Lost.mvp are not listed either.
        link(preset("Drums/Loop"), root);
        link(preset("Gone"), data.getRoot().getChildFile("missing"));
        link(preset("Lost.mvp"), data.getRoot().getChildFile("missing.mvp"));
        // The link is named Shared, yet the outline lists it as Library, and Vinyl keeps its path
        // under the target. The menu follows this link to its target for both the name and the
        // path.
        link(preset("Shared"), outside("Library"));
    }

    plaudix::test::TempDataFolder data;
    tavir::GlobalSettings settings;
    // root is initialised after data because of declaration order, so the temporary data folder is
    // in place before getPresetsFolder is called.
    const juce::File root = tavir::getPresetsFolder(settings);
    ComboboxSubmenu box;
    ChangeRecorder changes;

    void SetUp() override { box.addChangeListener(&changes); }
    void TearDown() override { box.removeChangeListener(&changes); }
};

TEST_F(PresetMenuTest, TreeIsListedOnceDepthFirstInNaturalOrder)
{
    makeTree();
    // false asks for an immediate rebuild. The deferred form is covered by later tests.
    box.rebuildMenu(false);

    // At each level, folders come before presets. Ids are numbered depth first from 1, nothing is
    // ticked because no preset is current, and the folder item sits after a separator.
    EXPECT_EQ(outline(box.getMenu()), "Drums[Deep[Kick=1]; Snare=2]; Library[Vinyl=3]; Big=4; clap 2=5; "
                                      "Clap 10=6; MIX: Big=7; ---; Open presets folder=99999");

    // Stepping from no preset visits the ids in order and wraps; a linked folder's presets keep
    // their paths under the link's target.
    const juce::StringArray expected{pathOf("Drums/Deep/Kick.mvp"),
                                     pathOf("Drums/Snare.mvp"),
                                     outside("Library/Vinyl.mvp").getFullPathName(),
                                     pathOf("Big.mvp"),
                                     pathOf("clap 2.mvp"),
                                     pathOf("Clap 10.mvp"),
                                     pathOf("MIX: Big.mvp"),
                                     pathOf("Drums/Deep/Kick.mvp")};
    juce::StringArray visited;
    // Eight steps over seven presets: the eighth step wraps back to the first id.
    for (int step = 0; step < expected.size(); ++step)
    {
        box.nextPreset();
        visited.add(box.getCurrentPresetPath());
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(PresetMenuTest, FoldersNestedBeyondTheDepthLimitAreLeftOut)
{
    juce::String folder;
    // Builds maxFolderDepth + 4 nested levels with one preset in each, so the last four levels are
    // deeper than the limit.
    for (int depth = 1; depth <= ComboboxSubmenu::maxFolderDepth + 4; ++depth)
    {
        folder += "Level " + juce::String(depth) + "/";
        writePreset(folder + "P" + juce::String(depth) + ".mvp");
    }
    box.rebuildMenu(false);

    // Deepest first: the first id belongs to the deepest folder still listed.
    box.nextPreset();
    EXPECT_EQ(box.getPresetName(), "P" + juce::String(ComboboxSubmenu::maxFolderDepth));
    // Stepping back from the first id wraps to the last one, which is the top folder's P1 because
    // presets come after sub-folders.
    box.previousPreset();
    EXPECT_EQ(box.getPresetName(), "P1") << "the last id wraps around to the top folder's preset";
}

TEST_F(PresetMenuTest, EmptyFolderOffersOnlyTheFolderItemAndSteppingDoesNothing)
{
    // No preset files exist, so the menu holds only the folder item and nothing becomes current.
    box.setPreset("Init", false, false);
    EXPECT_EQ(outline(box.getMenu()), "Open presets folder=99999");

    box.nextPreset();
    box.previousPreset();
    pumpMessagesFor(20);
    EXPECT_EQ(box.getCurrentPresetPath(), "");
    EXPECT_EQ(box.getPresetName(), "Init");
    EXPECT_EQ(changes.count, 0) << "no empty path is handed to the listener";
}

TEST_F(PresetMenuTest, SetPresetFindsThePresetOrLeavesNoneCurrent)
{
    struct Case
    {
        const char* text; // {root} stands for the presets folder, {winroot} for it as a Windows path
        bool nameOnly;
        bool initExists;
        const char* label;
        const char* current; // relative to the presets folder; "" for none
    };
    // A bare name is looked up as that name plus .mvp in the presets folder. A full path, or a
    // Windows-style path under the folder, is made current. A path outside the folder or to a
    // missing file only sets the label. nameOnly changes only the label and keeps the current
    // preset.
    const Case cases[] = {
        {"Init", false, true, "Init", "Init.mvp"},
        {"Init", false, false, "Init", ""},
        {"{root}/Drums/Snare.mvp", false, false, "Snare", "Drums/Snare.mvp"},
        {"{winroot}\\Drums\\Snare.mvp", false, false, "Snare", "Drums/Snare.mvp"},
        {"{root}/MIX: Big.mvp", false, false, "MIX: Big", "MIX: Big.mvp"},
        {"{outside}/Other.mvp", false, false, "Other", ""},
        {"{root}/Missing.mvp", false, false, "Missing", ""},
        {"Any name", true, false, "Any name", "Big.mvp"},
    };

    for (const auto* name : {"Big.mvp", "MIX: Big.mvp", "Drums/Snare.mvp"})
        writePreset(name);
    write(outside("Other.mvp"));
    const auto rootPath = root.getFullPathName();

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        if (c.initExists)
            writePreset("Init.mvp");
        else
            preset("Init.mvp").deleteFile();

        // Each case gets a fresh box that starts at Big.mvp, so a case that finds nothing must
        // clear the current path rather than keep Big.
        ComboboxSubmenu menu;
        menu.setPreset(pathOf("Big.mvp"), false, false);
        ASSERT_EQ(menu.getCurrentPresetPath(), pathOf("Big.mvp"));

        const auto text = juce::String(c.text)
                              .replace("{root}", rootPath)
                              .replace("{winroot}", "C:" + rootPath.replaceCharacter('/', '\\'))
                              .replace("{outside}", outside({}).getFullPathName());
        menu.setPreset(text, c.nameOnly, false);
        EXPECT_EQ(menu.getPresetName(), c.label);
        EXPECT_EQ(menu.getCurrentPresetPath(), pathOf(c.current));
    }
}

TEST_F(PresetMenuTest, SteppingWrapsAroundAndTellsListeners)
{
    struct Case
    {
        const char* start; // "" for no current preset
        bool forward;
        const char* expected;
    };
    // The ids in order are Kick 1, Snare 2, Vinyl 3, Big 4, clap 2 5, Clap 10 6 and MIX: Big 7.
    // Next from 7 wraps to 1 and previous from 1 wraps to 7. With nothing current, next gives 1
    // and previous gives 7.
    const Case cases[] = {
        {"MIX: Big.mvp", true, "Drums/Deep/Kick.mvp"},
        {"Drums/Deep/Kick.mvp", false, "MIX: Big.mvp"},
        {"Big.mvp", true, "clap 2.mvp"},
        {"Clap 10.mvp", false, "clap 2.mvp"},
        {"", true, "Drums/Deep/Kick.mvp"},
        {"", false, "MIX: Big.mvp"},
    };
    makeTree();

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.start) + (c.forward ? " next" : " previous"));
        // There is no Init.mvp here, so an empty start leaves no preset current.
        box.setPreset(c.start[0] != 0 ? pathOf(c.start) : "Init", false, true);
        changes.count = 0;

        c.forward ? box.nextPreset() : box.previousPreset();
        EXPECT_EQ(box.getCurrentPresetPath(), pathOf(c.expected));
        EXPECT_EQ(box.getPresetName(), preset(c.expected).getFileNameWithoutExtension());
        // The change message is waited for up to 2000 ms, and its source must be this box.
        EXPECT_TRUE(pumpMessagesUntil([&] { return changes.count > 0; }, 2000));
        EXPECT_EQ(changes.lastSource, &box);
    }
}

TEST_F(PresetMenuTest, DeferredRebuildFindsTheCurrentPresetAgain)
{
    struct Case
    {
        const char* name;
        std::function<void()> changeFolder;
        const char* currentAfter;
        const char* outlineAfter;
    };
    // Aaa sorts before Big and moves Big from id 1 to 2, while the tick stays with Big. Deleting
    // Big leaves no preset current, and clap 2 takes id 1.
    const Case cases[] = {
        {"a preset added before it", [this] { writePreset("Aaa.mvp"); }, "Big.mvp",
         "Aaa=1; Big=2*; clap 2=3; ---; Open presets folder=99999"},
        {"the current preset deleted", [this] { preset("Big.mvp").deleteFile(); }, "",
         "clap 2=1; ---; Open presets folder=99999"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removing the xdg folder between cases means each case starts with only Big and clap 2.
        data.getRoot().getChildFile("xdg").deleteRecursively();
        writePreset("Big.mvp");
        writePreset("clap 2.mvp");
        ComboboxSubmenu menu;
        menu.setPreset(pathOf("Big.mvp"), false, false);

        c.changeFolder();
        menu.rebuildMenu(true);
        EXPECT_EQ(menu.getCurrentPresetPath(), "") << "nothing is current while the rebuild is pending";

        EXPECT_TRUE(
            pumpMessagesUntil([&] { return juce::String(outline(menu.getMenu())) == c.outlineAfter; }));
        EXPECT_EQ(menu.getCurrentPresetPath(), pathOf(c.currentAfter));
        EXPECT_EQ(menu.getPresetName(), "Big") << "the box keeps its text";
    }
}

TEST_F(PresetMenuTest, RequestsInABurstGiveOneRebuildAfterTheLast)
{
    writePreset("Big.mvp");
    box.setPreset(pathOf("Big.mvp"), false, false);

    // Timed pauses: that no rebuild comes within the wait is what is checked.
    box.rebuildMenu(true);
    // Each pause is 60% of the delay, so the two add up to 120%. A rebuild timed from the first
    // request would already have run; an empty path shows that the second request restarted the
    // wait.
    pumpMessagesFor(ComboboxSubmenu::deferredRebuildMs * 6 / 10);
    box.rebuildMenu(true);
    pumpMessagesFor(ComboboxSubmenu::deferredRebuildMs * 6 / 10);
    EXPECT_EQ(box.getCurrentPresetPath(), "") << "the second request restarted the wait";

    EXPECT_TRUE(pumpMessagesUntil([&] { return box.getCurrentPresetPath().isNotEmpty(); }));
    EXPECT_EQ(box.getCurrentPresetPath(), pathOf("Big.mvp"));
}

TEST_F(PresetMenuTest, SteppingWhileARebuildIsPendingStartsFromTheCurrentPreset)
{
    for (const auto* name : {"Big.mvp", "clap 2.mvp", "Clap 10.mvp"})
        writePreset(name);

    for (const bool forward : {true, false})
    {
        SCOPED_TRACE(forward ? "next" : "previous");
        box.setPreset(pathOf("clap 2.mvp"), false, false);
        // The pending rebuild clears the current path, yet stepping still starts from clap 2: next
        // gives Clap 10 and previous gives Big.
        box.rebuildMenu(true);
        changes.count = 0;

        forward ? box.nextPreset() : box.previousPreset();
        const auto expected = forward ? "Clap 10.mvp" : "Big.mvp";
        EXPECT_EQ(box.getCurrentPresetPath(), pathOf(expected));
        EXPECT_EQ(box.getPresetName(), preset(expected).getFileNameWithoutExtension());
        // Exactly one change message arrives for each step.
        EXPECT_TRUE(pumpMessagesUntil([&] { return changes.count == 1; }, 2000));
    }
}

TEST_F(PresetMenuTest, MenuResultsChooseAPresetOrDoNothing)
{
    struct Case
    {
        const char* name;
        int result;
        bool deleteChosenFirst;
        const char* current;
        int changeMessages;
    };
    // Id 2 is Drums/Snare and 0 is a dismissed menu. Id 8 is past the seven presets but below the
    // folder item's id. A preset deleted after the menu was built leaves Big current and sends no
    // message.
    const Case cases[] = {
        {"a preset", 2, false, "Drums/Snare.mvp", 1},
        {"dismissed", 0, false, "Big.mvp", 0},
        {"an id beyond the presets", 8, false, "Big.mvp", 0},
        {"a preset deleted since the menu was built", 2, true, "Big.mvp", 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // makeTree is run again in each case, because the xdg folder is removed at the end of
        // every case.
        makeTree();
        box.setPreset(pathOf("Big.mvp"), false, true);
        if (c.deleteChosenFirst)
            preset("Drums/Snare.mvp").deleteFile();
        // Any change message from setPreset arrives during this pumping, before the count is
        // reset.
        pumpMessagesFor(10);
        changes.count = 0;

        ComboboxSubmenu::handleMenuResult(c.result, &box);
        EXPECT_EQ(box.getCurrentPresetPath(), pathOf(c.current));
        EXPECT_EQ(box.getPresetName(), preset(c.current).getFileNameWithoutExtension());
        pumpMessagesFor(20);
        EXPECT_EQ(changes.count, c.changeMessages);
        data.getRoot().getChildFile("xdg").deleteRecursively();
    }

    // A null box must be accepted with no effect.
    ComboboxSubmenu::handleMenuResult(2, nullptr);
}

TEST_F(PresetMenuTest, OpenPresetsFolderHandsThePathToTheOpenerAsOneArgument)
{
    // A folder name that a shell would run; XDG_DATA_HOME is read again on every use.
    const auto hostile = data.getRoot().getChildFile("a $(touch pwned) `id` 'q\" b");
    ASSERT_TRUE(hostile.createDirectory());
    plaudix::test::TempDataFolder::setXdgDataHome(hostile.getFullPathName());
    const auto folder = tavir::getPresetsFolder(settings);
    const auto big = write(folder.getChildFile("Big.mvp")).getFullPathName();
    box.setPreset(big, false, true);

    LaunchRecorder opener;
    ComboboxSubmenu::handleMenuResult(ComboboxSubmenu::openPresetsFolderId, &box);

    ASSERT_EQ(opener.launches.size(), 1u);
    // There must be exactly two arguments: the opener's name and the full folder path, without
    // quotes.
    EXPECT_EQ(opener.launches[0], juce::StringArray(juce::String("xdg-open"), folder.getFullPathName()));
    EXPECT_EQ(box.getCurrentPresetPath(), big);
    EXPECT_EQ(box.getPresetName(), "Big");
    pumpMessagesFor(20);
    EXPECT_EQ(changes.count, 0);
    // A successful launch changes no preset, sends no change message and shows no alert.
    EXPECT_EQ(openAlertWindow(), nullptr);
}

TEST_F(PresetMenuTest, MissingOpenerIsReportedToTheUser)
{
    // The override answers with a failure, which the box must show to the user in an alert titled
    // openFolderFailedTitle.
    LaunchRecorder opener(juce::Result::fail("Could not start xdg-open: No such file or directory"));
    ComboboxSubmenu::handleMenuResult(ComboboxSubmenu::openPresetsFolderId, &box);

    // The alert appears only after messages are handled, so the test waits up to 5000 ms for it.
    ASSERT_TRUE(pumpMessagesUntil([] { return openAlertWindow() != nullptr; }, 5000));
    auto* alert = openAlertWindow();
    EXPECT_EQ(alert->getName(), ComboboxSubmenu::openFolderFailedTitle);
    // Closing the alert here keeps a modal window from staying open into later tests.
    alert->exitModalState(0);
    pumpMessagesUntil([] { return openAlertWindow() == nullptr; }, 5000);
}

TEST_F(PresetMenuTest, LabelShowsTheNameCentredInLightGreyOverTheWholeBoxAndPassesClicksOn)
{
    box.setBounds(0, 0, 175, 25);
    const auto* label = dynamic_cast<juce::Label*>(box.getChildComponent(0));
    ASSERT_NE(label, nullptr);

    EXPECT_EQ(label->getBounds(), box.getLocalBounds());
    EXPECT_FLOAT_EQ(label->getFont().getHeight(), 14.0f);
    EXPECT_FALSE(label->getFont().isBold());
    EXPECT_EQ(label->getJustificationType(), juce::Justification::centred);
    // The text colour must be exactly opaque light grey.
    EXPECT_EQ(label->findColour(juce::Label::textColourId).getARGB(), 0xFFD2D2D2u);
    bool labelTakesClicks = true, childrenTakeClicks = true;
    label->getInterceptsMouseClicks(labelTakesClicks, childrenTakeClicks);
    EXPECT_FALSE(labelTakesClicks) << "clicks reach the box";
    EXPECT_EQ(box.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
}

// The open menu, with real clicks and hovering (the menu follows the live pointer position).
class OpenPresetMenuTest : public PresetMenuTest
{
protected:
    // The window in miniature: the dark top strip with the preset box where the window puts it,
    // and room below it, since the framework's look-and-feel opens menus inside the window.
    class TopBar : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override
        {
            // The whole bar is filled dark, with a lighter 45-pixel strip at the top that holds
            // the 25-pixel box at y 10.
            g.fillAll(juce::Colour(0xFF1D1F23));
            g.setColour(juce::Colour(0xFF2B2D30));
            g.fillRect(getLocalBounds().removeFromTop(45));
        }
    };

    void SetUp() override
    {
        // The base SetUp runs first, so the change listener is attached before the preset is set.
        PresetMenuTest::SetUp();
        ASSERT_TRUE(input.isAvailable()) << "no X display with the test extension";
        makeTree();
        // With this look-and-feel, menus open inside the bar rather than on the desktop, and
        // menuWindows looks in both places.
        box.setMenuLookAndFeel(&lookAndFeel);
        box.setPreset(pathOf("Big.mvp"), false, false);
        bar.setSize(700, 320);
        box.setBounds(242, 10, 175, 25);
        bar.addAndMakeVisible(box);
        ASSERT_TRUE(input.showOnDesktop(bar, {100, 100}));
    }

    void TearDown() override
    {
        // Menus are dismissed and waited for before the look-and-feel is removed, so no open menu
        // is left using it.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil([this] { return menuWindows().isEmpty(); }, 5000);
        box.setMenuLookAndFeel(nullptr);
        PresetMenuTest::TearDown();
    }

    // Open menu windows, left to right (a sub-menu opens to the right of its parent): inside the
    // window with the framework's look-and-feel, on the desktop with JUCE's own.
    juce::Array<juce::Component*> menuWindows()
    {
        juce::Array<juce::Component*> windows;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent(i); c->getName() == "menu" && c->isShowing())
                windows.add(c);
        windows.addArray(plaudix::test::menuWindowsIn(bar));
        // Sorting by screen x makes index 0 the top menu and index 1 its sub-menu.
        std::sort(windows.begin(), windows.end(),
                  [](auto* a, auto* b) { return a->getScreenX() < b->getScreenX(); });
        return windows;
    }

    // The bar and every open menu window drawn where they stand on the screen.
    juce::Image screenshot()
    {
        auto area = bar.getScreenBounds();
        for (auto* window : menuWindows())
            area = area.getUnion(window->getScreenBounds());

        // The image spans the bar and every menu together. Each one is drawn at its offset from
        // that area's corner, over a near-black fill.
        juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xFF101010));
        g.drawImageAt(plaudix::test::snapshotOf(bar), bar.getScreenX() - area.getX(),
                      bar.getScreenY() - area.getY());
        for (auto* window : menuWindows())
            g.drawImageAt(plaudix::test::snapshotOf(*window), window->getScreenX() - area.getX(),
                          window->getScreenY() - area.getY());
        return image;
    }

    plaudix::test::XTestInput input;
    tavir::TavirLookAndFeel lookAndFeel;
    TopBar bar;
};

TEST_F(OpenPresetMenuTest, ClickOpensTheMenuAndASubMenuItemChoosesThatPreset)
{
    input.click(box, box.getLocalBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().size() == 1; }, 5000));
    auto* top = menuWindows()[0];
    // The menu must be at least as wide as the box.
    EXPECT_GE(top->getWidth(), box.getWidth());
    ASSERT_EQ(top->getNumChildComponents(), 8) << "Drums, Library, four presets, separator, folder item";
    for (const auto* text : {"Drums", "Library", "Big", "MIX: Big", ComboboxSubmenu::openPresetsFolderText})
    {
        ASSERT_NE(menuItemIn(*top, text), nullptr) << text;
        EXPECT_EQ(menuItemIn(*top, text)->getHeight(), ComboboxSubmenu::menuItemHeight) << text;
    }

    auto* drumsItem = menuItemIn(*top, "Drums");
    // Only hovering is used here: the Drums sub-menu opens without a click.
    input.moveTo(*drumsItem, drumsItem->getLocalBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().size() == 2; }, 5000)) << "Drums opens";
    // The time Drums was seen open is kept, so the wait before clicking Snare can count from that
    // moment.
    const auto drumsOpened = plaudix::test::menuSeenOpenNow();
    plaudix::test::saveArtefact(screenshot(), "preset-menu-open");

    auto* drums = menuWindows()[1];
    ASSERT_EQ(drums->getNumChildComponents(), 2) << "Deep, Snare";
    auto* snare = menuItemIn(*drums, "Snare");
    ASSERT_NE(snare, nullptr);
    plaudix::test::waitUntilMenuTakesClicks(drumsOpened);
    input.click(*snare, snare->getLocalBounds().getCentre());

    ASSERT_TRUE(pumpMessagesUntil([&] { return changes.count == 1; }, 5000));
    EXPECT_EQ(box.getCurrentPresetPath(), pathOf("Drums/Snare.mvp"));
    EXPECT_EQ(box.getPresetName(), "Snare");
}

TEST_F(OpenPresetMenuTest, MenuOfADeletedBoxClosesWithoutAnswering)
{
    // The second box is held by a unique_ptr so it can be destroyed while its menu is still open.
    auto other = std::make_unique<ComboboxSubmenu>();
    other->setBounds(0, 10, 200, 25);
    bar.addAndMakeVisible(*other);
    other->setPreset(pathOf("Big.mvp"), false, false);
    ChangeRecorder otherChanges;
    other->addChangeListener(&otherChanges);

    // (100, 12) lies inside the box's 200 x 25 bounds.
    input.click(*other, {100, 12});
    ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().size() == 1; }, 5000));
    const auto opened = plaudix::test::menuSeenOpenNow();
    ASSERT_NE(menuItemIn(*menuWindows()[0], "Big"), nullptr);
    // The item's screen point is read while the box still exists, and the later click reaches the
    // item by position alone.
    const auto big = menuItemIn(*menuWindows()[0], "Big")->getScreenBounds().getCentre();

    // The menu stays open; the choice made in it must reach nothing.
    other.reset();
    input.moveTo(big);
    plaudix::test::waitUntilMenuTakesClicks(opened);
    input.pressButton(plaudix::test::XTestInput::left);
    input.releaseButton(plaudix::test::XTestInput::left);
    EXPECT_TRUE(pumpMessagesUntil([this] { return menuWindows().isEmpty(); }, 5000));
    pumpMessagesFor(50);
    // Pumping first gives any late message time to arrive, and still none may reach the deleted
    // box's listener.
    EXPECT_EQ(otherChanges.count, 0);
}
} // namespace
