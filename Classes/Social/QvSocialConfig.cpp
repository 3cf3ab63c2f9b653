/*
 * Loads the social settings on first use and keeps them until reload(). The two API addresses can
 * come from environment variables, which win over the file; everything else comes from the file's
 * "social" section. A missing file, section or value is logged and leaves an empty string, so
 * loading always yields a config and its users check for empty fields.
 */
#include "QvSocialConfig.h"

#include <json/json.h>

#include <cstdlib>
#include <optional>

#include "base/Log.h"
#include "services/FileUtils.h"
#include "services/JsonText.h"

namespace {

std::optional<QvSocialConfig>& cached() {
    static std::optional<QvSocialConfig> config;
    return config;
}

// Returns a null value on every failure, which stringMember then treats as a section without
// members.
Json::Value readSocialSection() {
    auto text = eng::FileUtils::getInstance().getStringFromFile(QvSocialConfig::kFile);
    if (!text) return Json::Value();  // FileUtils has named the file
    Json::Value root;
    if (!eng::parseJson(*text, &root) || !root.isObject()) {
        eng::log("%s cannot be read as a JSON object: no social settings", QvSocialConfig::kFile);
        return Json::Value();
    }
    const Json::Value& social = root["social"];
    if (!social.isObject()) {
        eng::log("%s has no \"social\" section", QvSocialConfig::kFile);
        return Json::Value();
    }
    return social;
}

std::string stringMember(const Json::Value& section, const char* name) {
    if (section.isObject()) {
        const Json::Value& v = section[name];
        // An empty string or a value of another type counts as missing and is logged as such.
        if (v.isString() && !v.asString().empty()) return v.asString();
    }
    eng::log("%s has no social.%s", QvSocialConfig::kFile, name);
    return {};
}

// Not logged: the value is an address of the player's own choosing.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so the file's value is used.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

QvSocialConfig load() {
    const Json::Value social = readSocialSection();
    QvSocialConfig c;
    // With the variable set, the file is not asked for this address, so its absence there is not
    // logged.
    if (auto base = environment(QvSocialConfig::kGraphApiVariable))
        c.facebookApiBase = *base;
    else
        c.facebookApiBase = stringMember(social, "facebook_api_base");
    if (auto base = environment(QvSocialConfig::kVkApiVariable))
        c.vkontakteApiBase = *base;
    else
        c.vkontakteApiBase = stringMember(social, "vkontakte_api_base");
    c.vkontakteApiVersion = stringMember(social, "vkontakte_api_version");
    c.handle = stringMember(social, "handle");
    c.vkCommunityMention = stringMember(social, "vk_community_mention");
    c.vkPhotoAttachment = stringMember(social, "vk_photo_attachment");
    c.pictureLink = stringMember(social, "picture_link");
    c.storeLink = stringMember(social, "store_link");
    return c;
}

}  // namespace

const QvSocialConfig& QvSocialConfig::get() {
    auto& config = cached();
    if (!config) config = load();
    return *config;
}

// The next get() loads afresh. References from earlier get() calls end here, so don't keep one
// across a reload.
void QvSocialConfig::reload() {
    cached().reset();
}
