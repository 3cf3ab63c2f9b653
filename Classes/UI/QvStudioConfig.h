#pragma once
// The studio's pages and the credits list, read once from "config/quorvel.json":
//
//   "studio":  {"web", "web_label", "vk", "facebook", "instagram", "twitter"}
//              the web site (and the text its button shows) and the studio's
//              page on each network
//   "credits": [{"heading": KEY, "people": [KEY, ...]}, ...]
//              the roles in screen order; every key is a localised text (the
//              people's keys hold their names), a person may be under several
//
// A missing file, section or entry leaves that value empty (a link that opens
// nothing, a role with nobody under it), with one log line naming it.
#include <string>
#include <vector>

struct QvCreditsRole {
    std::string heading;
    std::vector<std::string> people;
};

struct QvStudioConfig {
    std::string web;
    std::string webLabel;  // the web button's text; the address when not given
    std::string vk;
    std::string facebook;
    std::string instagram;
    std::string twitter;
    std::vector<QvCreditsRole> credits;

    static constexpr const char* kFile = "config/quorvel.json";

    // Read on first use, then kept.
    static const QvStudioConfig& get();
    // Forgets what was read, so the next get() reads the file again.
    static void reload();
};
