// The editor a host opens: the window's layout at its unscaled 620 x 485, the shell's scaling and timed
// save, and the paths from the controls to the processor that the generic editor used to give.
#include "ComponentSnapshot.h"
#include "ReferenceImages.h"
#include "DataFolders.h"
#include "DesktopLauncher.h"
#include "EditorFixture.h"
#include "MessagePump.h"
#include "MouseEvents.h"
#include "PlaudixEditor.h"
#include "ProcessorFixture.h"
#include "Recorders.h"
#include "SettingsKeys.h"
#include "WindowLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace plaudix::test;
using plaudix::test::GestureRecorder;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

using plaudix::test::ProcessorFixture;

class EditorTest : public plaudix::test::EditorFixture
{
};

TEST_F(EditorTest, ProcessorHandsTheHostThePlugInsOwnEditor)
{
    EXPECT_TRUE(processor->hasEditor());
    auto& e = open();
    EXPECT_EQ(e.getWidth(), 620);
    EXPECT_EQ(e.getHeight(), 485);
    EXPECT_EQ(window().getBounds(), juce::Rectangle<int>(0, 0, 620, 485));
    EXPECT_TRUE(e.isResizable());
    EXPECT_EQ(processor->getActiveEditor(), &e);
}

// The parts a user can press, each with the table's name for it: they all stand inside the window.
juce::Array<std::pair<juce::String, juce::Component*>> pressablesOf(PlaudixPluginWindow& w)
{
    juce::Array<std::pair<juce::String, juce::Component*>> parts;
    for (const auto& place : WindowLayout::kKnobs)
        parts.add({place.parameterName, &knobOf(w, place.parameterName)});
    for (const auto* title : {"Prev Preset", "Next Preset", "Save Preset", "Delete Preset", "Randomizer",
                              "Notifications", "Options", "Bypass", "Load Custom Sample"})
        parts.add({title, &buttonOf(w, title)});
    parts.add({"Preset Box", &presetBoxOf(w)});
    for (const auto& choice : WindowLayout::kSourceChoices)
        parts.add({choice.text, &captionOf(w, choice.text)});
    return parts;
}

juce::Rectangle<int> boundsInWindow(PlaudixPluginWindow& w, juce::Component& part)
{
    return w.getLocalArea(part.getParentComponent(), part.getBounds());
}

// Every part a user can press stands inside the window, where the layout table puts it, and no two
// of them overlap: a click always reaches the part under the pointer. The table's numbers are not
// copied here; a few are typed in by hand below, so that a wrong table cannot agree with itself.
TEST_F(EditorTest, PressablePartsStandInsideTheWindowWithoutOverlapping)
{
    open();
    auto& w = window();
    const auto parts = pressablesOf(w);
    for (const auto& [name, part] : parts)
        EXPECT_TRUE(w.getLocalBounds().contains(boundsInWindow(w, *part))) << name;

    // The source selector's families stand beside its slot and may touch its frame, and its slot
    // runs down to the load button, the selector's last stop.
    const auto intended = [](const juce::String& a, const juce::String& b)
    {
        const juce::StringArray neighbours{"808", "909", "PX2", "Load Custom Sample"};
        return (a == "Source" && neighbours.contains(b)) || (b == "Source" && neighbours.contains(a));
    };
    for (int i = 0; i < parts.size(); ++i)
        for (int j = i + 1; j < parts.size(); ++j)
        {
            if (intended(parts[i].first, parts[j].first))
                continue;
            EXPECT_FALSE(boundsInWindow(w, *parts[i].second).intersects(boundsInWindow(w, *parts[j].second)))
                << parts[i].first << " and " << parts[j].first;
        }

    for (const auto& place : WindowLayout::kKnobs)
    {
        auto& knob = knobOf(w, place.parameterName);
        EXPECT_EQ(knob.getPosition(), place.topLeft) << place.parameterName;
        // The padlock sits just inside the knob's corner.
        EXPECT_TRUE(knob.getBounds().contains(knob.getPadlock().getBounds())) << place.parameterName;
    }

    // Typed in by hand, not read from the table.
    EXPECT_EQ(knobOf(w, "Tone Freq").getBounds(), juce::Rectangle<int>(29, 85, 80, 80));
    EXPECT_EQ(presetBoxOf(w).getBounds(), juce::Rectangle<int>(242, 10, 175, 25));
    EXPECT_EQ(buttonOf(w, "Save Preset").getBounds(), juce::Rectangle<int>(418, 10, 31, 25));
    EXPECT_EQ(buttonOf(w, "Bypass").getBounds(), juce::Rectangle<int>(587, 13, 20, 20));
    EXPECT_EQ(partOf<tavir::TavirTopNotificationAmount>(w).getBounds(),
              juce::Rectangle<int>(539, 10, 11, 16));
    EXPECT_EQ(boundsInWindow(w, buttonOf(w, "Load Custom Sample")).getPosition(), juce::Point<int>(408, 220));
    EXPECT_EQ(partOf<Pad>(w).getBounds(), juce::Rectangle<int>(9, 344, 602, 134));
    for (auto* panel : std::initializer_list<juce::Component*>{
             &partOf<AboutWindow>(w), &partOf<tavir::NotificationWindow>(w), &partOf<DragDropRect>(w),
             &partOf<tavir::LoadingOverlay>(w), &backgroundOf(w)})
        EXPECT_EQ(panel->getBounds(), w.getLocalBounds()) << "panels cover the whole window";
}

