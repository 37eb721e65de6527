#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tavir
{
// Hands web addresses and folders to the desktop's opener (xdg-open). The opener is started with
// an argument list, never through a shell: a folder name or a link from the news feed holding
// quotes, "$(...)" or back-quotes is passed on as text, not run. Only http and https addresses are
// opened as links, so a link cannot make the opener start a local file.
//
// Every window action that leaves the process goes through here, so tests replace the launch with
// ScopedLaunchOverride and see exactly what would have been started.
class DesktopLauncher
{
public:
    // The program started for every request.
    static constexpr const char* openerProgram = "xdg-open";

    // Starts the opener for an http or https address; fails for any other address.
    static juce::Result openLink(const juce::String& address);

    // Starts the opener for an existing folder; fails when there is no such folder.
    static juce::Result openFolder(const juce::File& folder);

    // Starts arguments[0] with the rest as its arguments, detached from this process (the plug-in's
    // host never has to reap it). Fails when the program cannot be started, for instance because it
    // is not installed.
    static juce::Result startDetached(const juce::StringArray& arguments);

    using Launch = std::function<juce::Result(const juce::StringArray& arguments)>;

    // While it lives, every launch calls launch instead of starting a program.
    class ScopedLaunchOverride
    {
    public:
        explicit ScopedLaunchOverride(Launch launch);
        ~ScopedLaunchOverride();

        ScopedLaunchOverride(const ScopedLaunchOverride&) = delete;
        ScopedLaunchOverride& operator=(const ScopedLaunchOverride&) = delete;

    private:
        Launch previous;
    };

private:
    static juce::Result launch(const juce::StringArray& arguments);
};
} // namespace tavir
