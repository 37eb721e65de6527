#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace plaudix::test
{
// Sets (or, given no value, removes) one environment variable for the life of the object, then
// puts back what was there. For libraries that read their settings from the environment, such as
// curl its proxies.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(std::string nameToSet, const std::optional<std::string>& value)
        : name(std::move(nameToSet))
    {
        if (const char* before = std::getenv(name.c_str()))
            saved = before;
        if (value.has_value())
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

    ~ScopedEnvironmentVariable()
    {
        if (saved.has_value())
            ::setenv(name.c_str(), saved->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const std::string name;
    std::optional<std::string> saved;
};
} // namespace plaudix::test
