#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavir
{
// The rows of the notification panel, one per news record, newest last. Draws nothing itself.
class NotificationList : public juce::Component
{
public:
    // One row: an icon chosen by the record's tag, a bold title over the message, and an optional
    // web link opened by a click.
    class NotificationEntry : public juce::Component
    {
    public:
        static constexpr int height = 64;
        // Tags holding these words (in any case) get the download and the neutral-face icon; any
        // other tag gets the newspaper. The feed marks update records with the first; the window's
        // own status entries (feed switched off, nothing new) use the second.
        static constexpr const char* updateIconWord = "update";
        static constexpr const char* statusIconWord = "status";
        // A link that opens nothing.
        static constexpr const char* noLink = "#";

        NotificationEntry();
        ~NotificationEntry() override = default;

        void setContent(const juce::String& title, const juce::String& message, const juce::String& link,
                        const juce::String& tag);

        void mouseEnter(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseDown(const juce::MouseEvent& e) override;
        void paint(juce::Graphics& g) override;

        // True for the newest entry, which draws no separator under itself.
        bool last = true;
        bool hovered = false;

    private:
        bool hasLink() const;

        juce::AttributedString text;
        std::unique_ptr<juce::Drawable> icon;
        juce::String link;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NotificationEntry)
    };

    NotificationList() = default;
    ~NotificationList() override = default;

    void paint(juce::Graphics&) override {}

    // In the order added.
    juce::OwnedArray<NotificationEntry> entries;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NotificationList)
};
} // namespace tavir
