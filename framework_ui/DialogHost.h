#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tavir
{
class OwnedDialog;

// The one door through which a window asks a person something: every file chooser and message box
// of the window opens here, and tests replace it (its launchers are virtual) or look at what it
// opened.
//
// The desktop's own chooser (zenity or kdialog) is used where there is one. Where JUCE draws the
// dialog itself, it opens centred over the owner's window, at the owner's scale but never smaller
// than the desktop's, in the owner's look-and-feel, and marked transient for the window the window
// manager manages around the owner (the host's window for a plug-in), so that a click on the host
// cannot bury it.
//
// Where JUCE has no display (a host rendering from the command line or on a server), nothing
// opens: each door answers as Cancel would, a moment later, as a person's answer comes.
//
// Every dialog goes off the screen with the owner's window and comes back with it, unanswered
// (followOwner): a host that closes its plug-in window by hiding it leaves nothing of the
// plug-in's on the screen, and nothing answered.
//
// Whoever owns a host closes what it opened (closeAll) before the window or the processor the
// dialogs belong to goes: a dialog left open outlives its owner, and one still open when a host
// removes the plug-in's last instance is deleted by JUCE's shut-down after the plug-in's message
// loop has stopped.
class DialogHost
{
public:
    struct ChooserRequest
    {
        juce::String title;
        juce::File start;
        juce::String pattern;
        int flags = 0;
    };
    using ChooserCallback = std::function<void(const juce::FileChooser&)>;
    using AnswerCallback = std::function<void(bool confirmed)>;

    enum class Results
    {
        // A result that comes once the owner is gone is dropped: the window that asked is closed.
        dropWithOwner,
        // The owner only places the dialogs; whoever asks guards its own callbacks.
        keepWithoutOwner
    };

    // What an editor offers whoever else asks while it is open (its processor): the seam of its
    // window, so that those dialogs open over it too.
    class Provider
    {
    public:
        virtual ~Provider() = default;
        virtual DialogHost& getDialogHost() = 0;
    };

    // While one exists, results of the dialogs host opens are delivered even once its owner has
    // gone: for a caller that guards its own callbacks and borrows a window's seam only to place
    // its dialogs over that window, such as a processor asking while its editor is open: a dialog
    // that closes with the window still answers, as Cancel, a moment after the window has gone.
    class ResultsKept
    {
    public:
        explicit ResultsKept(DialogHost& hostToUse) : host(hostToUse), needed(hostToUse.resultsNeedOwner)
        {
            host.resultsNeedOwner = false;
        }
        ~ResultsKept() { host.resultsNeedOwner = needed; }
        ResultsKept(const ResultsKept&) = delete;
        ResultsKept& operator=(const ResultsKept&) = delete;

    private:
        DialogHost& host;
        const bool needed;
    };

    // owner may be null (a processor with no editor open): dialogs then open on the main display.
    explicit DialogHost(juce::Component* owner, Results results = Results::dropWithOwner);
    virtual ~DialogHost() = default;

    // Opens a chooser in slot, closing the one that was there first. onChosen runs when the person
    // has chosen or cancelled (see Results for a closed owner).
    virtual void launchChooser(std::unique_ptr<juce::FileChooser>& slot, const ChooserRequest& request,
                               ChooserCallback onChosen);
    // A message with one OK button.
    virtual void showMessage(juce::MessageBoxIconType icon, const juce::String& title,
                             const juce::String& message);
    // A question with OK and Cancel; onAnswer as for launchChooser.
    virtual void askOkCancel(juce::MessageBoxIconType icon, const juce::String& title,
                             const juce::String& question, AnswerCallback onAnswer);

    // Takes every dialog over the owner (those opened here, and those opened over them, such as
    // JUCE's "File already exists") out of sight while the owner's window is off the screen, and
    // brings them back over it, unanswered, once it is on the screen again. The desktop's chooser
    // goes and comes with it too, with every window it opened, and comes back where it was. A
    // host may hide its plug-in window without telling the editor, and X tells a window embedded
    // in another nothing when that one is unmapped: whoever owns a host calls this on a timer.
    // Costs a few round trips to the X server per dialog open, nothing while none is. Message
    // thread.
    void followOwner();

    // Closes every dialog opened here that is still open, as Cancel answers it: a chooser reports
    // nothing, a question answers false a moment later (see Results), a message just goes. Every
    // slot a chooser was opened in must still exist. Message thread, or with its lock held.
    void closeAll();

    // Whether dialogs can open at all: false where JUCE has no X display. Message thread.
    static bool canOpenWindows();
    // Whether component is on the screen now, so that a dialog opened over it is seen over it (the
    // host's window it sits in mapped too, not only the component shown).
    static bool isOnScreen(const juce::Component& component);

    // The desktop scale factor of a dialog that belongs to owner (null: the desktop's own).
    static float desktopScaleFor(const juce::Component* owner);
    // Centres dialog (a component on the desktop) over owner's window, with the whole window, the
    // window manager's title bar and borders included, inside the part of owner's display that
    // windows may cover (clear of its edges and panels).
    static void placeOver(juce::Component& dialog, const juce::Component& owner);
    // Asks the window manager to keep dialog's window above the window owner is shown in.
    static void keepAbove(juce::Component& dialog, const juce::Component& owner);
    // Whether component's window is where it was at the last call given the same areaSeen, which
    // keeps where it is now: a dialog comes back once a host has stopped moving the window it has
    // just shown again (Ardour shows its window where it first opened, then moves it to where it
    // was last).
    static bool hasStayedPut(const juce::Component& component, juce::Rectangle<int>& areaSeen);

private:
    // Whether a result still goes to whoever asked (see Results).
    struct ResultGuard
    {
        juce::Component::SafePointer<juce::Component> owner;
        bool needsOwner;
        bool allows() const { return !needsOwner || owner != nullptr; }
    };
    ResultGuard resultGuard() const { return {owner, resultsNeedOwner}; }
    // The answer a dismissed dialog gives, for a dialog that could not open.
    void answerLater(std::function<void()> answer) const;
    // A message box of the owner's, without its buttons.
    juce::MessageBoxOptions boxOptions(juce::MessageBoxIconType icon, const juce::String& title,
                                       const juce::String& message) const;

    // The dialogs on the desktop that stand over the owner, directly first.
    juce::Array<OwnedDialog*> dialogsOverOwner() const;
    // Remembers the message box that showAsync has just opened, if it opened one.
    void keepNewestBox(int numModalBefore);

    juce::Component::SafePointer<juce::Component> owner;
    // Whether results wait for an owner that was there when the dialog opened.
    bool resultsNeedOwner;

    // What closeAll closes: the message boxes opened here, and each slot with the chooser opened
    // in it (a slot may hold another's chooser by then, which is left alone).
    juce::Array<juce::Component::SafePointer<juce::Component>> openBoxes;
    struct OpenChooser
    {
        std::unique_ptr<juce::FileChooser>* slot;
        const juce::FileChooser* chooser;
        // The desktop's chooser program, where it is one; 0 for JUCE's own chooser.
        int desktopChooser = 0;
        // Its windows taken off the screen with the owner's, in the order they were taken.
        std::vector<juce::uint64> withdrawn;
        juce::Rectangle<int> ownerAreaSeen;
    };
    std::vector<OpenChooser> openChoosers;
    void followOwner(OpenChooser& open);
};
} // namespace tavir
