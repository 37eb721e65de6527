#include "PlaudixPluginWindow.h"

#include "PlaudixProcessor.h"

void PlaudixPluginWindow::initMorePopupMenu()
{
    morePopupMenu.clear();
}

void PlaudixPluginWindow::updateGraphics()
{
    auto shared = processor->sharedData;
    if (shared == nullptr)
        return;
    loadingOverlay.setVisible(true);
    loadingOverlay.toFront(false);
    juce::Component::SafePointer<PlaudixPluginWindow> safeThis(this);
    shared->reload(processor->brightness, processor->contrast,
                   shared->lockedOnMessageThread(
                       [safeThis]
                       {
                           if (safeThis == nullptr)
                               return;
                           safeThis->initTopBar();
                           safeThis->initUI();
                           safeThis->loadingOverlay.setVisible(false);
                       }),
                   this);
}