// The about panel, the news, the drop zone and the loading overlay each cover every control, those
// the window makes after them included: a knob's value bubble and edit box come on first use, a
// padlock with a lock, a whole layout again with an image reload. Each overlay shown over that
// window must look exactly as if it were painted last, over the custom sample's button as much as
// over a bubble; and of two overlays shown at once, the later in this list wins.
TEST_F(EditorTest, EveryOverlayIsDrawnOverEveryControlEvenThoseMadeLater)
{
    open();
    auto& w = window();
    const juce::Array<juce::Component*> overlays{&partOf<AboutWindow>(w),
                                                 &partOf<tavir::NotificationWindow>(w),
                                                 &partOf<DragDropRect>(w), &partOf<tavir::LoadingOverlay>(w)};

    // Under the about panel and across the drop zone's notice.
    auto& decay = knobOf(w, "Decay");
    auto& randomness = knobOf(w, "Randomness");
    randomness.setLocked(true);
    decay.showEditBox();
    randomness.updateBubble();
    w.initTopBar();
    w.initUI();
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            return !decay.getEditBox()->animator.isAnimating() &&
                   !randomness.getBubble()->animator.isAnimating();
        },
        3000));
    ASSERT_TRUE(randomness.isPadlockShown() && decay.getEditBox()->isVisible() &&
                randomness.getBubble()->isVisible());

    const int firstOverlay = w.getNumChildComponents() - overlays.size();
    for (int i = 0; i < overlays.size(); ++i)
        EXPECT_EQ(w.getIndexOfChildComponent(overlays[i]), firstOverlay + i)
            << typeid(*overlays[i]).name() << ": the overlays are the window's last children, in order";

    const auto controls = snapshotOf(w);
    for (auto* overlayShown : overlays)
    {
        auto& overlay = *overlayShown;
        SCOPED_TRACE(typeid(overlay).name());
        overlay.setVisible(true);
        auto paintedLast = controls.createCopy();
        {
            juce::Graphics g(paintedLast);
            g.drawImageAt(snapshotOf(overlay), 0, 0);
        }
        const auto shown = snapshotOf(w);
        overlay.setVisible(false);
        EXPECT_EQ(countDifferingPixels(shown, paintedLast, w.getLocalBounds(), 4), 0);
    }
}

