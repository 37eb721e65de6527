#pragma once

#include "AboutWindow.h"
#include "ComboboxSubmenu.h"
#include "DialogHost.h"
#include "DragDropRect.h"
#include "GlobalSettings.h"
#include "LoadingOverlay.h"
#include "NotificationWindow.h"
#include "Pad.h"
#include "TavirButton.h"
#include "TavirKnob.h"
#include "TavirLabel.h"
#include "TavirTopBox.h"
#include "TavirTopNotificationAmount.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <memory>

class PlaudixEditor;
class PlaudixProcessor;

// The plug-in's whole interface at its design size of 620 x 485, which the editor scales as a
// whole: the top bar (logo and links menu, preset box and its buttons, randomiser, bell, options
// and bypass), nine filmstrip knobs with their captions, the source selector, the custom-sample
// button and label, the pad area and the overlays. Every control is a plain member.
//
// The class is split by concern: construction and layout (PlaudixPluginWindow.cpp), events and
// the refresh (PlaudixPluginWindowEvents.cpp), the top bar and its actions
// (PlaudixPluginWindowTopBar.cpp) and the options menu (PlaudixPluginWindowOptions.cpp).
class PlaudixPluginWindow : public juce::Component,
                            public juce::Slider::Listener,
                            public juce::ChangeListener,
                            public juce::Button::Listener,
                            public juce::ActionListener,
                            public juce::MultiTimer,
                            public juce::FileDragAndDropTarget,
                            public juce::KeyListener,
                            public juce::OpenGLRenderer
{
public:
    static constexpr int kDesignWidth = 620;
    static constexpr int kDesignHeight = 485;
    static constexpr int kNotificationPanelWidth = 300;
    static constexpr int kNumTopBarImages = 16;

    enum TimerId
    {
        refreshTimerId = 0,
        lockRestoreTimerId = 1
    };

    PlaudixPluginWindow(PlaudixProcessor& processorToUse, PlaudixEditor& owningEditor);
    ~PlaudixPluginWindow() override;

    //==============================================================================================
    // Construction and layout (PlaudixPluginWindow.cpp)
    void initUI();

    void paint(juce::Graphics&) override;
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    //==============================================================================================
    // Events (PlaudixPluginWindowEvents.cpp)
    void mouseDown(const juce::MouseEvent&) override;
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void actionListenerCallback(const juce::String& message) override;
    void buttonClicked(juce::Button*) override;
    void timerCallback(int timerID) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    void updateLockedParameterList();
    // Loads the file as the custom sample, or tells the user why the processor refused it.
    void loadCustomSampleFile(const juce::String& path);
    void scanCustomSampleFolder();
    void updateCustomSampleLabel();

    //==============================================================================================
    // Top bar (PlaudixPluginWindowTopBar.cpp)
    void loadTopBarImages();
    void initTopBar();
    void showLinksMenu();
    void savePresetAs();
    void onSavePresetChosen(const juce::FileChooser& chooser);
    // Saves the preset into target (".mvp" added when the name lacks it) and makes it current.
    void savePresetTo(juce::File target);
    void deletePreset();
    // result 0 is Cancel; presetPath is the preset the question named.
    void onDeletePresetConfirmed(int result, const juce::String& presetPath);
    void randomizeParameters();
    void openNotifications();
    void showOptionsMenu();

    //==============================================================================================
    // Options menu and image reload (PlaudixPluginWindowOptions.cpp)
    void initMorePopupMenu();
    // Asks the shared image loader for the images with the processor's brightness and contrast;
    // its completion rebuilds the top bar and the body.
    void updateGraphics();

    // Every web address of the window opens through this one function.
    static void openLink(const juce::String& address);

    // The options menu's actions.
    void toggleUseGlobalSettings();
    void toggleVelocity();
    // 0 linear, 1 hard, 2 soft.
    void setVelocityCurve(int curve);
    void toggleTuned();
    void toggleOneShot();
    void toggleSoftClip();
    void toggleRoundRobin();
    void revealCustomSampleFolder();
    void chooseCustomSampleFolder();
    void onCustomSampleFolderChosen(const juce::FileChooser& chooser);
    void exportWavFile();
    void onExportFileChosen(const juce::FileChooser& chooser);
    // tickShown is the tick the item showed when it was chosen.
    void toggleNewsFeed(bool tickShown);
    void toggleLeftHandedMouse();
    void toggleGpuAcceleration();
    void setBrightness(float value);
    void setContrast(float value);
    void resetBrightnessContrast();
    void setWindowScale(double scale, int width, int height);

    //==============================================================================================
    // Members, in the order they are built (and destroyed in reverse).
    tavir::LoadingOverlay loadingOverlay;
    juce::PopupMenu linksPopupMenu;
    juce::PopupMenu morePopupMenu;
    AboutWindow aboutWindow;
    tavir::NotificationWindow notificationWindow{kNotificationPanelWidth};
    juce::ImageComponent backgroundImage;
    std::array<juce::Image, kNumTopBarImages> topBarImages;
    juce::Label pluginNameLabel;
    std::unique_ptr<juce::Drawable> logoDrawable;
    tavir::TavirTopBox presetBarBox;
    tavir::TavirTopBox utilityBarBox;
    tavir::TavirTopNotificationAmount notificationAmount;
    tavir::ComboboxSubmenu presetBox;
    tavir::TavirButton logoButton;
    tavir::TavirButton prevPresetButton;
    tavir::TavirButton nextPresetButton;
    tavir::TavirButton savePresetButton;
    tavir::TavirButton deletePresetButton;
    tavir::TavirButton randomizeButton;
    tavir::TavirButton notificationsButton;
    tavir::TavirButton optionsButton;
    tavir::TavirButton bypassButton;
    juce::Array<tavir::TavirKnob*> knobList;
    tavir::TavirKnob decayKnob{juce::String()};
    tavir::TavirKnob toneFreqKnob{juce::String()};
    tavir::TavirKnob toneGainKnob{juce::String()};
    tavir::TavirKnob repetitionsAmountKnob{juce::String()};
    tavir::TavirKnob repetitionsRateKnob{juce::String()};
    tavir::TavirKnob randomnessKnob{juce::String()};
    tavir::TavirKnob reverbKnob{juce::String()};
    tavir::TavirKnob gainKnob{juce::String()};
    tavir::TavirKnob sourceKnob{juce::String()};
    juce::LookAndFeel_V3 sampleLabelLookAndFeel;
    juce::Label customSampleLabel;
    juce::Array<tavir::TavirButton*> parameterButtonList;
    tavir::TavirButton loadButton;
    Pad pad;
    juce::OwnedArray<TavirLabel> rangeCaptions;
    juce::OwnedArray<TavirLabel> nameCaptions;
    juce::OwnedArray<TavirLabel> sourceCaptions;
    juce::OwnedArray<TavirLabel> titleCaptions;
    // The "808", "909" and "PX2" captions (owned by sourceCaptions).
    std::array<TavirLabel*, 3> sourceLabels{};
    PlaudixProcessor* processor;
    PlaudixEditor* editor;
    // Every chooser and message box of the window opens through it; tests may replace it.
    std::unique_ptr<tavir::DialogHost> dialogs = std::make_unique<tavir::DialogHost>(this);
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::OpenGLContext openGLContext;
    juce::Random randomizer;
    tavir::GlobalSettings globalSettings;
    DragDropRect dropZone;
    juce::StringArray customSampleFiles;
    int customSampleIndex = 0;
    int sampleLabelCountdown = 0;

private:
    // The processor's lockedParametersVersion that the lock marks show, and that list: nothing
    // until the first restore after the window opens.
    juce::uint32 lockMarksVersion = 0;
    juce::StringArray lockMarksShown;

    // Layout helpers (PlaudixPluginWindow.cpp).
    void setUpKnobs();
    void setUpLoadButton();
    void setUpKnobDisplays();
    void createCaptions();
    void styleCaptions();
    void setUpCustomSampleLabel();

    // Refresh steps (PlaudixPluginWindowEvents.cpp).
    void refreshKnobsFromParameters();
    void refreshButtonsFromParameters();
    void refreshCustomSampleLabel();
    void refreshLevelFlash();
    // Brings the lock marks to the processor's lock list, both ways.
    void restoreLockMarks();
    // Whether the marks may differ from the processor's list: before the first restore after a
    // layout, or once the list was replaced (a restored state) since the marks last showed it.
    bool lockMarksAreStale() const;
    void placeCustomSampleLabel();

    // Top-bar helpers (PlaudixPluginWindowTopBar.cpp).
    void fillLinksMenu();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaudixPluginWindow)
};
