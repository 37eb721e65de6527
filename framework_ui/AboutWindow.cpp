#include "AboutWindow.h"

#include "EmbeddedResources.h"
#include "GlobalSettings.h"
#include "PanelDrawing.h"

namespace
{
// The bubble fades in with its greeting at the fourth logo click of a showing; later clicks change
// its text.
constexpr int bubbleAppearsAtClick = 4;
constexpr const char* bubbleGreeting = "You are uncommonly curious!";

struct LogoMessage
{
    int clicks;
    const char* text;
};
constexpr LogoMessage logoMessages[] = {
    {6, "Look behind you,\na Three-Headed Monkey!"},
    {8, "Banana Hammock."},
    {10, "What happens if you\nclick it 42 times?"},
    {38, "The answer is..."},
    {42, "42"},
};

// The logo is fitted into this band under the panel's top edge; clicks in it feed the game.
constexpr int logoTop = 11;
constexpr int logoHeight = 48;
constexpr int logoBandTop = 10;
// The panel floats over the window's controls, unlike the news, which dims the window behind it.
// Without a shadow its light edge vanishes into the light face of a control it crosses (the
// source's CUSTOM button), and the panel reads as lying under it.
const juce::DropShadow panelShadow{juce::Colours::black.withAlpha(0.75f), 6, {0, 1}};
constexpr float panelCorner = 9.0f;
constexpr int logoBandBottom = 59;

struct LabelPlace
{
    int y;
    int height;
    float fontHeight;
    int fontStyle;
};

constexpr LabelPlace titlePlace{73, 20, 16.0f, juce::Font::bold};
constexpr LabelPlace versionPlace{93, 20, 12.0f, juce::Font::plain};
constexpr LabelPlace codeHeadingPlace{125, 22, 14.0f, juce::Font::bold};
constexpr LabelPlace codeNamesPlace{141, 22, 14.0f, juce::Font::plain};
constexpr LabelPlace designHeadingPlace{170, 22, 14.0f, juce::Font::bold};
constexpr LabelPlace designNamesPlace{186, 22, 14.0f, juce::Font::plain};
constexpr LabelPlace qaHeadingPlace{215, 22, 14.0f, juce::Font::bold};
constexpr LabelPlace qaNamesPlace{231, 22, 14.0f, juce::Font::plain};
// Two lines, right under the last names.
constexpr LabelPlace copyrightPlace{qaNamesPlace.y + 32, 42, 14.0f, juce::Font::plain};

// The bubble covers the title and version lines.
constexpr int bubbleInset = 15;
constexpr int bubbleTop = 78;
constexpr int bubbleHeight = 38;
constexpr float bubbleFontHeight = 14.0f;

// "Version 1.5.3 (build ....)" for the running product.
juce::String versionText()
{
    return juce::String("Version ") + tavir::GlobalSettings::productVersion + " (build " +
           tavir::GlobalSettings::buildCode + ")";
}

juce::String copyrightText()
{
    return juce::String(juce::CharPointer_UTF8("\xc2\xa9 2024 ")) + tavir::GlobalSettings::makerDisplayName +
           ".\nAll rights reserved.";
}
} // namespace

AboutWindow::AboutWindow()
{
    setAlwaysOnTop(true);
}

void AboutWindow::showWindow(int newClickLimit)
{
    resized();
    animator.fadeIn(this, fadeInMs);

    clickLimit = newClickLimit;
    clickCount = 0;
    logoClickCount = 0;

    // A bubble left showing from the last time goes away with the new showing.
    if (bubble.getAlpha() > 0.0f)
    {
        bubble.animator.fadeOut(&bubble, tavir::TavirBubble::fadeMs);
        bubble.sendChangeMessage();
    }
}

void AboutWindow::paint(juce::Graphics& g)
{
    const auto panel =
        juce::Rectangle<int>(panelX + 1, panelY + 1, panelWidth - 2, panelHeight - 2).toFloat();
    juce::Path outline;
    outline.addRoundedRectangle(panel, panelCorner);
    {
        // Around the panel only: under it, the shadow would darken what the panel lets through.
        juce::Path around;
        around.setUsingNonZeroWinding(false);
        around.addRectangle(getLocalBounds());
        around.addPath(outline);
        const juce::Graphics::ScopedSaveState aroundOnly(g);
        g.reduceClipRegion(around);
        panelShadow.drawForPath(g, outline);
    }
    tavir::drawLightPanel(g, panel);
}