// The top bar reads from left to right: links, the preset arrows, the preset box, save, delete,
// the randomiser; then the bell, options and bypass; each group on its own dark box.
TEST_F(EditorTest, TopBarControlsStandInTheirOrderOnTheirBoxes)
{
    open();
    auto& w = window();
    const char* const order[] = {"Prev Preset",   "Save Preset", "Delete Preset", "Randomizer",
                                 "Notifications", "Options",     "Bypass"};
    int lastRight = presetBoxOf(w).getX();
    EXPECT_GE(presetBoxOf(w).getX(), buttonOf(w, "Prev Preset").getRight());
    for (size_t i = 1; i < std::size(order); ++i)
    {
        const auto bounds = buttonOf(w, order[i]).getBounds();
        EXPECT_GE(bounds.getX(), std::max(lastRight, buttonOf(w, order[i - 1]).getRight())) << order[i];
        lastRight = bounds.getRight();
    }
    EXPECT_EQ(buttonOf(w, "Next Preset").getX(), buttonOf(w, "Prev Preset").getX());
    EXPECT_GT(buttonOf(w, "Next Preset").getY(), buttonOf(w, "Prev Preset").getY()) << "next below previous";

    juce::Array<tavir::TavirTopBox*> boxes;
    findPart<tavir::TavirTopBox>(w,
                                 [&](tavir::TavirTopBox& box)
                                 {
                                     boxes.add(&box);
                                     return false;
                                 });
    ASSERT_EQ(boxes.size(), 2);
    for (const auto* title : {"Prev Preset", "Next Preset", "Save Preset", "Delete Preset", "Randomizer"})
        EXPECT_TRUE(boxes[0]->getBounds().contains(buttonOf(w, title).getBounds())) << title;
    EXPECT_TRUE(boxes[0]->getBounds().contains(presetBoxOf(w).getBounds()));
    for (const auto* title : {"Notifications", "Options", "Bypass"})
        EXPECT_TRUE(boxes[1]->getBounds().contains(buttonOf(w, title).getBounds())) << title;

    // The logo and the name open the links menu; the name lets clicks through to it.
    EXPECT_TRUE(buttonOf(w, "Links").getBounds().contains(productNameOf(w).getBounds().getCentre()));
    EXPECT_EQ(w.getComponentAt(productNameOf(w).getBounds().getCentre()), &buttonOf(w, "Links"));
    EXPECT_EQ(productNameOf(w).getText(), "PLAUDIX");
}

bool takesClicks(const juce::Component& component)
{
    bool self = false;
    bool children = false;
    component.getInterceptsMouseClicks(self, children);
    return self;
}

// The window's captions as a user reads them, typed here rather than read from the layout table, so
// that a caption changed there fails here: each knob's name and the values at the two ends of its
// travel, the section titles and the built-in families with the Source value each selects.
struct KnobCaptionText
{
    const char* parameter;
    const char* name;
    const char* leftEnd;
    const char* rightEnd;
};

constexpr KnobCaptionText kKnobCaptionTexts[] = {
    {"Tone Freq", "FREQUENCY", "500Hz", "12kHz"},
    {"Tone Gain", "GAIN", "0dB", "6dB"},
    {"Decay", "DECAY", "0ms", "2sec"},
    {"Reverb", "REVERB", "0%", "100%"},
    {"Repetitions Amount", "AMOUNT", "1", "7"},
    {"Repetitions Rate", "RATE", "0ms", "30ms"},
    {"Randomness", "RANDOMNESS", "0%", "100%"},
    {"Gain", "GAIN", "-inf", "6dB"},
};

constexpr const char* kSectionTitleTexts[] = {"TONE", "SOURCE", "REPETITIONS"};

constexpr std::pair<const char*, float> kFamilyTexts[] = {{"808", 1.0f}, {"909", 0.7f}, {"PX2", 0.4f}};

