#include "DesktopLauncher.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tavir
{
namespace
{
DesktopLauncher::Launch& launchOverride()
{
    static DesktopLauncher::Launch current;
    return current;
}
} // namespace

juce::Result DesktopLauncher::openLink(const juce::String& address)
{
    const juce::URL url(address.trim());
    const auto scheme = url.getScheme().toLowerCase();
    if ((scheme != "http" && scheme != "https") || url.getDomain().isEmpty())
        return juce::Result::fail("Not a web address: " + address);

    return launch({openerProgram, url.toString(true)});
}

juce::Result DesktopLauncher::openFolder(const juce::File& folder)
{
    if (!folder.isDirectory())
        return juce::Result::fail("The folder does not exist: " + folder.getFullPathName());

    // A full path starts with "/", so the opener can never take it for an option.
    return launch({openerProgram, folder.getFullPathName()});
}

juce::Result DesktopLauncher::launch(const juce::StringArray& arguments)
{
    if (const auto& replacement = launchOverride())
        return replacement(arguments);

    return startDetached(arguments);
}

juce::Result DesktopLauncher::startDetached(const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return juce::Result::fail("Nothing to start");

    // Everything the child needs is prepared before fork: between fork and exec only
    // async-signal-safe calls are allowed in a process that has other threads.
    std::vector<std::string> storage;
    for (const auto& argument : arguments)
        storage.emplace_back(argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return juce::Result::fail("Could not start " + arguments[0] + ": " +
                                  juce::String(std::strerror(errno)));

    const pid_t child = ::fork();
    if (child < 0)
    {
        ::close(report[0]);
        ::close(report[1]);
        return juce::Result::fail("Could not start " + arguments[0] + ": " +
                                  juce::String(std::strerror(errno)));
    }

    if (child == 0)
    {
        // The intermediate child exits at once, so the program is adopted by init and never
        // becomes a zombie of the host.
        ::setsid();
        if (::fork() == 0)
        {
            ::execvp(argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] const auto written = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(0);
    }

    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }

    int execError = 0;
    ssize_t got = 0;
    do
        got = ::read(report[0], &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);

    if (got == sizeof execError)
        return juce::Result::fail("Could not start " + arguments[0] + ": " +
                                  juce::String(std::strerror(execError)));
    return juce::Result::ok();
}

DesktopLauncher::ScopedLaunchOverride::ScopedLaunchOverride(Launch launch)
    : previous(std::exchange(launchOverride(), std::move(launch)))
{
}

DesktopLauncher::ScopedLaunchOverride::~ScopedLaunchOverride()
{
    launchOverride() = std::move(previous);
}
} // namespace tavir
