#pragma once

#include "PlaudixPluginWindow.h"
#include "X11ErrorFilter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PlaudixProcessor;

// The editor the host shows: it owns the main window, which is always laid out at 620 x 485, and
// scales it as a whole to fit the editor's size, centred on the editor's own fill where a host gives
// the editor a size out of proportion. The corner grip, and every host but Ardour, resize it
// between half and twice the design size at a fixed aspect ratio; the scale is remembered in the
// processor and written to the settings file a moment after a resize, and a double click on the
// grip restores the design size. While it is open, X errors on the plug-in's own X connection are
// kept from the host.
class PlaudixEditor : public juce::AudioProcessorEditor,
                      public juce::Timer,
                      public tavir::DialogHost::Provider
{
public:
    static constexpr int kDesignWidth = WindowLayout::kWidth;
    static constexpr int kDesignHeight = WindowLayout::kHeight;
    static constexpr double kAspectRatio = 1.2783505154639174;
    static constexpr int kMinimumWidth = 310;
    static constexpr int kMinimumHeight = 242;
    static constexpr int kMaximumWidth = 1240;
    static constexpr int kMaximumHeight = 970;
    static constexpr double kMinimumScale = 0.5;
    static constexpr double kMaximumScale = 2.0;
    static constexpr int kSaveDelayMs = 1500;
    static constexpr int kResetDelayMs = 100;
    static constexpr juce::uint32 kBackgroundColour = 0xFF2C2C2D;

    explicit PlaudixEditor(PlaudixProcessor& processorToUse);
    ~PlaudixEditor() override;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    // The window's: the processor's own questions open through it while the editor is open.
    tavir::DialogHost& getDialogHost() override { return window->getDialogHost(); }

    // Before the window, so that it outlasts the window's menus and dialogs; installs the filter
    // where the processor was made before JUCE connected to the X server.
    const tavir::X11ErrorFilter::Scope xErrors;
    std::unique_ptr<PlaudixPluginWindow> window;
    PlaudixProcessor& processor;

private:
    // The window's scale at the editor's size: the whole window shows, in its own proportions.
    double scaleForSize() const;
    void applyScale();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaudixEditor)
};