// Every caption stands where a user looks for it (a knob's name under the knob, its range ends
// beside its lower corners, the families around the selector), in its size and colour; only the
// families take clicks. The window shows these captions and no others.
TEST_F(EditorTest, CaptionsStandByTheirKnobsInTheirFontsAndColours)
{
    open();
    auto& w = window();
    const auto captionColour = juce::Colour(0xFFA4A8AD).brighter(0.1f);
    // The caption reading text nearest to a point: two knobs are both called "GAIN".
    const auto nearest = [&w](const juce::String& text, juce::Point<int> near)
    {
        TavirLabel* found = nullptr;
        for (auto* label : captionsOf(w))
            if (label->getText() == text &&
                (found == nullptr || label->getBounds().getCentre().getDistanceFrom(near) <
                                         found->getBounds().getCentre().getDistanceFrom(near)))
                found = label;
        if (found == nullptr)
            throw std::runtime_error(("no caption " + text).toStdString());
        return found;
    };
    const auto expectStyle = [&](const TavirLabel& label, float height, bool bold, juce::Colour colour)
    {
        EXPECT_EQ(label.getFont().getHeight(), height) << label.getText();
        EXPECT_EQ(label.getFont().isBold(), bold) << label.getText();
        EXPECT_EQ(label.findColour(juce::Label::textColourId), colour) << label.getText();
        EXPECT_TRUE(label.getJustificationType() == juce::Justification::centred) << label.getText();
    };

    juce::StringArray expectedTexts{"CUSTOM"};
    for (const auto& c : kKnobCaptionTexts)
    {
        expectedTexts.addArray(juce::StringArray{c.name, c.leftEnd, c.rightEnd});
        const auto knob = knobOf(w, c.parameter).getBounds();
        const auto* name = nearest(c.name, {knob.getCentreX(), knob.getBottom()});
        EXPECT_EQ(name->getBounds().getCentreX(), knob.getCentreX()) << c.name;
        EXPECT_GT(name->getY(), knob.getBottom()) << c.name << " stands under its knob";
        expectStyle(*name, 14.0f, false, captionColour);
        EXPECT_FALSE(takesClicks(*name));

        const auto* left = nearest(c.leftEnd, knob.getBottomLeft());
        const auto* right = nearest(c.rightEnd, knob.getBottomRight());
        EXPECT_LT(left->getBounds().getCentreX(), knob.getX() + knob.getWidth() / 4) << c.leftEnd;
        EXPECT_GT(right->getBounds().getCentreX(), knob.getRight() - knob.getWidth() / 4) << c.rightEnd;
        for (const auto* end : {left, right})
        {
            EXPECT_LE(end->getY(), knob.getBottom()) << end->getText() << " beside the knob, not under it";
            EXPECT_GT(end->getBottom(), knob.getBottom() - knob.getHeight() / 2) << end->getText();
            expectStyle(*end, 10.0f, false, captionColour);
            EXPECT_FALSE(takesClicks(*end));
        }
    }

    for (const auto* title : kSectionTitleTexts)
    {
        expectedTexts.add(title);
        expectStyle(captionOf(w, title), 15.0f, true, captionColour);
        EXPECT_FALSE(takesClicks(captionOf(w, title)));
    }
    const auto source = knobOf(w, "Source").getBounds();
    for (const auto& [text, value] : kFamilyTexts)
    {
        expectedTexts.add(text);
        auto& family = captionOf(w, text);
        expectStyle(family, 12.0f, false, captionColour);
        EXPECT_TRUE(takesClicks(family)) << text;
        EXPECT_TRUE(source.expanded(60, 0).contains(family.getBounds().getCentre())) << text;
    }
    // On the light load button, across it, in a dark bold face.
    auto& custom = captionOf(w, "CUSTOM");
    const auto load = boundsInWindow(w, buttonOf(w, "Load Custom Sample"));
    EXPECT_TRUE(load.contains(boundsInWindow(w, custom)));
    EXPECT_EQ(boundsInWindow(w, custom).getWidth(), load.getWidth());
    expectStyle(custom, 13.0f, true, juce::Colour(0xFF08080A));

    juce::StringArray shownTexts;
    for (auto* label : captionsOf(w))
        shownTexts.add(label->getText());
    shownTexts.sort(false);
    expectedTexts.sort(false);
    EXPECT_EQ(shownTexts, expectedTexts);

    // Typed in by hand, not read from the table.
    EXPECT_EQ(captionOf(w, "TONE").getBounds(), juce::Rectangle<int>(110, 52, 50, 24));
    EXPECT_EQ(captionOf(w, "909").getBounds(), juce::Rectangle<int>(463, 117, 35, 24));
    EXPECT_EQ(nearest("FREQUENCY", {})->getBounds(), juce::Rectangle<int>(19, 169, 100, 24));
    EXPECT_EQ(nearest("500Hz", {})->getBounds(), juce::Rectangle<int>(5, 152, 40, 20));
    EXPECT_FALSE(sampleLabelOf(w).isVisible());
}

