#include "DialogHost.h"

#include "ChooserFileName.h"
#include "DialogFrame.h"
#include "OwnedDialog.h"
#include "X11Windows.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace tavir
{
namespace
{
// The process that started process, from /proc; 0 where it is not known.
int parentProcessOf(int process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses of its own.
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(nameEnd + 1));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    return parent;
}

// The processes this one has started that still run.
std::vector<int> childProcesses()
{
    std::vector<int> children;
    const int self = static_cast<int>(::getpid());
    if (auto* proc = ::opendir("/proc"))
    {
        while (const auto* entry = ::readdir(proc))
        {
            const int process = std::atoi(entry->d_name);
            if (process > 0 && parentProcessOf(process) == self)
                children.push_back(process);
        }
        ::closedir(proc);
    }
    return children;
}

// Whether process runs one of the desktop chooser programs JUCE starts, and not whatever else a
// host may have started meanwhile on another thread. Only once it runs the program: just started,
// it may still be a copy of this one.
bool isDesktopChooser(int process)
{
    std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
    std::string name;
    return std::getline(comm, name) && (name == "zenity" || name == "kdialog");
}

// Whether process is ancestor or was started by it, directly or through a few others (a desktop
// chooser started by a script).
bool descendsFrom(int process, int ancestor)
{
    constexpr int kMaxGenerations = 4;
    for (int generation = 0; process > 1 && generation <= kMaxGenerations; ++generation)
    {
        if (process == ancestor)
            return true;
        process = parentProcessOf(process);
    }
    return false;
}
} // namespace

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
    // The desktop's chooser is a program JUCE starts as it launches; its windows are found by it.
    const auto runningBefore = frame == nullptr ? childProcesses() : std::vector<int>();
    slot->launchAsync(
        request.flags,
        [frame, guard = resultGuard(), onChosen = std::move(onChosen)](const juce::FileChooser& chooser)
        {
            if (guard.allows())
                onChosen(chooser);
        });
    int desktopChooser = 0;
    if (frame != nullptr)
        ChooserFileName::keepTypedName(*frame);
    else
        for (const int process : childProcesses())
            if (std::find(runningBefore.begin(), runningBefore.end(), process) == runningBefore.end())
                desktopChooser = process;

    // One entry per slot: the slot's earlier chooser is gone already.
    const auto sameSlot = std::find_if(openChoosers.begin(), openChoosers.end(),
                                       [&slot](const OpenChooser& open) { return open.slot == &slot; });
    if (sameSlot != openChoosers.end())
        *sameSlot = {&slot, slot.get(), desktopChooser};
    else
        openChoosers.push_back({&slot, slot.get(), desktopChooser});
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

void DialogHost::followOwner()
{
    // An owner on no window of its own is followed by nobody.
    if (owner == nullptr || owner->getPeer() == nullptr)
        return;
    for (auto* dialog : dialogsOverOwner())
        dialog->followOwner();
    for (auto& open : openChoosers)
        if (open.desktopChooser != 0 && open.slot->get() == open.chooser)
            followOwner(open);
}

void DialogHost::followOwner(OpenChooser& open)
{
    // Nothing of the plug-in's maps the desktop chooser's windows again: withdrawn, they stay off
    // the screen, still the chooser's, until they are mapped again.
    if (!isOnScreen(*owner))
    {
        // Every window of the chooser's, one it opened over itself too, or one it opened late.
        for (const auto& [window, process] : X11Windows::shownWindowsWithProcesses())
            if (process != 0 && isDesktopChooser(process) && descendsFrom(process, open.desktopChooser))
            {
                X11Windows::setWithdrawn(window, true);
                open.withdrawn.push_back(window);
            }
        open.ownerAreaSeen = {};
        return;
    }
    if (open.withdrawn.empty() || !hasStayedPut(*owner, open.ownerAreaSeen))
        return;
    // In the order they were taken, so that one over another comes back above it.
    for (const auto window : std::exchange(open.withdrawn, {}))
        X11Windows::setWithdrawn(window, false);
}

bool DialogHost::hasStayedPut(const juce::Component& component, juce::Rectangle<int>& areaSeen)
{
    auto* peer = component.getPeer();
    const auto area = peer != nullptr ? X11Windows::screenAreaOf(*peer) : juce::Rectangle<int>();
    return area == std::exchange(areaSeen, area);
}

juce::Array<OwnedDialog*> DialogHost::dialogsOverOwner() const
{
    // A dialog stands over the owner when its own owner is in the owner's window, or in the window
    // of another dialog that does. Nested no deeper than a question over a chooser, in practice.
    constexpr int kMaxNesting = 8;
    auto* ownerWindow = owner->getTopLevelComponent();
    std::vector<std::pair<int, OwnedDialog*>> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* candidate = dynamic_cast<OwnedDialog*>(desktop.getComponent(i));
        auto* link = candidate;
        for (int depth = 0; link != nullptr && depth < kMaxNesting; ++depth)
        {
            auto* linkOwner = link->getOwner();
            auto* window = linkOwner != nullptr ? linkOwner->getTopLevelComponent() : nullptr;
            if (window != nullptr && window == ownerWindow)
            {
                found.emplace_back(depth, candidate);
                break;
            }
            link = dynamic_cast<OwnedDialog*>(window);
        }
    }
    // One over another goes after it, and comes back once it is back.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    juce::Array<OwnedDialog*> dialogs;
    for (const auto& [depth, dialog] : found)
        dialogs.add(dialog);
    return dialogs;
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

