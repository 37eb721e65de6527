/*
 * Stores 0 under the news-feed key in maker-wide settings; the TempDataFolder base is built first,
 * so the write lands in the temporary folder.
 */
#include "IsolatedDataFolder.h"

#include "GlobalSettings.h"
#include "SettingsKeys.h"

namespace plaudix::test
{
IsolatedDataFolder::IsolatedDataFolder()
{
    tavir::GlobalSettings settings;
    settings.setMakerInt(tavir::SettingsKeys::newsFeedEnabled, 0, true);
}
} // namespace plaudix::test