TEST_F(EditorTest, SourceChoicesSetTheSourceInOneGestureAndCustomDoesNothing)
{
    open();
    auto& w = window();
    GestureRecorder gestures(*processor->sourceParam);
    for (const auto& [text, value] : kFamilyTexts)
    {
        gestures.clear();
        auto& family = captionOf(w, text);
        family.mouseDown(plaudix::test::leftPressAt(family, {5, 5}));
        EXPECT_EQ(gestures.describe(), juce::String("begin,value ") + juce::String(value) + ",end") << text;
    }
    gestures.clear();
    auto& custom = captionOf(w, "CUSTOM");
    custom.mouseDown(plaudix::test::leftPressAt(custom, {5, 5}));
    EXPECT_TRUE(gestures.events.empty());
}

TEST_F(EditorTest, KnobsShowTheirValueInABubbleAndTheSourceSelectorShowsNone)
{
    open();
    for (auto* knob : knobsOf(window()))
    {
        const bool source = knob == &knobOf(window(), "Source");
        EXPECT_EQ(knob->showsValueInBubble(), !source) << knob->getTitle();
        EXPECT_EQ(knob->isEditValueEnabled(), !source) << knob->getTitle();
        EXPECT_TRUE(knob->canLock()) << knob->getTitle();
    }
}

// A layout run again (after every image reload) rebuilds the lists instead of adding to them.
TEST_F(EditorTest, RepeatedLayoutKeepsEachControlOnceAndTheLinksMenuWhole)
{
    open();
    auto& w = window();
    for (int run = 0; run < 3; ++run)
    {
        w.initTopBar();
        w.initUI();
    }
    const auto knobs = knobsOf(w);
    EXPECT_EQ(knobs.size(), 9);
    for (auto* knob : knobs)
        EXPECT_EQ(std::count(knobs.begin(), knobs.end(), knob), 1);
    // Every caption once: 3 titles, 8 names, 16 range ends, the 3 families and "CUSTOM".
    EXPECT_EQ(captionsOf(w).size(), 3 + 8 + 16 + 3 + 1);
    const juce::Array<tavir::TavirButton*> bypass{&buttonOf(w, "Bypass")};
    EXPECT_EQ(partOf<TopBar>(w).getParameterButtons(), bypass);

    int logos = 0;
    for (auto* child : partOf<TopBar>(w).getChildren())
        logos += dynamic_cast<juce::Drawable*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(logos, 1);

    juce::StringArray entries;
    for (juce::PopupMenu::MenuItemIterator it(partOf<TopBar>(w).getLinksMenu()); it.next();)
        entries.add(it.getItem().isSeparator ? "-" : it.getItem().text);
    EXPECT_EQ(entries.joinIntoString("|"),
              "www.morvantile.com|-|Join our Discord server|Follow us on Instagram|"
              "Follow us on Bluesky|Follow us on Facebook|Watch us on Youtube");

    // One change reaches the processor once, however often the layout ran.
    GestureRecorder gestures(*processor->bypassParam);
    click(buttonOf(w, "Bypass"));
    EXPECT_EQ(gestures.describe(), "begin,value 1,end");
}

TEST_F(EditorTest, LinksOpenTheirAddressesWithoutAShell)
{
    open();
    juce::StringArray launched;
    tavir::DesktopLauncher::ScopedLaunchOverride override(
        [&](const juce::StringArray& arguments)
        {
            launched.add(arguments.joinIntoString(" "));
            return juce::Result::ok();
        });
    for (juce::PopupMenu::MenuItemIterator it(partOf<TopBar>(window()).getLinksMenu()); it.next();)
        if (it.getItem().action)
            it.getItem().action();
    ASSERT_EQ(launched.size(), 6);
    for (const auto& line : launched)
        EXPECT_TRUE(line.startsWith("xdg-open https://")) << line;
}

//==================================================================================================
// From the window to the processor and back

TEST_F(EditorTest, BypassButtonSetsBypassInOneGestureEachWay)
{
    open();
    GestureRecorder gestures(*processor->bypassParam);
    click(buttonOf(window(), "Bypass"));
    click(buttonOf(window(), "Bypass"));
    EXPECT_EQ(gestures.describe(), "begin,value 1,end,begin,value 0,end");
}

