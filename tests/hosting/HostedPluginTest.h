#pragma once

#include "HostedPlugin.h"

#include <gtest/gtest.h>

// Loads a fresh instance of the built plug-in for every test, so that no test sees another's
// parameter changes or state.
class HostedPluginTest : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = HostedPlugin::load(HostedPlugin::builtBundle(), error);
        ASSERT_NE(plugin, nullptr) << error;
    }

    void TearDown() override { plugin.reset(); }

    std::unique_ptr<HostedPlugin> plugin;
};
