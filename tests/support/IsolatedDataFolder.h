#pragma once

#include "TempDataFolder.h"

namespace plaudix::test
{
// A temporary data folder (see TempDataFolder) whose maker-wide settings switch the news feed off,
// so that no processor made while it lives reaches the network or the real user's files.
class IsolatedDataFolder : public TempDataFolder
{
public:
    IsolatedDataFolder();
};
} // namespace plaudix::test