TEST_F(EditorTest, RefreshPullsHostAutomationIntoTheControlsButNotIntoAHeldKnob)
{
    open();
    auto& w = window();
    auto& decay = knobOf(w, "Decay");
    decay.mouseDown(plaudix::test::leftPressAt(decay, decay.getLocalBounds().getCentre()));
    const double held = decay.getValue();
    processor->toneFreqParam->setValueNotifyingHost(0.25f);
    processor->decayParam->setValueNotifyingHost(0.75f);
    processor->bypassParam->setValueNotifyingHost(1.0f);
    // One refresh brings every control it may to the parameters, so once the others show theirs
    // the held knob has been passed over.
    pumpMessagesUntil(
        [&]
        {
            return std::abs(knobOf(w, "Tone Freq").getValue() - processor->toneFreqParam->getValue()) <
                       1e-6 &&
                   buttonOf(w, "Bypass").getToggleState();
        },
        5000);

    EXPECT_NEAR(knobOf(w, "Tone Freq").getValue(), processor->toneFreqParam->getValue(), 1e-6);
    EXPECT_EQ(decay.getValue(), held) << "held by the user";
    EXPECT_TRUE(buttonOf(w, "Bypass").getToggleState());

    decay.mouseUp(plaudix::test::leftPressAt(decay, decay.getLocalBounds().getCentre()));
    pumpMessagesUntil(
        [&] { return std::abs(knobOf(w, "Decay").getValue() - processor->decayParam->getValue()) < 1e-6; },
        5000);
    EXPECT_NEAR(knobOf(w, "Decay").getValue(), processor->decayParam->getValue(), 1e-6);
}

TEST_F(EditorTest, KnobDragReachesTheHostAsOneGesture)
{
    open();
    auto& knob = knobOf(window(), "Reverb");
    GestureRecorder gestures(*processor->reverbParam);
    // What juce::Slider does for a drag: start, values, end.
    window().sliderDragStarted(&knob);
    knob.setValue(0.3, juce::sendNotificationSync);
    knob.setValue(0.6, juce::sendNotificationSync);
    window().sliderDragEnded(&knob);
    EXPECT_EQ(gestures.describe(), "begin,value 0.3,value 0.6,end");
    EXPECT_FLOAT_EQ(processor->reverbParam->getValue(), 0.6f);
}

TEST_F(EditorTest, PresetChosenWithNextAndPreviousIsLoadedAndShownAtOnce)
{
    const auto folder = tavir::getPresetsFolder(processor->globalSettings);
    ASSERT_TRUE(folder.createDirectory());
    // Two presets that differ in Decay.
    processor->decayParam->setValueNotifyingHost(0.2f);
    ASSERT_TRUE(processor->savePresetToFile(folder.getChildFile("A.mvp")).wasOk());
    processor->decayParam->setValueNotifyingHost(0.9f);
    ASSERT_TRUE(processor->savePresetToFile(folder.getChildFile("B.mvp")).wasOk());
    processor->setPresetName(folder.getChildFile("A.mvp").getFullPathName());
    processor->decayParam->setValueNotifyingHost(0.5f);

    open();
    auto& w = window();
    click(buttonOf(w, "Next Preset"));
    EXPECT_EQ(processor->getPresetName(), folder.getChildFile("B.mvp").getFullPathName());
    EXPECT_NEAR(processor->decayParam->getValue(), 0.9f, 1e-6);
    EXPECT_NEAR(knobOf(w, "Decay").getValue(), 0.9, 1e-6)
        << "the knob follows without waiting for the refresh";

    click(buttonOf(w, "Prev Preset"));
    EXPECT_EQ(processor->getPresetName(), folder.getChildFile("A.mvp").getFullPathName());
    EXPECT_NEAR(knobOf(w, "Decay").getValue(), 0.2, 1e-6);
}

//==================================================================================================
// Scale and the timed save

TEST_F(EditorTest, StoredScaleGivesTheEditorSizeAndTheWindowTransform)
{
    const struct
    {
        double stored;
        int width;
        int height;
    } cases[] = {{0.75, 465, 363}, {1.0, 620, 485}, {1.25, 775, 606}, {2.0, 1240, 970}, {0.5, 310, 242}};
    for (const auto& c : cases)
    {
        processor->windowScale = c.stored;
        auto& e = open();
        EXPECT_EQ(e.getWidth(), c.width) << c.stored;
        EXPECT_EQ(e.getHeight(), c.height) << c.stored;
        EXPECT_EQ(window().getBounds(), juce::Rectangle<int>(0, 0, 620, 485))
            << "laid out at 620 x 485 and scaled as a whole";
        const auto corner = juce::Point<float>(620.0f, 485.0f).transformedBy(window().getTransform());
        EXPECT_NEAR(corner.x, 620.0 * c.stored, 1e-3) << c.stored;
        EXPECT_NEAR(corner.y, 485.0 * c.stored, 1e-3) << c.stored;
        editor.reset();
    }
}

