/*
 * Turns the JSON config file into one struct of links and credits and keeps it in a single shared
 * slot. On the first get(), load() takes the parsed root from readRoot() and passes its sections
 * to link() and roles(). Bad input does not stop the load: it becomes empty values, and that
 * result is kept too, so a file repaired while the game runs is not looked at again before
 * reload().
 */
#include "QvStudioConfig.h"

#include <json/json.h>

#include <optional>

#include "base/Log.h"
#include "services/FileUtils.h"
#include "services/JsonText.h"

namespace {

// An empty optional means "not read yet", which differs from a config that was read and came out
// blank.
std::optional<QvStudioConfig>& cached() {
    static std::optional<QvStudioConfig> config;
    return config;
}

// A null value stands for failure. load() tests for an object, so an unreadable file does not also
// get the complaint about its "studio" section.
Json::Value readRoot() {
    auto text = eng::FileUtils::getInstance().getStringFromFile(QvStudioConfig::kFile);
    if (!text) return Json::Value();  // FileUtils has named the file
    Json::Value root;
    if (!eng::parseJson(*text, &root) || !root.isObject()) {
        eng::log("%s cannot be read as a JSON object: no studio pages and no credits",
                 QvStudioConfig::kFile);
        return Json::Value();
    }
    return root;
}

// A missing name, a non-string and an empty string count as the same. The object test comes first
// because jsoncpp rejects a lookup by name on values such as numbers or arrays.
std::string link(const Json::Value& studio, const char* name, bool logMissing = true) {
    if (studio.isObject()) {
        const Json::Value& v = studio[name];
        if (v.isString() && !v.asString().empty()) return v.asString();
    }
    if (logMissing) eng::log("%s has no studio.%s", QvStudioConfig::kFile, name);
    return {};
}

std::vector<QvCreditsRole> roles(const Json::Value& list) {
    std::vector<QvCreditsRole> out;
    if (!list.isArray()) {
        eng::log("%s has no \"credits\" list", QvStudioConfig::kFile);
        return out;
    }
    for (const Json::Value& role : list) {
        // The conditional yields a temporary copy, which the const reference keeps alive until the
        // end of this pass.
        const Json::Value& heading = role.isObject() ? role["heading"] : Json::Value();
        if (!heading.isString() || heading.asString().empty()) {
            eng::log("%s: a credits role without a heading is left out", QvStudioConfig::kFile);
            continue;
        }
        QvCreditsRole r{heading.asString(), {}};
        // The lookup by name is valid here, since a role that is not an object has no heading and
        // was skipped above.
        const Json::Value& people = role["people"];
        if (people.isArray()) {
            for (const Json::Value& person : people)
                if (person.isString() && !person.asString().empty())
                    r.people.push_back(person.asString());
        }
        if (r.people.empty())
            eng::log("%s: nobody is under the credits role %s", QvStudioConfig::kFile,
                     r.heading.c_str());
        out.push_back(std::move(r));
    }
    return out;
}

QvStudioConfig load() {
    const Json::Value root = readRoot();
    const Json::Value studio = root.isObject() ? root["studio"] : Json::Value();
    if (root.isObject() && !studio.isObject())
        eng::log("%s has no \"studio\" section", QvStudioConfig::kFile);
    QvStudioConfig c;
    c.web = link(studio, "web");
    c.webLabel = link(studio, "web_label", false);
    // This must follow the reading of web. With neither value given, the label stays empty as
    // well.
    if (c.webLabel.empty()) c.webLabel = c.web;
    c.vk = link(studio, "vk");
    c.facebook = link(studio, "facebook");
    c.instagram = link(studio, "instagram");
    c.twitter = link(studio, "twitter");
    c.credits = roles(root.isObject() ? root["credits"] : Json::Value());
    return c;
}

}  // namespace

const QvStudioConfig& QvStudioConfig::get() {
    if (!cached()) cached() = load();
    return *cached();
}

// Destroys the stored struct, so references handed out by earlier get() calls must not be used
// afterwards.
void QvStudioConfig::reload() {
    cached().reset();
}