void AboutWindow::resized()
{
    panelX = (getWidth() - panelWidth) / 2;
    panelY = (getHeight() - panelHeight) / 2;
    buildContent();
}

void AboutWindow::buildContent()
{
    if (logo != nullptr)
        removeChildComponent(logo.get());
    logo = juce::Drawable::createFromImageData(EmbeddedResources::morvantilelogo_svg,
                                               size_t(EmbeddedResources::morvantilelogo_svgSize));
    if (logo != nullptr)
    {
        addAndMakeVisible(*logo);
        logo->setTransformToFit(
            juce::Rectangle<int>(panelX, panelY + logoTop, panelWidth, logoHeight).toFloat(),
            juce::RectanglePlacement::centred);
        logo->replaceColour(juce::Colours::black, findColour(juce::Label::textColourId));
    }

    const auto place = [this](juce::Label& label, const LabelPlace& where, const juce::String& text)
    {
        addAndMakeVisible(label);
        label.setJustificationType(juce::Justification::centred);
        // Clicks on the text count as clicks on the panel.
        label.setInterceptsMouseClicks(false, false);
        label.setBounds(panelX, panelY + where.y, panelWidth, where.height);
        label.setFont(juce::Font(where.fontHeight, where.fontStyle));
        label.setText(text, juce::dontSendNotification);
    };

    place(titleLabel, titlePlace, tavir::GlobalSettings::productDisplayName);
    place(versionLabel, versionPlace, versionText());
    place(codeHeading, codeHeadingPlace, "DSP & Code");
    place(codeNames, codeNamesPlace, "Ilse Varga, Tomas Rehn");
    place(designHeading, designHeadingPlace, "Design");
    place(designNames, designNamesPlace, "Maren Oduya");
    place(qaHeading, qaHeadingPlace, "QA");
    place(qaNames, qaNamesPlace, "Piet Lindqvist, Sol Amaro");
    place(copyrightLabel, copyrightPlace, copyrightText());

    addChildComponent(bubble);
    bubble.setBounds(panelX + bubbleInset, panelY + bubbleTop, panelWidth - 2 * bubbleInset, bubbleHeight);
    bubble.text = bubbleGreeting;
    bubble.repaint();
    const juce::Font bubbleFont(bubbleFontHeight);
    if (bubble.font != bubbleFont)
    {
        bubble.font = bubbleFont;
        bubble.repaint();
    }
    // Clicks on the bubble reach mouseDown too, after the bubble's own.
    bubble.addMouseListener(this, true);
}

bool AboutWindow::isInLogoBand(juce::Point<int> position) const
{
    return position.x >= panelX && position.x <= panelX + panelWidth && position.y > panelY + logoBandTop &&
           position.y <= panelY + logoBandBottom;
}

void AboutWindow::mouseDown(const juce::MouseEvent& e)
{
    // The position is taken as delivered, relative to whichever component was clicked.
    if (isInLogoBand(e.getPosition()))
    {
        ++logoClickCount;
        if (logoClickCount == bubbleAppearsAtClick)
        {
            bubble.animator.fadeIn(&bubble, tavir::TavirBubble::fadeMs);
            bubble.sendChangeMessage();
        }
        for (const auto& message : logoMessages)
            if (logoClickCount == message.clicks)
            {
                bubble.text = juce::CharPointer_UTF8(message.text);
                bubble.repaint();
            }
        return;
    }

    if (e.eventComponent == &bubble)
    {
        // The bubble has already started fading itself out; the window stays open.
        if (bubble.getAlpha() > 0.0f)
        {
            bubble.animator.fadeOut(&bubble, tavir::TavirBubble::fadeMs);
            bubble.sendChangeMessage();
        }
        return;
    }

    ++clickCount;
    if (clickCount >= clickLimit && getAlpha() > 0.0f)
        animator.fadeOut(this, fadeOutMs);
}