TEST_F(EditorTest, HostSizesBecomeScalesWithinHalfAndDouble)
{
    auto& e = open();
    const struct
    {
        int width;
        int height;
        double scale;
    } cases[] = {{1240, 970, 2.0}, {930, 728, 1.5}, {620, 485, 1.0}, {310, 242, 0.5}};
    for (const auto& c : cases)
    {
        e.setSize(c.width, c.height);
        EXPECT_DOUBLE_EQ(processor->windowScale, c.scale) << c.width;
    }
    // A host that forces a size past the limits still gets a scale within them.
    e.setBoundsConstrained({0, 0, 300, 234});
    e.juce::Component::setSize(300, 234);
    EXPECT_DOUBLE_EQ(processor->windowScale, 0.5);
    e.juce::Component::setSize(1600, 1252);
    EXPECT_DOUBLE_EQ(processor->windowScale, 2.0);

    auto* constrainer = e.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 620.0 / 485.0);
    EXPECT_EQ(constrainer->getMinimumWidth(), 310);
    EXPECT_EQ(constrainer->getMaximumHeight(), 970);
}

// A host may give the editor a size out of its proportions: the window shows whole, as large as
// the size allows, centred on whole pixels, and the scale kept is that one, so the next editor
// opens at a size no larger than the host's that shows the whole window too. Typed by hand.
TEST_F(EditorTest, HostSizesOutOfProportionShowTheWholeWindowCentred)
{
    const struct
    {
        int width;
        int height;
        double scale;
        juce::Point<int> topLeft;
        juce::Point<int> reopensAt;
    } cases[] = {
        {392, 258, 258.0 / 485.0, {31, 0}, {329, 258}}, // a host window no narrower than its toolbar
        {392, 243, 243.0 / 485.0, {40, 0}, {310, 243}}, // the same below the grip's smallest size
        {900, 485, 1.0, {140, 0}, {620, 485}},          // wider
        {620, 700, 1.0, {0, 107}, {620, 485}},          // taller
        {1240, 1100, 2.0, {0, 65}, {1240, 970}},        // taller at the largest scale
        {620, 486, 1.0, {0, 0}, {620, 485}},            // a pixel to spare stays below the window
        {465, 363, 0.75, {0, 0}, {465, 363}},           // the small size: height truncated, scale kept
        {392, 306, 392.0 / 620.0, {0, 0}, {392, 306}},  // in proportion, a width 620ths do not hit
        {300, 200, 0.5, {0, 0}, {310, 242}},            // below the smallest scale: top bar in view
    };
    for (const auto& c : cases)
    {
        processor->windowScale = 1.0;
        auto& e = open();
        e.setSize(c.width, c.height);
        const juce::String where = juce::String(c.width) + " x " + juce::String(c.height);
        EXPECT_DOUBLE_EQ(processor->windowScale, c.scale) << where;
        const auto shown = juce::Rectangle<float>(620.0f, 485.0f).transformedBy(window().getTransform());
        EXPECT_NEAR(shown.getX(), c.topLeft.x, 1e-3) << where;
        EXPECT_NEAR(shown.getY(), c.topLeft.y, 1e-3) << where;
        EXPECT_NEAR(shown.getWidth(), 620.0 * c.scale, 1e-3) << where;
        EXPECT_NEAR(shown.getHeight(), 485.0 * c.scale, 1e-3) << where;

        editor.reset();
        auto& next = open();
        EXPECT_EQ(next.getBounds().getBottomRight(), c.reopensAt) << where;
        // Truncated sides may leave the window less than a pixel past them.
        const auto reopened = juce::Rectangle<float>(620.0f, 485.0f).transformedBy(window().getTransform());
        EXPECT_LT(reopened.getRight(), static_cast<float>(next.getWidth()) + 1.0f) << where;
        EXPECT_LT(reopened.getBottom(), static_cast<float>(next.getHeight()) + 1.0f) << where;
        editor.reset();
    }
}

