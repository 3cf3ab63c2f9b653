#pragma once
// The game-service identifiers of achievements, read once from
// "config/quorvel.json" ("achievements": {"ACH_...": "id"}). When the file or
// an entry is missing, the achievement's own name stands in for it, so the
// counters stored under it keep working; that is logged once.
#include <string>

class QvGameServiceIds {
public:
    // The identifier of achievement `name` (e.g. "ACH_BOOSTS_USED").
    static std::string achievement(const std::string& name);
    // The identifier of one mode's achievement of a family with one per mode
    // (e.g. "ACH_SCORE_1M", "white"); "NAME.variant" when none is configured.
    static std::string achievement(const std::string& name, const std::string& variant);
    // The identifier of entry `index` of a leaderboard family
    // ("leaderboards": {"LB_STAGE": ["id", ...]}); "NAME.index" when none is
    // configured, logged once.
    static std::string leaderboard(const std::string& name, int index);
    // Forgets what was read, so the next call reads the file again.
    static void reload();
};
