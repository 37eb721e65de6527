#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace plaudix::test
{
// Points XDG_DATA_HOME and HOME at a fresh temporary folder for as long as it lives, so that the
// data-folder helpers never reach the real user's folder; restores both variables and deletes the
// folder afterwards. Create one per test (as a fixture member).
class TempDataFolder
{
public:
    // The process id keeps test programs that ctest runs side by side out of each other's folders.
    TempDataFolder()
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getNonexistentChildFile("plaudix-test-data-" + juce::String(::getpid()), {}, false)),
          savedXdgDataHome(read("XDG_DATA_HOME")), savedHome(read("HOME"))
    {
        root.createDirectory();
        getXdgDataHome().createDirectory();
        getHome().createDirectory();
        setXdgDataHome(getXdgDataHome().getFullPathName());
        setHome(getHome().getFullPathName());
    }

    ~TempDataFolder()
    {
        restore("XDG_DATA_HOME", savedXdgDataHome);
        restore("HOME", savedHome);
        root.deleteRecursively(false);
    }

    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    // The temporary folder that holds everything a test creates.
    const juce::File& getRoot() const { return root; }
    juce::File getXdgDataHome() const { return root.getChildFile("xdg"); }
    juce::File getHome() const { return root.getChildFile("home"); }

    // The maker's data folder as the helpers should compute it with XDG_DATA_HOME in place.
    juce::File getExpectedDataFolder() const { return getXdgDataHome().getChildFile("Morvantile"); }

    static void setXdgDataHome(const juce::String& value) { set("XDG_DATA_HOME", value); }
    static void setHome(const juce::String& value) { set("HOME", value); }
    static void unsetXdgDataHome() { ::unsetenv("XDG_DATA_HOME"); }
    static void unsetHome() { ::unsetenv("HOME"); }

private:
    static std::optional<std::string> read(const char* name)
    {
        if (const char* value = std::getenv(name))
            return std::string(value);

        return std::nullopt;
    }

    static void set(const char* name, const juce::String& value) { ::setenv(name, value.toRawUTF8(), 1); }

    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value.has_value())
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    juce::File root;
    std::optional<std::string> savedXdgDataHome;
    std::optional<std::string> savedHome;
};
} // namespace plaudix::test
