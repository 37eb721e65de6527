/*
 * Tests the about window, which shows a centred panel of labels, a logo band whose clicks run a
 * message game in a speech bubble, and an area outside the logo where clicks close the window once
 * a given limit is reached. The fixture sets the window to 620 x 485 and searches the window's
 * children for the bubble and the labels each time it needs them, so every lookup sees the current
 * layout. Most tests first call showWindow with a click limit and then pump messages until the
 * fade-in reaches full alpha. Clicks are made by calling mouseDown directly with synthetic events,
 * so no real pointer is involved.
 */
#include "AboutWindow.h"
#include "ComponentSnapshot.h"
#include "MessagePump.h"
#include "MouseEvents.h"
#include "Recorders.h"
#include "ReferenceImages.h"
#include "TavirLookAndFeelScope.h"
#include "WindowBackdrop.h"

#include <gtest/gtest.h>

namespace
{
using namespace plaudix::test;

// In the unscaled 620 x 485 window the 240 x 308 panel is centred at (190, 88).
constexpr int panelX = 190;
constexpr int panelY = 88;
constexpr int panelWidth = 240;
constexpr int panelHeight = 308;
// onLogo lies inside the logo band (x 190..430, y 99..147). awayFromPanel lies outside the panel's
// area of x 190..430 by y 88..396.
constexpr juce::Point<int> onLogo{310, 120};
constexpr juce::Point<int> awayFromPanel{40, 40};

class AboutWindowTest : public ::testing::Test
{
protected:
    // The constructor only sets the size, and the expected bounds below depend on it. Each test
    // shows the window itself with the click limit it needs.
    AboutWindowTest() { window.setSize(620, 485); }

    tavir::TavirBubble& bubble()
    {
        for (auto* child : window.getChildren())
            if (auto* b = dynamic_cast<tavir::TavirBubble*>(child))
                return *b;
        // Throwing turns a missing bubble into a test error instead of a null reference. The first
        // matching child is returned, so a second bubble would never be found.
        throw std::runtime_error("the window has no bubble");
    }

    // The labels from top to bottom.
    juce::Array<juce::Label*> labels()
    {
        juce::Array<juce::Label*> found;
        for (auto* child : window.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                found.add(label);
        // Sorting by y gives the top-to-bottom order that the row tables rely on. The order of the
        // window's children plays no part.
        std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->getY() < b->getY(); });
        return found;
    }

    void showAndWaitForFadeIn(int clickLimit)
    {
        window.showWindow(clickLimit);
        ASSERT_TRUE(window.isVisible());
        // Waits up to 3000 ms for the window's alpha to become exactly 1.0, so that clicks reach a
        // fully shown window.
        ASSERT_TRUE(pumpMessagesUntil([this] { return window.getAlpha() == 1.0f; }, 3000));
    }

    // Only the window's mouseDown runs, so the window alone decides from the position whether a
    // click is on the logo, on the panel or away.
    void click(juce::Point<int> at) { window.mouseDown(leftPressAt(window, at)); }

    // A click on the bubble reaches the bubble and then the window, which listens to it.
    void clickBubble()
    {
        const auto press = leftPressAt(bubble(), {20, 20});
        bubble().mouseDown(press);
        // The bubble handles the press first. The window then gets the same event, which was built
        // in the bubble's coordinates at (20, 20).
        window.mouseDown(press);
    }

    // The look-and-feel scope is declared before the window, so it exists while the window is
    // built and is destroyed after the window.
    TavirLookAndFeelScope lookAndFeel;
    AboutWindow window;
};

