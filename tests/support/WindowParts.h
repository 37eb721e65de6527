#pragma once

#include "ComboboxSubmenu.h"
#include "ComponentSearch.h"
#include "CustomSampleArea.h"
#include "TavirButton.h"
#include "TavirKnob.h"
#include "TavirLabel.h"
#include "TopBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace plaudix::test
{
// The window's parts as a user tells them apart: a knob by its parameter's name (its title), a
// button by its title, a caption by its text, a panel by its kind. Tests find them so instead of
// naming the window's members. Each throws when the part is missing, which fails the test.
inline tavir::TavirKnob& knobOf(juce::Component& window, const juce::String& parameterName)
{
    return partOf<tavir::TavirKnob>(window,
                                    [&](tavir::TavirKnob& k) { return k.getTitle() == parameterName; });
}

inline tavir::TavirButton& buttonOf(juce::Component& window, const juce::String& title)
{
    return partOf<tavir::TavirButton>(window, [&](tavir::TavirButton& b) { return b.getTitle() == title; });
}

// The first caption (in the window's order) reading text.
inline TavirLabel& captionOf(juce::Component& window, const juce::String& text)
{
    return partOf<TavirLabel>(window, [&](TavirLabel& label) { return label.getText() == text; });
}

// Every caption of the window, in the window's order.
inline juce::Array<TavirLabel*> captionsOf(juce::Component& window)
{
    juce::Array<TavirLabel*> captions;
    findPart<TavirLabel>(window,
                         [&](TavirLabel& label)
                         {
                             captions.add(&label);
                             return false;
                         });
    return captions;
}

// The knobs in the window's order.
inline juce::Array<tavir::TavirKnob*> knobsOf(juce::Component& window)
{
    juce::Array<tavir::TavirKnob*> knobs;
    findPart<tavir::TavirKnob>(window,
                               [&](tavir::TavirKnob& knob)
                               {
                                   knobs.add(&knob);
                                   return false;
                               });
    return knobs;
}

inline tavir::ComboboxSubmenu& presetBoxOf(juce::Component& window)
{
    return partOf<tavir::ComboboxSubmenu>(window);
}

inline const juce::Label& sampleLabelOf(juce::Component& window)
{
    return partOf<CustomSampleArea>(window).getLabel();
}

inline juce::ImageComponent& backgroundOf(juce::Component& window)
{
    return partOf<juce::ImageComponent>(window, [](juce::ImageComponent& c)
                                        { return c.getComponentID() == "background"; });
}

inline juce::Label& productNameOf(juce::Component& window)
{
    return partOf<juce::Label>(window, [](juce::Label& label) { return label.getName() == "pluginName"; });
}
} // namespace plaudix::test
