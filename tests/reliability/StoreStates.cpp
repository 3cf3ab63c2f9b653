/*
 * Saves numbered generations through the real stores and checks the resulting file by reading and
 * parsing it directly, without opening a store. For settings and credentials the number is saved
 * together with text derived from it, so the check can work that text out again and notice parts
 * from different saves. The saving and checking sides share the key count, the credential format
 * and the achievement name, and must change together.
 */
#include "StoreStates.h"

#include <json/json.h>

#include <filesystem>

#include "DesktopPlatformBackend.h"
#include "services/CredentialStore.h"
#include "services/FileUtils.h"
#include "services/JsonText.h"
#include "services/UserDefault.h"

namespace fs = std::filesystem;

namespace qvrel {

namespace {

constexpr int kSettingsKeys = 8;
const char* kAchievement = "ACH_SAVED_GENERATIONS";

// A credential value long enough that a torn write shows, that names its generation.
std::string credentialFor(long generation) {
    std::string g = std::to_string(generation);
    // Generation 12 gives "12:" and then "12." 85 times, 258 characters in all. The colon ends the
    // number for atol when the value is read back.
    std::string out = g + ":";
    while (out.size() < 256) out += g + ".";
    return out;
}

}  // namespace

std::optional<Store> storeNamed(const std::string& name) {
    if (name == "settings") return Store::Settings;
    if (name == "credentials") return Store::Credentials;
    if (name == "game-service") return Store::GameService;
    return std::nullopt;
}

std::string storeFile(Store store, const std::string& folder) {
    switch (store) {
        case Store::Settings:
            return folder + "/settings.json";
        case Store::Credentials:
            return folder + "/" + eng::CredentialStore::kFileName;
        case Store::GameService:
            return folder + "/" + DesktopPlatformBackend::kStoreFile;
    }
    return {};
}

// Numbering resumes from what the store already holds, so it keeps rising from one process to the
// next. A failed save clears ok but does not end the loop, and with saves at 0 the function does
// not return.
bool saveGenerations(Store store, const std::string& folder, long saves) {
    const std::string file = storeFile(store, folder);
    bool ok = true;
    switch (store) {
        case Store::Settings: {
            eng::UserDefault::setFilePath(file);
            long g = eng::UserDefault::getInstance().getIntegerForKey("generation", 0);
            for (long n = 0; saves == 0 || n < saves; ++n) {
                // Now and then the store is opened afresh, as a restarted game does.
                if (n % 16 == 15) eng::UserDefault::purgeSharedUserDefault();
                // Fetched again in each round, because the purge at n = 15, 31 and so on ends the
                // use of the earlier instance.
                auto& s = eng::UserDefault::getInstance();
                ++g;
                s.setIntegerForKey("generation", static_cast<int>(g));
                for (int k = 0; k < kSettingsKeys; ++k)
                    s.setStringForKey(("k" + std::to_string(k)).c_str(),
                                      std::to_string(g) + "-" + std::to_string(k));
                // Flushed only after the number and its eight strings are set; a flush between
                // them would write a mix of two generations.
                ok &= s.flush();
            }
            break;
        }
        case Store::Credentials: {
            eng::FileCredentialBackend s(file);
            long g = 0;
            // Without a stored value g stays 0, so the first save is generation 1.
            if (auto v = s.get("state")) g = std::atol(v->c_str());
            for (long n = 0; saves == 0 || n < saves; ++n) ok &= s.set("state", credentialFor(++g));
            break;
        }
        case Store::GameService: {
            DesktopPlatformBackend s(folder);
            long g = s.achievementValue(kAchievement).value_or(0);
            for (long n = 0; saves == 0 || n < saves; ++n) {
                s.submitAchievement(static_cast<int>(++g), kAchievement);
                ok &= s.achievementValue(kAchievement) == g;
            }
            break;
        }
    }
    return ok;
}

std::optional<long> generationOnDisk(Store store, const std::string& folder, std::string* why) {
    const std::string file = storeFile(store, folder);
    auto text = eng::FileUtils::readFile(file);
    if (!text) {
        *why = "no file";
        return std::nullopt;
    }
    if (text->empty()) {
        *why = "an empty file";
        return std::nullopt;
    }
    Json::Value root;
    // Valid JSON such as [1] is turned away here too, since JsonCpp does not allow looking up a
    // member by name in an array.
    if (!eng::parseJson(*text, &root, why) || !root.isObject()) {
        if (why->empty()) *why = "not an object";
        return std::nullopt;
    }
    switch (store) {
        case Store::Settings: {
            const Json::Value& v = root["values"];
            // A break in this switch leads to the "no state in it" result at the end.
            if (!v.isObject() || !v["generation"].isInt()) break;
            long g = v["generation"].asInt();
            for (int k = 0; k < kSettingsKeys; ++k) {
                const Json::Value& s = v["k" + std::to_string(k)];
                // With generation 7, k3 must be "7-3"; a "6-3" there comes from another save.
                if (!s.isString() || s.asString() != std::to_string(g) + "-" + std::to_string(k)) {
                    *why = "a mix of generations";
                    return std::nullopt;
                }
            }
            return g;
        }
        case Store::Credentials: {
            const Json::Value& v = root["state"];
            if (!v.isString()) break;
            long g = std::atol(v.asCString());
            // Text without a leading number makes atol return 0, and it then fails the comparison
            // with the value for generation 0.
            if (v.asString() != credentialFor(g)) {
                *why = "a torn value";
                return std::nullopt;
            }
            return g;
        }
        case Store::GameService: {
            // This state is a single number, so there is no second value to compare it with;
            // parsing and the type check decide.
            const Json::Value& v = root["achievements"][kAchievement];
            if (!v.isInt()) break;
            return v.asInt();
        }
    }
    *why = "no state in it";
    return std::nullopt;
}

int tempFilesIn(Store store, const std::string& folder) {
    // For settings the prefix is "settings.json.tmp", which matches "settings.json.tmp.123.0" but
    // not the store's own file.
    const std::string prefix = fs::path(storeFile(store, folder)).filename().string() + ".tmp";
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += e.path().filename().string().starts_with(prefix);
    return n;
}

}  // namespace qvrel