TEST_F(AboutWindowTest, LaysThePanelOutInTheMiddleOfTheWindow)
{
    // showWindow(1) is enough here because the checks read bounds and fonts, not painted pixels,
    // so the test does not wait for the fade-in.
    window.showWindow(1);

    struct Row
    {
        int y;
        int height;
        float fontHeight;
        bool bold;
        const char* text;
    };
    // The version line and the names are checked apart.
    const Row rows[] = {
        {161, 20, 16.0f, true, "Plaudix"},    {181, 20, 12.0f, false, nullptr},
        {213, 22, 14.0f, true, "DSP & Code"}, {229, 22, 14.0f, false, nullptr},
        {258, 22, 14.0f, true, "Design"},     {274, 22, 14.0f, false, nullptr},
        {303, 22, 14.0f, true, "QA"},         {319, 22, 14.0f, false, nullptr},
        {351, 42, 14.0f, false, nullptr},
    };

    const auto found = labels();
    // There are nine labels: a title, the version, three heading and name pairs, and a closing
    // line. A different count means the row table no longer matches.
    ASSERT_EQ(found.size(), int(std::size(rows)));
    for (int i = 0; i < found.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto& label = *found[i];
        EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(panelX, rows[i].y, panelWidth, rows[i].height));
        EXPECT_EQ(label.getFont().getHeight(), rows[i].fontHeight);
        EXPECT_EQ(label.getFont().isBold(), rows[i].bold);
        EXPECT_EQ(label.getJustificationType(), juce::Justification::centred);
        EXPECT_TRUE(label.isVisible());
        // Both flags start true, so the check fails if the getter leaves them unchanged. Labels
        // must let clicks through to the window, which handles both logo clicks and clicks away.
        bool clicks = true, childClicks = true;
        label.getInterceptsMouseClicks(clicks, childClicks);
        EXPECT_FALSE(clicks);
        EXPECT_TRUE(label.getText().isNotEmpty());
        if (rows[i].text != nullptr)
        {
            EXPECT_EQ(label.getText(), rows[i].text);
        }
    }

    // The version comes from the build (project version 1.5.3) with a short build code.
    const auto version = found[1]->getText();
    EXPECT_TRUE(version.startsWith("Version 1.5.3 (build ")) << version;
    EXPECT_TRUE(version.endsWith(")"));
    // Takes the text after "(build " and drops the closing bracket. For example, "(build a1b)"
    // gives "a1b", which must be 1 to 4 characters long.
    const auto code = version.fromFirstOccurrenceOf("(build ", false, false).dropLastCharacters(1);
    EXPECT_GE(code.length(), 1);
    EXPECT_LE(code.length(), 4);
    EXPECT_TRUE(found[8]->getText().contains("Morvantile"));

    // The bubble covers x 205..415 and y 166..204. It starts hidden, with the game's first message
    // already loaded.
    EXPECT_EQ(bubble().getBounds(), juce::Rectangle<int>(205, 166, 210, 38));
    EXPECT_FALSE(bubble().isVisible());
    EXPECT_EQ(bubble().text, "You are uncommonly curious!");
    EXPECT_EQ(bubble().font, juce::Font(14.0f));
}

