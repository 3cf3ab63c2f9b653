#pragma once
// The form bodies of the two posts the game-over dialog makes, built from the
// share text (already prepared for its network) and the configured links.
// Every value is percent-encoded (QvFormBody), so any text survives the trip.
#include <string>

#include "QvSocialConfig.h"

struct QvSocialPosts {
    // Graph "feed": message, picture, caption "Quorvel", description, link
    // (the store) and name "Quorvel", in that order.
    static std::string facebookFeedBody(const std::string& text, const std::string& description,
                                        const QvSocialConfig& config = QvSocialConfig::get());
    // VKontakte "wall.post": message, and attachments = the community's photo,
    // "," and the store link.
    static std::string vkontakteWallPostBody(const std::string& text,
                                             const QvSocialConfig& config = QvSocialConfig::get());

    static constexpr const char* kFacebookFeedPath = "feed";
    static constexpr const char* kVkontakteWallPostMethod = "wall.post";
};
