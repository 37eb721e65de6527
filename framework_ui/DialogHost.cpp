#include "DialogHost.h"

#include "DialogFrame.h"
#include "X11Windows.h"

#include <algorithm>
#include <utility>

namespace tavir
{
DialogHost::DialogHost(juce::Component* ownerToUse, Results results)
    : owner(ownerToUse), resultsNeedOwner(ownerToUse != nullptr && results == Results::dropWithOwner)
{
}

void DialogHost::launchChooser(std::unique_ptr<juce::FileChooser>& slot, const ChooserRequest& request,
                               ChooserCallback onChosen)
{
    // One chooser at a time: the old one (and its window) goes before the new one opens.
    slot.reset();

    if (!canOpenWindows())
    {
        // A chooser never launched has no result, as one cancelled.
        answerLater([unanswered = std::make_shared<juce::FileChooser>(request.title, request.start,
                                                                      request.pattern, false),
                     onChosen = std::move(onChosen)] { onChosen(*unanswered); });
        return;
    }

    // JUCE draws the chooser only where the desktop has none of its own; it then goes into the
    // frame, which the callback keeps open until the chooser has finished or is replaced.
    std::shared_ptr<DialogFrame> frame;
    if (!juce::FileChooser::isPlatformDialogAvailable())
        frame = std::make_shared<DialogFrame>(request.title, owner.getComponent());

    slot = std::make_unique<juce::FileChooser>(request.title, request.start, request.pattern, true, false,
                                               frame.get());
    slot->launchAsync(
        request.flags,
        [frame, guard = resultGuard(), onChosen = std::move(onChosen)](const juce::FileChooser& chooser)
        {
            if (guard.allows())
                onChosen(chooser);
        });

    // One entry per slot: the slot's earlier chooser is gone already.
    const auto sameSlot = std::find_if(openChoosers.begin(), openChoosers.end(),
                                       [&slot](const OpenChooser& open) { return open.slot == &slot; });
    if (sameSlot != openChoosers.end())
        sameSlot->chooser = slot.get();
    else
        openChoosers.push_back({&slot, slot.get()});
}

void DialogHost::showMessage(juce::MessageBoxIconType icon, const juce::String& title,
                             const juce::String& message)
{
    if (!canOpenWindows())
        return;
    const int numModalBefore = juce::ModalComponentManager::getInstance()->getNumModalComponents();
    juce::AlertWindow::showAsync(boxOptions(icon, title, message).withButton(TRANS("OK")), nullptr);
    keepNewestBox(numModalBefore);
}

void DialogHost::askOkCancel(juce::MessageBoxIconType icon, const juce::String& title,
                             const juce::String& question, AnswerCallback onAnswer)
{
    if (!canOpenWindows())
    {
        answerLater([onAnswer = std::move(onAnswer)] { onAnswer(false); });
        return;
    }
    const int numModalBefore = juce::ModalComponentManager::getInstance()->getNumModalComponents();
    juce::AlertWindow::showAsync(
        boxOptions(icon, title, question).withButton(TRANS("OK")).withButton(TRANS("Cancel")),
        [guard = resultGuard(), onAnswer = std::move(onAnswer)](int result)
        {
            if (guard.allows())
                onAnswer(result != 0);
        });
    keepNewestBox(numModalBefore);
}

void DialogHost::keepNewestBox(int numModalBefore)
{
    openBoxes.removeIf([](const juce::Component::SafePointer<juce::Component>& box)
                       { return box == nullptr; });
    // JUCE makes the box it shows the front modal component at once.
    auto* modal = juce::ModalComponentManager::getInstance();
    if (modal->getNumModalComponents() > numModalBefore)
        openBoxes.add(modal->getModalComponent(0));
}

void DialogHost::closeAll()
{
    // The choosers first: a question JUCE asks over its own chooser ("File already exists") goes
    // with the chooser. A chooser deleted reports nothing, and the desktop's own is ended with it.
    for (const auto& open : std::exchange(openChoosers, {}))
        if (open.slot->get() == open.chooser)
            open.slot->reset();
    // JUCE's modal manager answers a box deleted under it as dismissed (0, Cancel) a moment later.
    for (const auto& box : std::exchange(openBoxes, {}))
        delete box.getComponent();
}

juce::MessageBoxOptions DialogHost::boxOptions(juce::MessageBoxIconType icon, const juce::String& title,
                                               const juce::String& message) const
{
    return juce::MessageBoxOptions()
        .withIconType(icon)
        .withTitle(title)
        .withMessage(message)
        .withAssociatedComponent(owner.getComponent());
}

void DialogHost::answerLater(std::function<void()> answer) const
{
    juce::MessageManager::callAsync(
        [guard = resultGuard(), answer = std::move(answer)]
        {
            if (guard.allows())
                answer();
        });
}

bool DialogHost::canOpenWindows()
{
    return X11Windows::hasDisplay();
}

bool DialogHost::isOnScreen(const juce::Component& component)
{
    auto* peer = component.getPeer();
    return component.isShowing() && peer != nullptr && X11Windows::isViewable(*peer);
}

float DialogHost::desktopScaleFor(const juce::Component* ownerOrNull)
{
    const float desktopScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    if (ownerOrNull == nullptr)
        return desktopScale;
    // Text drawn smaller than the desktop's would be hard to read: a half-size editor still gets
    // dialogs at full size, a double-size one gets them at double size.
    const float ownerScale = juce::Component::getApproximateScaleFactorForComponent(ownerOrNull);
    return desktopScale * juce::jmax(1.0f, ownerScale);
}

void DialogHost::placeOver(juce::Component& dialog, const juce::Component& ownerComponent)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(ownerComponent.getScreenBounds());
    const float globalScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    // Screen positions of a desktop component are in units of its own scale.
    const float unitsPerDesktopUnit = dialog.getDesktopScaleFactor() / globalScale;

    auto ownerArea = ownerComponent.getScreenBounds().toFloat() / unitsPerDesktopUnit;
    // An editor embedded in a host's window learns of the host's moves late; the server knows.
    if (auto* ownerPeer = ownerComponent.getPeer(); ownerPeer != nullptr && display != nullptr)
        if (const auto physical = X11Windows::screenAreaOf(*ownerPeer); !physical.isEmpty())
            ownerArea = physical.toFloat() / (static_cast<float>(display->scale) * unitsPerDesktopUnit);

    auto bounds = dialog.getLocalBounds().toFloat().withCentre(ownerArea.getCentre());
    if (display != nullptr)
        bounds = bounds.constrainedWithin(display->userArea.toFloat() / unitsPerDesktopUnit);
    dialog.setTopLeftPosition(bounds.getPosition().roundToInt());
}

void DialogHost::keepAbove(juce::Component& dialog, const juce::Component& ownerComponent)
{
    auto* dialogPeer = dialog.getPeer();
    auto* ownerPeer = ownerComponent.getPeer();
    if (dialogPeer != nullptr && ownerPeer != nullptr && dialogPeer != ownerPeer)
        X11Windows::setTransientFor(*dialogPeer, *ownerPeer);
}
} // namespace tavir
