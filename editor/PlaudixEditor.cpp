#include "PlaudixEditor.h"

#include "PlaudixProcessor.h"

PlaudixEditor::PlaudixEditor(PlaudixProcessor& processorToUse)
    : juce::AudioProcessorEditor(processorToUse), processor(processorToUse)
{
    setLookAndFeel(processor.lookAndFeel.get());
    setResizable(true, true);
    setResizeLimits(kMinimumWidth, kMinimumHeight, kMaximumWidth, kMaximumHeight);
    if (auto* aspectConstrainer = getConstrainer())
        aspectConstrainer->setFixedAspectRatio(kAspectRatio);
    // Ardour 7 lets a view it may resize grow but never shrink: it asks its window for the smaller
    // size, the window keeps the size it opened at, and Ardour sets the view back to that size. The
    // window of a view it may not resize follows the view's own size, smaller too, so there the
    // grip and the options menu are what resize the editor. After the limits, which declare the
    // editor resizable by the host again.
    if (juce::PluginHostType().isArdour())
        setResizable(false, true);

    const auto size = WindowLayout::editorSizeAt(processor.windowScale);
    setSize(size.x, size.y);
    setOpaque(true);

    window = std::make_unique<PlaudixPluginWindow>(processor);
    window->resizeEditor = [this](int width, int height) { setSize(width, height); };
    addAndMakeVisible(*window);
    // Keys reach the top-level component when nothing inside has the focus, as in a host that
    // gives the plug-in's window the keyboard without a click on a control.
    addKeyListener(window.get());

    applyScale();

    // Only the grip's double click matters to the editor; the window's own clicks never do.
    if (resizableCorner != nullptr)
        resizableCorner->addMouseListener(this, true);
}

PlaudixEditor::~PlaudixEditor()
{
    setLookAndFeel(nullptr);
    stopTimer();
    if (resizableCorner != nullptr)
        resizableCorner->removeMouseListener(this);
    removeKeyListener(window.get());
    window.reset();
}

void PlaudixEditor::mouseDown(const juce::MouseEvent& event)
{
    if (resizableCorner != nullptr && event.eventComponent == resizableCorner.get() &&
        event.getNumberOfClicks() >= 2)
        startTimer(kResetDelayMs);
}

void PlaudixEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackgroundColour));
}

void PlaudixEditor::resized()
{
    if (window != nullptr)
        applyScale();
}

double PlaudixEditor::scaleForSize() const
{
    // A size as tall as its width's scale needs, its height truncated as the editor's own sizes are
    // (the options menu's keep their scales), shows the window at that scale. A wider one, as a host
    // whose window is never narrower than its toolbar gives, at its height's: the window shows
    // whole, and the scale kept opens the next editor at a size that shows it whole too.
    const double widthScale = getWidth() / static_cast<double>(kDesignWidth);
    const double scale = getHeight() >= WindowLayout::editorSizeAt(widthScale).y
                             ? widthScale
                             : getHeight() / static_cast<double>(kDesignHeight);
    return juce::jlimit(kMinimumScale, kMaximumScale, scale);
}

void PlaudixEditor::applyScale()
{
    const double scale = scaleForSize();
    processor.windowScale = scale;
    // Centred on whole pixels, so that the window at its design size is drawn pixel for pixel. A
    // window clamped to the smallest scale in an editor smaller still keeps its top bar in view.
    const auto margin = [](int side, int designSide, double s)
    { return juce::jmax(0, static_cast<int>((side - designSide * s) / 2.0)); };
    window->setTransform(juce::AffineTransform::scale(static_cast<float>(scale))
                             .translated(static_cast<float>(margin(getWidth(), kDesignWidth, scale)),
                                         static_cast<float>(margin(getHeight(), kDesignHeight, scale))));
    window->setTopLeftPosition(0, 0);
    // A drag through many sizes is saved once, a moment after its first step.
    if (!isTimerRunning())
        startTimer(kSaveDelayMs);
}

void PlaudixEditor::timerCallback()
{
    if (getTimerInterval() == kResetDelayMs)
    {
        processor.windowScale = 1.0;
        setSize(kDesignWidth, kDesignHeight);
        repaint();
        window->repaint();
    }
    // Only the scale: every other setting is written where it changes, so another instance's
    // choices saved meanwhile are kept.
    processor.saveWindowScale();
    stopTimer();
}