TEST_F(AboutWindowTest, DrawsThePanelWithItsShadowAndTheLogoInItsTopBand)
{
    window.showWindow(1);
    const auto image = snapshotOf(window);
    // Pixels on the panel must match this translucent light grey within 2 per channel.
    const auto panel = juce::Colour(0xF2D2D2D2);

    // Just outside its edge the panel casts a dark, translucent shadow, so that its edge shows where
    // it crosses a light control; further out the window is left as it is.
    enum class Expect
    {
        onPanel,
        shadow,
        untouched
    };
    struct Probe
    {
        juce::Point<int> at;
        Expect expect;
    };
    // Panel probes sit 4 pixels inside the edge, shadow probes 1 or 2 pixels outside it, and
    // untouched probes 20 pixels out, where nothing may be drawn.
    const Probe probes[] = {
        {{panelX + 4, 300}, Expect::onPanel},
        {{panelX + panelWidth - 4, 300}, Expect::onPanel},
        {{300, panelY + 4}, Expect::onPanel},
        {{300, panelY + panelHeight - 4}, Expect::onPanel},
        {{panelX - 2, 300}, Expect::shadow},
        {{panelX + panelWidth + 1, 300}, Expect::shadow},
        {{300, panelY + panelHeight + 1}, Expect::shadow},
        {{panelX - 20, 300}, Expect::untouched},
        {{panelX + panelWidth + 20, 300}, Expect::untouched},
        {{300, panelY - 20}, Expect::untouched},
        {{300, panelY + panelHeight + 20}, Expect::untouched},
    };
    for (const auto& p : probes)
    {
        SCOPED_TRACE(p.at.toString());
        const auto pixel = image.getPixelAt(p.at.x, p.at.y);
        switch (p.expect)
        {
        case Expect::onPanel:
            EXPECT_TRUE(coloursNear(pixel, panel, 2)) << pixel.toDisplayString(true);
            break;
        case Expect::shadow:
            // A shadow pixel must be both visible (alpha above 25) and dark (brightness below
            // 0.1).
            EXPECT_GT(pixel.getAlpha(), 25) << pixel.toDisplayString(true);
            EXPECT_LT(pixel.getBrightness(), 0.1f) << pixel.toDisplayString(true);
            break;
        case Expect::untouched:
            EXPECT_EQ(pixel.getAlpha(), 0) << pixel.toDisplayString(true);
            break;
        }
    }

    // The logo, in the label text colour, fills the band y 99..147 and nothing above it.
    const auto ink = juce::Colour(0xFF202020);
    // The band y 99..147 is 49 rows tall. More than 300 pixels near the ink colour show that the
    // logo is there. The panel's top 10 rows must have none, even with the looser tolerance of 60.
    EXPECT_GT(countPixelsNear(image, {panelX, 99, panelWidth, 49}, ink, 8), 300);
    EXPECT_EQ(countPixelsNear(image, {panelX, panelY, panelWidth, 10}, ink, 60), 0);
    // The logo's black became the text colour.
    EXPECT_EQ(countPixelsNear(image, {panelX, panelY, panelWidth, panelHeight}, juce::Colours::black, 8), 0);
}

TEST_F(AboutWindowTest, LogoClicksRunTheMessageSeriesWithoutClosingTheWindow)
{
    // With a limit of 1, any click counted as a click away would close the window. Staying visible
    // through 50 logo clicks therefore shows that logo clicks never count toward the limit.
    showAndWaitForFadeIn(1);
    ChangeRecorder changes;
    bubble().addChangeListener(&changes);

    struct Step
    {
        int clicks;
        bool bubbleShown;
        const char* text;
    };
    // Click totals are cumulative, and each step clicks until it reaches its total. The bubble
    // first shows at the fourth click. The message changes at 6, 8 and 38, reaches the "click it"
    // text by 10 and "42" by 42, and stays at "42" after that.
    const Step steps[] = {
        {3, false, "You are uncommonly curious!"},
        {4, true, "You are uncommonly curious!"},
        {5, true, "You are uncommonly curious!"},
        {6, true, "Look behind you,\na Three-Headed Monkey!"},
        {7, true, "Look behind you,\na Three-Headed Monkey!"},
        {8, true, "Banana Hammock."},
        {10, true, "What happens if you\nclick it 42 times?"},
        {37, true, "What happens if you\nclick it 42 times?"},
        {38, true, "The answer is..."},
        {42, true, "42"},
        {50, true, "42"},
    };

    int clicks = 0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.clicks);
        while (clicks < step.clicks)
        {
            click(onLogo);
            ++clicks;
        }
        // dispatchPendingMessages delivers the bubble's pending change message synchronously, so
        // the count can be read without pumping.
        bubble().dispatchPendingMessages();
        EXPECT_EQ(bubble().isVisible(), step.bubbleShown);
        EXPECT_EQ(bubble().text, step.text);
        // The count stays at 1 across every shown step. The bubble sends one change message when
        // it first appears and none when its text changes later.
        EXPECT_EQ(changes.count, step.bubbleShown ? 1 : 0);
        EXPECT_TRUE(window.isVisible());
    }
    bubble().removeChangeListener(&changes);
}

