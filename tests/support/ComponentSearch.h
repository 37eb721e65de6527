#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace plaudix::test
{
// The first component of a kind (that matches) in a tree of components, depth first: null when
// there is none, or, from partOf, an exception that fails the test.
template <typename Type> Type* findPart(juce::Component& root, const std::function<bool(Type&)>& matches = {})
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<Type*>(child); found != nullptr && (!matches || matches(*found)))
            return found;
        if (auto* deeper = findPart<Type>(*child, matches))
            return deeper;
    }
    return nullptr;
}

template <typename Type> Type& partOf(juce::Component& root, const std::function<bool(Type&)>& matches = {})
{
    if (auto* found = findPart<Type>(root, matches))
        return *found;
    throw std::runtime_error(std::string("no ") + typeid(Type).name() + " found");
}

// A button by the text it shows, as a dialog's buttons (Open, Save, Cancel) are told apart; null
// when there is none.
inline juce::Button* findButtonWithText(juce::Component& root, const juce::String& text)
{
    return findPart<juce::Button>(root, [&](juce::Button& b) { return b.getButtonText() == text; });
}

// The open modal component of the given kind (a chooser's dialog, a message box), or null.
template <typename Type> Type* openModal()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal->getNumModalComponents(); ++i)
        if (auto* found = dynamic_cast<Type*>(modal->getModalComponent(i)))
            return found;
    return nullptr;
}
} // namespace plaudix::test
