#pragma once

#include "DesktopLauncher.h"
#include "EmbeddedResources.h"

#include <array>

// The maker's pages on the web: the top bar's links menu lists them all, the options menu opens
// the web site.
namespace MakerLinks
{
struct Link
{
    const char* text;
    const char* iconSvg;
    int iconSvgSize;
    const char* address;
};

inline constexpr const char* kWebSite = "https://www.morvantile.com";

inline const std::array<Link, 6> kLinks{{
    {"www.morvantile.com", EmbeddedResources::morvantilelogo_svg, EmbeddedResources::morvantilelogo_svgSize,
     kWebSite},
    {"Join our Discord server", EmbeddedResources::discord_svg, EmbeddedResources::discord_svgSize,
     "https://discord.gg/morvantile"},
    {"Follow us on Instagram", EmbeddedResources::instagram_svg, EmbeddedResources::instagram_svgSize,
     "https://www.instagram.com/morvantile"},
    {"Follow us on Bluesky", EmbeddedResources::twitter_svg, EmbeddedResources::twitter_svgSize,
     "https://bsky.app/profile/morvantile.com"},
    {"Follow us on Facebook", EmbeddedResources::facebook_svg, EmbeddedResources::facebook_svgSize,
     "https://www.facebook.com/morvantile"},
    {"Watch us on Youtube", EmbeddedResources::youtube_svg, EmbeddedResources::youtube_svgSize,
     "https://www.youtube.com/@morvantile"},
}};

// Every web address of the window opens here. A browser that cannot be started is not worth a
// message box over a web link.
inline void open(const juce::String& address)
{
    (void)tavir::DesktopLauncher::openLink(address);
}
} // namespace MakerLinks
