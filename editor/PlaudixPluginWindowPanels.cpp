#include "PlaudixPluginWindow.h"

#include "MakerLinks.h"
#include "NotificationList.h"
#include "PlaudixProcessor.h"
#include "SettingsKeys.h"

// The news panel behind the bell, and the links menu behind the logo.
namespace
{
using Entry = tavir::NotificationList::NotificationEntry;

constexpr int kClickLimit = 1;
constexpr const char* kFeedOffTitle = "Notifications disabled";
// Names the options item that switches the feed, as the user finds it there.
constexpr const char* kFeedOffMessage = "Turn Notifications on in the options menu to see our news";
constexpr const char* kNoNewsTitle = "No news today";
} // namespace

void PlaudixPluginWindow::openNotifications()
{
    notificationWindow.clearEntries();
    globalSettings.loadMakerSettings(true);
    // The window's own entries carry the neutral status icon and no link.
    if (!globalSettings.getMakerBool(tavir::SettingsKeys::newsFeedEnabled, true))
    {
        notificationWindow.addEntry(kFeedOffTitle, kFeedOffMessage, Entry::noLink, Entry::statusIconWord);
        notificationWindow.showNotifications(kClickLimit);
        return;
    }

    const auto records = processor->notifications.getNotifications();
    if (records.isEmpty())
        notificationWindow.addEntry(
            kNoNewsTitle, "There are no new notifications for " + processor->displayName + " today.",
            Entry::noLink, Entry::statusIconWord);
    for (const auto& record : records)
        notificationWindow.addEntry(record.title, record.message, record.link, record.tag);

    notificationWindow.showNotifications(kClickLimit);
    topBar.setNotificationCount(0);
    processor->notifications.clearUpdateFlag();
}

void PlaudixPluginWindow::showLinksMenu()
{
    topBar.showLinksMenu();
}

void PlaudixPluginWindow::openLink(const juce::String& address)
{
    MakerLinks::open(address);
}