namespace
{
// The frame JUCE subtracts from a window's position when it moves it, in physical pixels.
juce::BorderSize<int> frameJuceKnowsOf(const juce::ComponentPeer* peer)
{
    if (peer == nullptr)
        return {};
    const auto known = peer->getFrameSizeIfPresent();
    return known ? known->multipliedBy(peer->getPlatformScaleFactor()) : juce::BorderSize<int>();
}
} // namespace

void DialogHost::placeOver(juce::Component& dialog, const juce::Component& ownerComponent)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(ownerComponent.getScreenBounds());
    if (display == nullptr)
        return;
    // Worked out in the X server's pixels, where the window manager's frame and panels are known.
    // Desktop positions (the displays' areas, a component's screen bounds) are in units of the
    // global scale; those of a desktop component in units of its own scale.
    const float globalScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    const float dialogScale = dialog.getDesktopScaleFactor();
    const auto toPhysical = [&](juce::Rectangle<int> desktopArea)
    { return displays.logicalToPhysical(desktopArea.toFloat() * globalScale, display); };
    const auto toDialogUnits = [&](juce::Point<float> physical)
    { return displays.physicalToLogical(physical, display) / dialogScale; };

    auto ownerArea = toPhysical(ownerComponent.getScreenBounds());
    // An editor embedded in a host's window learns of the host's moves late; the server knows.
    if (auto* ownerPeer = ownerComponent.getPeer())
        if (const auto physical = X11Windows::screenAreaOf(*ownerPeer); !physical.isEmpty())
            ownerArea = physical.toFloat();

    // Panels and docks along the screen's edges would cover a dialog's buttons as an edge would.
    auto area = toPhysical(display->userArea);
    if (const auto workArea = X11Windows::workArea().toFloat(); area.intersects(workArea))
        area = area.getIntersection(workArea);

    // The window manager's title bar and borders count: a title bar added above a dialog kept just
    // inside the screen would push its buttons off it.
    auto* peer = dialog.getPeer();
    const auto frame =
        (peer != nullptr ? X11Windows::frameExtentsOf(*peer) : std::nullopt).value_or(frameJuceKnowsOf(peer));
    const auto content =
        (dialog.getLocalBounds().toFloat() * (dialogScale * static_cast<float>(display->scale) / globalScale))
            .withCentre(ownerArea.getCentre());
    const auto framed =
        juce::BorderSize<float>(static_cast<float>(frame.getTop()), static_cast<float>(frame.getLeft()),
                                static_cast<float>(frame.getBottom()), static_cast<float>(frame.getRight()))
            .addedTo(content)
            .constrainedWithin(area);

    // The window manager puts the frame's corner where a window is moved to, and JUCE moves a window
    // to its position less the frame it knows of. Positions are whole units, rounded never over an
    // edge: the first and last positions that keep the frame inside bound the rounding (the first
    // wins where the frame is larger than the area).
    const auto positionFor = [&](const juce::BorderSize<int>& frameJuceKnows)
    {
        const juce::Point<float> offset(static_cast<float>(frameJuceKnows.getLeft()),
                                        static_cast<float>(frameJuceKnows.getTop()));
        const auto first = toDialogUnits(area.getTopLeft() + offset);
        const auto last = toDialogUnits(area.getBottomRight() -
                                        juce::Point<float>(framed.getWidth(), framed.getHeight()) + offset);
        const auto wanted = toDialogUnits(framed.getTopLeft() + offset);
        const auto within = [](float value, float lowest, float highest)
        {
            const auto low = std::ceil(lowest), high = std::floor(highest);
            return juce::roundToInt(low > high ? low : juce::jlimit(low, high, std::round(value)));
        };
        return juce::Point<int>(within(wanted.x, first.x, last.x), within(wanted.y, first.y, last.y));
    };

    if (peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar) != 0 &&
        frameJuceKnowsOf(peer) != frame)
    {
        // JUCE reads the frame's size only after it has moved a window, and moves it by that size
        // from then on, once more at its first paint: a first move has it read, so that every later
        // move agrees with the last one made here.
        dialog.setTopLeftPosition(positionFor(frame) + juce::Point<int>(1, 0));
    }
    dialog.setTopLeftPosition(positionFor(frameJuceKnowsOf(peer)));
}

void DialogHost::keepAbove(juce::Component& dialog, const juce::Component& ownerComponent)
{
    auto* dialogPeer = dialog.getPeer();
    auto* ownerPeer = ownerComponent.getPeer();
    if (dialogPeer != nullptr && ownerPeer != nullptr && dialogPeer != ownerPeer)
        X11Windows::setTransientFor(*dialogPeer, *ownerPeer);
}
} // namespace tavir
