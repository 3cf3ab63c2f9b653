/*
 * Turns achievement and leaderboard names into configured identifiers, falling back to a name
 * built from the arguments. The first lookup fills one table that later lookups share, with
 * achievements and leaderboards kept apart by a key prefix. A failed read also counts as loaded,
 * so the file is not tried again until reload().
 */
#include "QvGameServiceIds.h"

#include <json/json.h>

#include <map>
#include <memory>

#include "base/Log.h"
#include "services/FileUtils.h"
#include "services/JsonText.h"

namespace {

constexpr const char* kConfigFile = "config/quorvel.json";

struct IdTable {
    bool loaded = false;
    bool fallbackLogged = false;
    bool leaderboardFallbackLogged = false;
    std::map<std::string, std::string> ids;
};

IdTable& table() {
    static IdTable t;
    return t;
}

void load(IdTable& t) {
    t.loaded = true;
    t.ids.clear();
    auto text = eng::FileUtils::getInstance().getStringFromFile(kConfigFile);
    if (!text) return;
    Json::Value root;
    std::string error;
    if (!eng::parseJson(*text, &root, &error, kConfigFile)) {
        eng::log("%s; achievements go under their own names", error.c_str());
        return;
    }
    if (!root.isObject()) return;
    const Json::Value& boards = root["leaderboards"];
    if (boards.isObject()) {
        for (const auto& name : boards.getMemberNames()) {
            const Json::Value& list = boards[name];
            if (!list.isArray()) continue;
            // The index is the position in the file, so a skipped entry leaves a gap: ["a", 5,
            // "b"] fills .0 and .2 only.
            for (Json::ArrayIndex i = 0; i < list.size(); ++i)
                if (list[i].isString())
                    t.ids["leaderboard:" + name + "." + std::to_string(i)] = list[i].asString();
        }
    }
    const Json::Value& achievements = root["achievements"];
    if (!achievements.isObject()) return;
    for (const auto& name : achievements.getMemberNames()) {
        const Json::Value& v = achievements[name];
        if (v.isString()) {
            t.ids[name] = v.asString();
        } else if (v.isObject()) {
            // One identifier per mode: "ACH_SCORE_1M": {"white": "...", ...}.
            for (const auto& variant : v.getMemberNames())
                if (v[variant].isString()) t.ids[name + "." + variant] = v[variant].asString();
        }
    }
}

}  // namespace

std::string QvGameServiceIds::achievement(const std::string& name) {
    IdTable& t = table();
    if (!t.loaded) load(t);
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    // One flag serves all names, so only the first missing achievement is logged.
    if (!t.fallbackLogged) {
        t.fallbackLogged = true;
        eng::log("%s has no identifier for %s: achievements go under their own names", kConfigFile,
                 name.c_str());
    }
    return name;
}

// Joins the two with the same dot load() uses for its keys, so a missing variant falls back to
// "NAME.variant".
std::string QvGameServiceIds::achievement(const std::string& name, const std::string& variant) {
    return achievement(name + "." + variant);
}

std::string QvGameServiceIds::leaderboard(const std::string& name, int index) {
    IdTable& t = table();
    if (!t.loaded) load(t);
    const std::string entry = name + "." + std::to_string(index);
    // The prefix belongs to the key alone; the fallback below returns the entry without it.
    auto it = t.ids.find("leaderboard:" + entry);
    if (it != t.ids.end()) return it->second;
    if (!t.leaderboardFallbackLogged) {
        t.leaderboardFallbackLogged = true;
        eng::log("%s has no identifier for leaderboard %s: scores go under its own name",
                 kConfigFile, entry.c_str());
    }
    return entry;
}

// Replacing the whole table also clears both log flags, so a missing identifier is logged again.
void QvGameServiceIds::reload() {
    table() = IdTable{};
}
