#pragma once
// The social networks' settings, read once from the "social" section of
// "config/quorvel.json":
//
//   "facebook_api_base"     Graph API address, ending in "me/"
//   "vkontakte_api_base"    VKontakte API address, ending in "method/"
//   "vkontakte_api_version" the API version every VKontakte call names ("v")
//   "handle", "vk_community_mention", "vk_photo_attachment", "picture_link",
//   "store_link"            what the posts are made of
//
// The environment variables QUORVEL_GRAPH_API and QUORVEL_VK_API, when set and
// not empty, replace the two addresses (staging servers, tests). A missing
// file or entry leaves that value empty, with one log line naming it.
#include <string>

struct QvSocialConfig {
    std::string facebookApiBase;
    std::string vkontakteApiBase;
    std::string vkontakteApiVersion;
    std::string handle;
    std::string vkCommunityMention;
    std::string vkPhotoAttachment;
    std::string pictureLink;
    std::string storeLink;

    static constexpr const char* kFile = "config/quorvel.json";
    static constexpr const char* kGraphApiVariable = "QUORVEL_GRAPH_API";
    static constexpr const char* kVkApiVariable = "QUORVEL_VK_API";

    // Read on first use, then kept.
    static const QvSocialConfig& get();
    // Forgets what was read (and the environment seen), so the next get()
    // reads both again.
    static void reload();
};