// The timed save writes the scale alone: another instance's choices saved meanwhile survive.
TEST_F(EditorTest, ResizesAreSavedOnceAfterTheFirstStepAndOnlyTheScale)
{
    auto& e = open();
    pumpMessagesUntil([&] { return !e.isTimerRunning(); }, 3000); // the save every opening ends in

    // Another instance turns velocity on and saves, after this one loaded its settings.
    tavir::GlobalSettings other;
    other.loadPluginSettings(true);
    other.setPluginInt(tavir::SettingsKeys::velocity, 1, true);

    // A second step part-way through the wait: timed, since that it does not restart the wait is
    // what is checked.
    e.setSize(775, 606);
    pumpMessagesFor(500);
    e.setSize(930, 728);
    EXPECT_TRUE(e.isTimerRunning());
    EXPECT_EQ(e.getTimerInterval(), PlaudixEditor::kSaveDelayMs);
    // Not yet on disk: the first step was 500 ms ago.
    EXPECT_NE(pluginSettingsOnDisk()->getDoubleAttribute(tavir::SettingsKeys::windowSize), 1.5);

    ASSERT_TRUE(pumpMessagesUntil([&] { return !e.isTimerRunning(); }, 3000));
    const auto saved = pluginSettingsOnDisk();
    ASSERT_NE(saved, nullptr);
    EXPECT_DOUBLE_EQ(saved->getDoubleAttribute(tavir::SettingsKeys::windowSize), 1.5);
    EXPECT_EQ(saved->getIntAttribute(tavir::SettingsKeys::velocity), 1) << "the other instance's choice";
}

TEST_F(EditorTest, ClosingBeforeTheSaveWritesNothing)
{
    auto& e = open();
    pumpMessagesUntil([&] { return !e.isTimerRunning(); }, 3000);
    const auto before =
        juce::File(tavir::getPluginSettingsFile(processor->globalSettings)).loadFileAsString();
    e.setSize(775, 606);
    editor.reset();
    // Past the time the save would have come: that none comes is what is checked.
    pumpMessagesFor(PlaudixEditor::kSaveDelayMs + 200);
    EXPECT_EQ(juce::File(tavir::getPluginSettingsFile(processor->globalSettings)).loadFileAsString(), before);
    EXPECT_DOUBLE_EQ(processor->windowScale, 1.25) << "kept for the next save";
}

TEST_F(EditorTest, OpeningEditorsRepeatedlyAndSeveralAtOnceLeavesNothingBehind)
{
    for (int round = 0; round < 3; ++round)
    {
        open();
        pumpMessagesFor(60);
        editor.reset();
    }
    auto second = fixture.createProcessor();
    open();
    std::unique_ptr<juce::AudioProcessorEditor> other(second->createEditorIfNeeded());
    ASSERT_NE(other, nullptr);
    // Both open for a few refreshes, with whatever they post running meanwhile.
    pumpMessagesFor(120);
    other.reset();
    editor.reset();
    pumpMessagesFor(20);
    EXPECT_EQ(processor->getActiveEditor(), nullptr);
}

TEST_F(EditorTest, MatchesItsReferencePicturesAt620By485AndAtTwiceThat)
{
    auto& e = open();
    // The window's first refresh finds no sound and puts out the pad's level light.
    ASSERT_TRUE(waitUntilWindowAtRest());
    const auto oneX = plaudix::test::snapshotOf(e);
    EXPECT_TRUE(plaudix::test::matchesReference(oneX, "editor-1x"));
    e.setSize(1240, 970);
    const auto twoX = plaudix::test::snapshotOf(e);
    EXPECT_TRUE(plaudix::test::matchesReference(twoX, "editor-2x"));
    EXPECT_EQ(twoX.getWidth(), 1240);

    // The artwork fills the window: no corner shows the editor's own fill.
    for (const auto corner : {juce::Point<int>(2, 2), juce::Point<int>(1236, 966)})
        EXPECT_FALSE(plaudix::test::coloursNear(twoX.getPixelAt(corner.x, corner.y),
                                                juce::Colour(PlaudixEditor::kBackgroundColour), 2))
            << corner.toString();
}
} // namespace
