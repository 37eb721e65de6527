#pragma once

#include "TavirLookAndFeel.h"

namespace plaudix::test
{
// Makes the framework's look-and-feel every component's default while it lives, as the editor
// does by setting it on the window.
class TavirLookAndFeelScope
{
public:
    TavirLookAndFeelScope() { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel); }
    ~TavirLookAndFeelScope() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    TavirLookAndFeelScope(const TavirLookAndFeelScope&) = delete;
    TavirLookAndFeelScope& operator=(const TavirLookAndFeelScope&) = delete;

    tavir::TavirLookAndFeel lookAndFeel;
};
} // namespace plaudix::test