TEST_F(AboutWindowTest, LogoBandEdgesDecideBetweenGameAndClosing)
{
    struct Case
    {
        juce::Point<int> at;
        bool logo;
    };
    // The band is x 190..430 and y 99..147, both ends included.
    const Case cases[] = {
        {{300, 98}, false}, {{300, 99}, true},  {{300, 147}, true},  {{300, 148}, false},
        {{190, 120}, true}, {{430, 120}, true}, {{189, 120}, false}, {{431, 120}, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.at.toString());
        // Each case shows the window again with a limit of 1. One click off the band hides it, and
        // the next case starts from a visible window.
        showAndWaitForFadeIn(1);
        click(c.at);
        // Staying visible means the click hit the logo. The edge cases show that both ends of each
        // range count as inside the band.
        EXPECT_EQ(window.isVisible(), c.logo);
    }
}

TEST_F(AboutWindowTest, ClicksAwayCloseAtTheLimitWhileBubbleClicksDoNotCount)
{
    // On the credits, on the panel's margin, off the panel: each is a click away.
    for (const auto at : {juce::Point<int>(300, 240), juce::Point<int>(panelX + 3, 380), awayFromPanel})
    {
        SCOPED_TRACE(at.toString());
        showAndWaitForFadeIn(1);
        click(at);
        EXPECT_FALSE(window.isVisible());
    }

    // A limit of 2 shows that a click on the bubble is not counted: after it, two clicks away are
    // still needed to close the window.
    showAndWaitForFadeIn(2);
    for (int i = 0; i < 4; ++i)
        click(onLogo);
    ASSERT_TRUE(bubble().isVisible());
    // The bubble has its own fade-in, and the test waits for it to finish before clicking the
    // bubble.
    ASSERT_TRUE(pumpMessagesUntil([this] { return bubble().getAlpha() == 1.0f; }, 3000));

    clickBubble();
    EXPECT_FALSE(bubble().isVisible());
    EXPECT_TRUE(window.isVisible());
    click(awayFromPanel);
    EXPECT_TRUE(window.isVisible());
    click(awayFromPanel);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(AboutWindowTest, ShowingAgainHidesALeftoverBubbleAndRestartsTheGame)
{
    showAndWaitForFadeIn(1);
    for (int i = 0; i < 6; ++i)
        click(onLogo);
    ASSERT_TRUE(pumpMessagesUntil([this] { return bubble().getAlpha() == 1.0f; }, 3000));
    // The bubble is still showing when this click closes the window.
    click(awayFromPanel);
    ASSERT_FALSE(window.isVisible());

    showAndWaitForFadeIn(1);
    // Showing the window again hides the bubble and resets both its text and the click count. The
    // fourth logo click brings the bubble back, just as on a fresh window.
    EXPECT_FALSE(bubble().isVisible());
    EXPECT_EQ(bubble().text, "You are uncommonly curious!");
    for (int i = 0; i < 3; ++i)
        click(onLogo);
    EXPECT_FALSE(bubble().isVisible());
    click(onLogo);
    EXPECT_TRUE(bubble().isVisible());
}

TEST_F(AboutWindowTest, ArtefactsShowThePanelWithAndWithoutTheBubble)
{
    WindowBackdrop backdrop;
    backdrop.addChildComponent(window);
    // The window fills the backdrop, so the snapshot includes whatever the backdrop paints behind
    // the translucent panel and its shadow.
    window.setBounds(backdrop.getLocalBounds());
    showAndWaitForFadeIn(1);
    EXPECT_TRUE(matchesReference(snapshotOf(backdrop), "about-window"));

    for (int i = 0; i < 6; ++i)
        click(onLogo);
    ASSERT_TRUE(pumpMessagesUntil([this] { return bubble().getAlpha() == 1.0f; }, 3000));
    // The crop is the panel plus a 10-pixel margin on each side (240 + 20 by 308 + 20), drawn at
    // scale 2.
    EXPECT_TRUE(matchesReference(snapshotOf(backdrop, {panelX - 10, panelY - 10, 260, 328}, 2.0f),
                                 "about-window-bubble-2x"));
}
} // namespace
