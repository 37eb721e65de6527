#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace plaudix::test
{
// Records the action messages a broadcaster sends, in order.
class ActionRecorder : public juce::ActionListener
{
public:
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }

    juce::StringArray messages;
};

// Counts the change messages it receives and remembers the last sender.
class ChangeRecorder : public juce::ChangeListener
{
public:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override
    {
        ++count;
        lastSource = source;
    }

    int count = 0;
    juce::ChangeBroadcaster* lastSource = nullptr;
};

// Records what a host sees of one parameter: gesture starts and ends and value changes, in the
// order they arrive, so a test can tell one gesture with many values from many bare values.
class GestureRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    enum class Kind
    {
        begin,
        value,
        end
    };

    struct Event
    {
        Kind kind;
        float value;
    };

    explicit GestureRecorder(juce::AudioProcessorParameter& p) : parameter(p) { parameter.addListener(this); }
    ~GestureRecorder() override { parameter.removeListener(this); }

    GestureRecorder(const GestureRecorder&) = delete;
    GestureRecorder& operator=(const GestureRecorder&) = delete;

    void parameterValueChanged(int, float newValue) override { events.push_back({Kind::value, newValue}); }

    void parameterGestureChanged(int, bool starting) override
    {
        events.push_back({starting ? Kind::begin : Kind::end, parameter.getValue()});
    }

    int count(Kind kind) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    // True when every value change lies inside a begin/end pair and the pairs are balanced.
    bool valuesInsideGestures() const
    {
        int depth = 0;
        for (const auto& e : events)
        {
            if (e.kind == Kind::begin)
                ++depth;
            else if (e.kind == Kind::end && --depth < 0)
                return false;
            else if (e.kind == Kind::value && depth == 0)
                return false;
        }
        return depth == 0;
    }

    // "begin,value 0.5,end": the sequence as one line, for comparing whole gestures at once.
    juce::String describe() const
    {
        juce::StringArray parts;
        for (const auto& e : events)
            parts.add(e.kind == Kind::begin ? juce::String("begin")
                      : e.kind == Kind::end ? juce::String("end")
                                            : "value " + juce::String(e.value));
        return parts.joinIntoString(",");
    }

    void clear() { events.clear(); }

    std::vector<Event> events;

private:
    juce::AudioProcessorParameter& parameter;
};
} // namespace plaudix::test
