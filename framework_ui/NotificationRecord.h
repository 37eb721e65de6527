#pragma once

#include <juce_core/juce_core.h>

namespace tavir
{
// One entry of the news feed as the notification list shows it; the tag selects its icon.
struct NotificationRecord
{
    juce::String title;
    juce::String message;
    juce::String link;
    juce::String tag;
};
} // namespace tavir
