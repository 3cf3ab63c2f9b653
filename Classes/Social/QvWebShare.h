#pragma once
// The networks' web share pages, for where the game cannot sign in to a
// network itself (the desktop): the page opens in the browser with the share
// text and the store link filled in, and the player posts from there.
#include <string>

#include "PlatformBackend.h"
#include "QvSocialConfig.h"

struct QvWebShare {
    // The page's address with every value percent-encoded; empty for a
    // network without a web share page (Google+, which is closed).
    static std::string url(SocialNetwork network, const std::string& text,
                           const QvSocialConfig& config = QvSocialConfig::get());
    static bool hasPage(SocialNetwork network) { return network != SocialNetwork::GooglePlus; }
};
