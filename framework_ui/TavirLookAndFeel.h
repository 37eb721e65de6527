#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// The framework's skin: light-grey panels and menus with dark-grey text on top of JUCE's V4
// look-and-feel, round tick boxes, flat rounded text buttons and the two embedded OpenSans faces.
// Every component of the framework and the editor draws with it; popup menus shown for a
// component open inside that component's parent rather than as desktop windows. Dialogs (alerts
// and JUCE's own file chooser) are light panels with dark text, and belong to their owner's
// window (DialogAlertWindow).
class TavirLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 darkTextGrey = 0xFF202020;
    static constexpr juce::uint32 lightPanelGrey = 0xFFD2D2D2;
    static constexpr juce::uint32 sliderBlue = 0xFF35495E;
    static constexpr juce::uint32 sliderBackground = 0xFF18191A;
    static constexpr int menuStandardItemHeight = 24;

    TavirLookAndFeel();
    ~TavirLookAndFeel() override = default;

    const float menuHighlightDarken = 0.06f;
    // Alpha of the menu background and highlight, also the horizontal scale of shortcut text.
    const float menuOpacity = 1.0f;
    const float menuTickOffsetY = 0.0f;

    // The embedded OpenSans faces, made once per process and shared by every instance.
    static juce::Typeface::Ptr getBoldTypeface();
    static juce::Typeface::Ptr getRegularTypeface();

    // Scroll bars
    int getMinimumScrollbarThumbSize(juce::ScrollBar&) override;

    // Fonts and labels
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font&) override;
    juce::Font getLabelFont(juce::Label&) override;
    juce::Font getSliderPopupFont(juce::Slider&) override;

    // Buttons (TavirLookAndFeelButtons.cpp)
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

    // Popup menus and combo boxes (TavirLookAndFeelMenus.cpp)
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics&, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow(juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    int getDefaultMenuBarHeight() override;
    // Menus open inside the nearest ancestor of their target marked as a menu host, else inside the
    // target's parent.
    juce::Component* getParentComponentForMenuOptions(const juce::PopupMenu::Options& options) override;
    // Marks a plug-in's window as the place its controls' menus open in, however deep in it the
    // controls sit, so that the menus are not clipped by the region a control stands in.
    static void hostMenusIn(juce::Component& window);
    int getPopupMenuBorderSize() override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu(juce::ComboBox& box, juce::Label& label) override;

    // Tooltips and windows
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawCornerResizer(juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame(juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

    // Dialogs: alert windows and JUCE's own file chooser (TavirLookAndFeelDialogs.cpp)
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType iconType,
                                         int numButtons, juce::Component* associatedComponent) override;
    void drawFileBrowserRow(juce::Graphics&, int width, int height, const juce::File& file,
                            const juce::String& filename, juce::Image* icon,
                            const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                            bool isDirectory, bool isItemSelected, int itemIndex,
                            juce::DirectoryContentsDisplayComponent&) override;

    // OpenSans at a height, from one of the two faces.
    static juce::Font boldFont(float height);
    static juce::Font regularFont(float height);

private:
    void setColourTable();
    void setDialogColours();
    void drawFileBrowserPathBox(juce::Graphics&, juce::ComboBox&);
    juce::TextLayout layoutTooltipText(const juce::String& text, juce::Colour colour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirLookAndFeel)
};
} // namespace tavir
