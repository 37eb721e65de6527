#pragma once

#include "AboutWindow.h"
#include "CustomSampleArea.h"
#include "DialogHost.h"
#include "DragDropRect.h"
#include "GlobalSettings.h"
#include "LoadingOverlay.h"
#include "NotificationWindow.h"
#include "Pad.h"
#include "TavirKnob.h"
#include "TavirLabel.h"
#include "TopBar.h"
#include "WindowLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <functional>
#include <memory>

class PlaudixProcessor;

// The plug-in's whole interface at its design size of 620 x 485 (WindowLayout), which the editor
// scales as a whole: the top bar, nine filmstrip knobs with their captions, the source selector,
// the custom-sample area, the pad area and the overlays (about, news, drop zone, loading).
//
// Its files follow what the code does: construction and layout (PlaudixPluginWindow.cpp), the
// refresh and the controls' gestures (...Controls.cpp), parameter locks (...Locks.cpp), the custom
// sample (...CustomSample.cpp), presets (...Presets.cpp), the news and links panels (...Panels.cpp)
// and the options menu (...Options.cpp).
class PlaudixPluginWindow : public juce::Component,
                            public juce::Slider::Listener,
                            public juce::ActionListener,
                            public juce::MultiTimer,
                            public juce::FileDragAndDropTarget,
                            public juce::KeyListener,
                            private TopBar::Listener
{
public:
    enum TimerId
    {
        refreshTimerId = 0,
        lockRestoreTimerId = 1
    };

    explicit PlaudixPluginWindow(PlaudixProcessor& processorToUse);
    ~PlaudixPluginWindow() override;

    // Asked for a new editor size when the user picks a window size; the editor then scales the
    // window to it.
    std::function<void(int width, int height)> resizeEditor;

    // Every chooser and message box of the window opens through it; tests replace it.
    void setDialogHost(std::unique_ptr<tavir::DialogHost> host) { dialogs = std::move(host); }
    tavir::DialogHost& getDialogHost() { return *dialogs; }
    // The one slot the window keeps its open chooser in.
    const std::unique_ptr<juce::FileChooser>& getChooserSlot() const { return fileChooser; }
    // For a repeatable randomiser in tests.
    void seedRandomiser(juce::int64 seed) { randomizer.setSeed(seed); }
    // Attached while GPU drawing is on.
    const juce::OpenGLContext& getOpenGLContext() const { return openGLContext; }

    //==============================================================================================
    // Construction and layout (PlaudixPluginWindow.cpp)
    // Keeps the overlays above every other child, whatever was added or brought forward.
    void childrenChanged() override;
    // Builds the knobs, the custom-sample area, the pad and the captions; again after every image
    // reload.
    void initUI();
    void loadTopBarImages();
    // Builds the background and the top bar; again after every image reload, right before initUI.
    void initTopBar();

    //==============================================================================================
    // The refresh and the controls' gestures (PlaudixPluginWindowControls.cpp)
    void timerCallback(int timerID) override;
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;
    // Clicks below the knobs play the pads.
    void mouseDown(const juce::MouseEvent&) override;
    void randomizeParameters();

    //==============================================================================================
    // Parameter locks (PlaudixPluginWindowLocks.cpp)
    void actionListenerCallback(const juce::String& message) override;
    void updateLockedParameterList();

    //==============================================================================================
    // Custom sample (PlaudixPluginWindowCustomSample.cpp)
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;
    // Loads the file as the custom sample, or tells the user why the processor refused it.
    void loadCustomSampleFile(const juce::String& path);
    void chooseCustomSample();
    void scanCustomSampleFolder();
    void updateCustomSampleLabel();

    //==============================================================================================
    // Presets (PlaudixPluginWindowPresets.cpp)
    void savePresetAs();
    void onSavePresetChosen(const juce::FileChooser& chooser);
    // Saves the preset into target (".mvp" added when the name lacks it) and makes it current.
    void savePresetTo(juce::File target);
    void deletePreset();
    // result 0 is Cancel; presetPath is the preset the question named.
    void onDeletePresetConfirmed(int result, const juce::String& presetPath);

    //==============================================================================================
    // News and links (PlaudixPluginWindowPanels.cpp)
    void openNotifications();
    void showLinksMenu();
    // Every web address of the window opens through this one function.
    static void openLink(const juce::String& address);

    //==============================================================================================
    // Options menu and image reload (PlaudixPluginWindowOptions.cpp)
    void showOptionsMenu();
    void initMorePopupMenu();
    const juce::PopupMenu& getOptionsMenu() const { return morePopupMenu; }
    // Asks the shared image loader for the images with the processor's brightness and contrast;
    // its completion rebuilds the top bar and the body.
    void updateGraphics();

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

private:
    // TopBar::Listener
    void presetChosen() override;
    void savePresetRequested() override { savePresetAs(); }
    void deletePresetRequested() override { deletePreset(); }
    void randomiseRequested() override { randomizeParameters(); }
    void notificationsRequested() override { openNotifications(); }
    void optionsRequested() override { showOptionsMenu(); }

    // Layout (PlaudixPluginWindow.cpp).
    // The about panel, the news, the drop zone and the loading overlay, bottom to top.
    std::array<juce::Component*, 4> overlays()
    {
        return {&aboutWindow, &notificationWindow, &dropZone, &loadingOverlay};
    }
    void setUpKnobs();
    void setUpKnobDisplays();
    void createCaptions();
    void addCaptions(juce::OwnedArray<TavirLabel>& list, const juce::Font& font, bool clickable);
    struct KnobBinding
    {
        tavir::TavirKnob& knob;
        juce::RangedAudioParameter* parameter;
    };
    // The knob and the parameter of the parameter named so.
    KnobBinding knobFor(const juce::String& parameterName);
    void dismissOwnMenus();

    // The refresh (PlaudixPluginWindowControls.cpp).
    void refreshKnobsFromParameters();
    void refreshLevelFlash();

    // Locks (PlaudixPluginWindowLocks.cpp).
    // Brings the lock marks to the processor's lock list, both ways.
    void restoreLockMarks();
    // Whether the marks may differ from the processor's list: before the first restore after a
    // layout, or once the list was replaced (a restored state) since the marks last showed it.
    bool lockMarksAreStale() const;
    bool lockListChangedSinceMarks() const;
    juce::Array<tavir::TavirButton*> parameterButtons() { return topBar.getParameterButtons(); }

    PlaudixProcessor* processor;
    tavir::GlobalSettings globalSettings;
    std::unique_ptr<tavir::DialogHost> dialogs;
    // The one chooser the window keeps open; a new one replaces it.
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::OpenGLContext openGLContext;
    juce::Random randomizer;
    // The processor's lockedParametersVersion that the lock marks show, and that list: nothing
    // until the first restore after the window opens.
    juce::uint32 lockMarksVersion = 0;
    juce::StringArray lockMarksShown;
    // The processor's customSampleVersion that the custom sample's label names.
    juce::uint32 customSampleLabelVersion = 0;
    // From the overlays' joining the window until it starts closing.
    bool overlaysKeptOnTop = false;
    bool raisingOverlays = false;

    // Children, built in this order and destroyed in reverse.
    tavir::LoadingOverlay loadingOverlay;
    juce::PopupMenu morePopupMenu;
    AboutWindow aboutWindow;
    tavir::NotificationWindow notificationWindow{WindowLayout::kNotificationPanelWidth};
    juce::ImageComponent backgroundImage;
    TopBar topBar;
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
    CustomSampleArea customSample;
    Pad pad;
    juce::OwnedArray<TavirLabel> rangeCaptions;
    juce::OwnedArray<TavirLabel> nameCaptions;
    juce::OwnedArray<TavirLabel> sourceCaptions;
    juce::OwnedArray<TavirLabel> titleCaptions;
    DragDropRect dropZone;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaudixPluginWindow)
};
