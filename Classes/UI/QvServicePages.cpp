/*
 * Shows achievements and best scores, through the platform's own service pages where it has them
 * and otherwise as overlay pages on the running scene. The rows are worked out apart from the
 * drawing: qvAchievementRows() and qvBestScores() turn kept values into finished strings, and the
 * build() methods only lay them out. The tables near the top drive both the content and the order
 * of the rows, and the pages derive their line spacing from the number of rows. Nothing here
 * writes a score or an achievement.
 */
#include "QvServicePages.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "LocalizedString.h"
#include "PlatformWrapper.h"
#include "QvEnums.h"
#include "QvGameServiceIds.h"
#include "QvLabelTTF.h"
#include "QvLevelManager.h"
#include "QvMiniGameLayer.h"
#include "QvPlatformeManager.h"
#include "StageVO.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "services/UserDefault.h"

namespace {

constexpr int kPageZ = 1000;

// The language file's text, or `fallback` when it has none.
std::string text(const char* key, const char* fallback) {
    // A missing text shows itself by the key coming back, either as the same pointer or as an
    // equal string, so a translation identical to its key also counts as missing. The result is
    // copied into a std::string, which lets callers pass the c_str() of a temporary as the
    // fallback.
    const char* t = LocalizedString(key);
    return t == key || std::strcmp(t, key) == 0 ? fallback : t;
}

// Selects the branch in qvAchievementRows() that reads and words the value. A new kind needs a
// case there, or its achievements get no row.
enum class Kind {
    Percent,  // submitted as a percentage: unlocked at 100
    Goal,     // a count with a goal of its own
    Count,    // a running count; its steps are the game service's
    Bonus,    // tips and shuffles, 50 of each
};

// The name serves both as the key for the game-service identifier and as the key of the displayed
// text. The goal is read for Kind::Goal only; percentages are compared with a fixed 100 in
// percentRow().
struct Achievement {
    const char* name;
    Kind kind;
    int goal = 100;
};

// The rows appear on the page in this order, and every entry added here makes the line spacing of
// the page smaller.
constexpr Achievement kAchievements[] = {
    {"ACH_CHAIN_15", Kind::Percent},       {"ACH_CHAIN_30", Kind::Percent},
    {"ACH_FIVE_TRIPLES", Kind::Percent},   {"ACH_FAST_CHAINS", Kind::Percent},
    {"ACH_KIND_SEQUENCE", Kind::Percent},  {"ACH_SAME_KIND_RUN", Kind::Percent},
    {"ACH_POINTS_RUN", Kind::Percent},     {"ACH_QUICK_MASTER", Kind::Percent},
    {"ACH_WHOLE_BOARD", Kind::Percent},    {"ACH_STEP_PATH", Kind::Percent},
    {"ACH_BOOSTS_5", Kind::Percent},       {"ACH_BOOSTS_10", Kind::Percent},
    {"ACH_BOOSTS_20", Kind::Percent},      {"ACH_COINS_IN_GAME", Kind::Percent},
    {"ACH_BONUS_USER", Kind::Bonus},       {"ACH_GAMES_IN_DAY", Kind::Goal, 50},
    {"ACH_BOOSTS_USED", Kind::Count},      {"ACH_COINS_COLLECTED", Kind::Count},
    {"ACH_ELEMENTS_REMOVED", Kind::Count}, {"ACH_LEVELS_COMPLETED", Kind::Count},
    {"ACH_GAMES_FINISHED", Kind::Count},   {"ACH_NIGHT_GAMES", Kind::Count},
};

// One of each per endless mode.
constexpr const char* kScoreAchievements[] = {"ACH_SCORE_100K", "ACH_SCORE_1M", "ACH_SCORE_10M"};

// Ties together what one mode needs in different places: the variant completes identifiers and
// text keys, and the two GameMode values lead to the stored scores of its endless and 20-move
// forms.
struct Mode {
    const char* variant;  // of the game-service identifiers
    const char* key;      // of its name
    GameMode endless, moves;
};
constexpr Mode kModes[] = {
    {"white", "WHITE_MODE", MODE_WHITE, MODE_WHITE_STEP},
    {"hardcore", "HARD_MODE", MODE_HARDCORE, MODE_HARDCORE_STEP},
    {"casual", "SIMPLE_MODE", MODE_CASUAL, MODE_CASUAL_STEP},
};

std::string unlockedText() {
    return text("ACH_UNLOCKED", "Unlocked");
}

// The dash means that no value is kept at all, which differs from a kept zero, shown as "0%". A
// kept 37 gives "37%", a negative value is raised to "0%", and 100 or more gives the unlocked
// text.
QvAchievementRow percentRow(std::string name, const std::string& id) {
    QvAchievementRow row{std::move(name), "-", false};
    if (auto v = PlatformWrapper::keptAchievement(id)) {
        row.unlocked = *v >= 100;
        row.progress = row.unlocked ? unlockedText() : std::to_string(std::max(*v, 0)) + "%";
    }
    return row;
}

// Without a translation, "ACH_NIGHT_GAMES" is shown as "Night games".
std::string nameOf(const char* key) {
    return text(key, qvReadableAchievementName(key).c_str());
}

}  // namespace

std::string qvReadableAchievementName(const std::string& name) {
    // Searching backwards from position 0 can match only at the very start, so an "ACH_" further
    // inside the name stays.
    std::string s = name.rfind("ACH_", 0) == 0 ? name.substr(4) : name;
    bool first = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char& c = s[i];
        if (c == '_') {
            c = ' ';
            continue;
        }
        // Words in lower case after the first letter; numbers keep their unit
        // ("100K", "1M").
        const bool afterDigit = i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]));
        // "SCORE_100K" becomes "Score 100K": the K follows a digit and is kept. Only the one
        // character right after a digit is spared, so "5KM" would become "5Km". The casts to
        // unsigned char are needed because the character functions are undefined for negative
        // values other than EOF.
        if (!first && !afterDigit)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // An underscore skips this line, so a leading one does not use up the capital: "_AB"
        // becomes " Ab".
        first = false;
    }
    return s;
}

// Gives the 22 names of the main table and the three score families. The per-mode keys such as
// "ACH_SCORE_1M.white", which qvAchievementRows() tries first, are not included.
std::vector<std::string> qvAchievementNameKeys() {
    std::vector<std::string> keys;
    for (const Achievement& a : kAchievements) keys.emplace_back(a.name);
    for (const char* family : kScoreAchievements) keys.emplace_back(family);
    return keys;
}

// Gives 31 rows: 22 from the main table, then three score families times three modes, grouped by
// family.
std::vector<QvAchievementRow> qvAchievementRows() {
    std::vector<QvAchievementRow> rows;
    auto& store = eng::UserDefault::getInstance();
    for (const Achievement& a : kAchievements) {
        const std::string id = QvGameServiceIds::achievement(a.name);
        const std::string name = nameOf(a.name);
        switch (a.kind) {
            case Kind::Percent:
                rows.push_back(percentRow(name, id));
                break;
            case Kind::Goal: {
                QvAchievementRow row{name, "-", false};
                // With a goal of 50, a kept 12 reads "12 / 50", and 50 or more reads as unlocked.
                if (auto v = PlatformWrapper::keptAchievement(id)) {
                    row.unlocked = *v >= a.goal;
                    row.progress = row.unlocked
                                       ? unlockedText()
                                       : std::to_string(*v) + " / " + std::to_string(a.goal);
                }
                rows.push_back(row);
                break;
            }
            // The final goal is not known here, so the row is never marked unlocked and just shows
            // the number, or a dash when none is kept.
            case Kind::Count: {
                auto v = PlatformWrapper::keptAchievement(id);
                rows.push_back({name, v ? std::to_string(*v) : "-", false});
                break;
            }
            case Kind::Bonus: {
                // Both counters are in the settings store; the submitted value
                // alone cannot tell 100 hints from 50 of each.
                const int tips = store.getIntegerForKey(id + "Tip", 0);
                const int shuffles = store.getIntegerForKey(id + "Shuffle", 0);
                QvAchievementRow row{name, "-", tips >= 50 && shuffles >= 50};
                // Each counter is capped at 50 before adding, so 80 tips and 10 shuffles read "60
                // / 100" and not 90. The sum cannot reach 100 in this branch, since that would
                // need both halves complete. With both at zero the dash stays.
                if (row.unlocked)
                    row.progress = unlockedText();
                else if (tips > 0 || shuffles > 0)
                    row.progress =
                        std::to_string(std::min(tips, 50) + std::min(shuffles, 50)) + " / 100";
                rows.push_back(row);
                break;
            }
        }
    }
    for (const char* family : kScoreAchievements) {
        for (const Mode& m : kModes) {
            // "White: 100,000 points", unless the language files name the
            // mode's own achievement.
            const std::string key = std::string(family) + "." + m.variant;
            // The key tried first looks like "ACH_SCORE_100K.white". If that and the family name
            // are both untranslated, the row reads as the mode's name followed by ": Score 100K".
            const std::string name = text(
                key.c_str(), (std::string(LocalizedString(m.key)) + ": " + nameOf(family)).c_str());
            rows.push_back(percentRow(name, QvGameServiceIds::achievement(family, m.variant)));
        }
    }
    return rows;
}

QvBestScores qvBestScores() {
    QvBestScores scores;
    // A score of zero or less counts as not played and is shown as a dash.
    auto score = [](int v) { return v > 0 ? std::to_string(v) : std::string("-"); };
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    const std::string stage = text("STAGE", "Stage");
    // Stages are counted from zero in the level manager but from one in the label, so
    // getHighscore(0) goes with "Stage 1".
    for (int s = 0; s < StageVO::kStageCount; ++s)
        scores.stages.push_back(
            {stage + " " + std::to_string(s + 1), score(levels->getHighscore(s))});
    // The modes' values are read from the store, where the layers write them
    // as games end.
    auto& store = eng::UserDefault::getInstance();
    // Both lists follow the table's order, so a mode has the same place in the endless and the
    // 20-move list.
    for (const Mode& m : kModes) {
        const std::string name = LocalizedString(m.key);
        scores.endless.push_back(
            {name, score(store.getIntegerForKey(QvMiniGameLayer::storeKey(m.endless), 0))});
        scores.moves.push_back(
            {name, score(store.getIntegerForKey(QvMiniGameLayer::storeKey(m.moves), 0))});
    }
    return scores;
}

namespace {

struct Layout {
    float W, H, E;
};

// Read anew for each page, so positions can be written as fractions of the current size: 0.05 of a
// width of 640 is 32.
Layout layout() {
    auto* manager = QvPlatformeManager::manager();
    return {static_cast<float>(manager->getWidth()), static_cast<float>(manager->getHeight()),
            static_cast<float>(manager->getElementSize())};
}

void addLabel(eng::Node* parent, const std::string& s, float size, QvLabelTTFColor color,
              eng::Vec2 anchor, float x, float y) {
    QvLabelTTF* label = QvLabelTTF::create(s.c_str(), size, {});
    if (!label) return;
    label->setLableColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(x, y);
    parent->addChild(label);
    // Must follow addChild(): releasing earlier could drop the last reference while the label is
    // still needed.
    label->release();  // the page holds it now
}

// The title sits at 95% of the height and the hint at 2.5%. The pages keep their rows between 90%
// or less and 6%, so a change here has to respect those limits.
void addTitle(eng::Node* parent, const Layout& l, const std::string& title) {
    addLabel(parent, title, l.E * 0.6f, LABEL_COLOR_BLUE, {0.5f, 0.5f}, l.W * 0.5f, l.H * 0.95f);
    addLabel(parent, text("TAP_TO_CLOSE", "Tap to close"), l.E * 0.3f, LABEL_COLOR_YELLOW,
             {0.5f, 0.5f}, l.W * 0.5f, l.H * 0.025f);
}

}  // namespace

// The page is autoreleased, so it lives on only if something such as a scene takes it. A failed
// init() gives null, which showOnTop() accepts.
QvAchievementsPage* QvAchievementsPage::create() {
    auto* page = new QvAchievementsPage();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

void QvAchievementsPage::build() {
    const Layout l = layout();
    addTitle(this, l, text("ACHIEVEMENTS", "Achievements"));
    const auto rows = qvAchievementRows();
    const float top = l.H * 0.9f, bottom = l.H * 0.06f;
    // For 31 rows on a height of 1000 the step is 840 / 31, about 27.1, which puts the last row
    // near 87, one step above the bottom limit. The minimum of 1 prevents a division by zero for
    // an empty list.
    const float step = (top - bottom) / static_cast<float>(std::max<std::size_t>(rows.size(), 1));
    // The text shrinks with the step so that lines do not run into each other: a step of 27.1
    // allows about 21.7, even if the element size would permit more.
    const float size = std::min(l.E * 0.32f, step * 0.8f);
    float y = top;
    for (const auto& row : rows) {
        const QvLabelTTFColor color = row.unlocked ? LABEL_COLOR_GREEN : LABEL_COLOR_YELLOW;
        addLabel(this, row.name, size, color, {0, 0.5f}, l.W * 0.05f, y);
        addLabel(this, row.progress, size, color, {1, 0.5f}, l.W * 0.95f, y);
        y -= step;
    }
}

QvBestScoresPage* QvBestScoresPage::create() {
    auto* page = new QvBestScoresPage();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

void QvBestScoresPage::build() {
    const Layout l = layout();
    addTitle(this, l, text("BEST_SCORES", "Best scores"));
    const QvBestScores scores = qvBestScores();
    // Rounds up, so with an odd number of stages the left column gets the extra one: 5 stages
    // split into 3 and 2.
    const std::size_t half = (scores.stages.size() + 1) / 2;
    // The stages in two columns, then the two families of modes.
    const std::size_t lines = half + 2 * (scores.endless.size() + 1) + 1;
    const float top = l.H * 0.88f, bottom = l.H * 0.06f;
    // The line count covers the stage lines, one blank line and two families with a heading each.
    // With half = 3 and three modes that is 3 + 8 + 1 = 12, and it is at least 1, so the division
    // is always defined.
    const float step = (top - bottom) / static_cast<float>(lines);
    const float size = std::min(l.E * 0.34f, step * 0.75f);
    for (std::size_t i = 0; i < scores.stages.size(); ++i) {
        const bool right = i >= half;
        const float x0 = right ? l.W * 0.53f : l.W * 0.05f;
        const float x1 = right ? l.W * 0.95f : l.W * 0.47f;
        const float y = top - step * static_cast<float>(right ? i - half : i);
        addLabel(this, scores.stages[i].name, size, LABEL_COLOR_YELLOW, {0, 0.5f}, x0, y);
        addLabel(this, scores.stages[i].score, size, LABEL_COLOR_YELLOW, {1, 0.5f}, x1, y);
    }
    float y = top - step * static_cast<float>(half + 1);
    // Captures y by reference and moves it down as it draws, so the second call continues where
    // the first ended and the order of the two calls decides the order on the page.
    auto family = [&](const char* key, const std::vector<QvBestScoreRow>& rows) {
        addLabel(this, LocalizedString(key), size, LABEL_COLOR_BLUE, {0, 0.5f}, l.W * 0.05f, y);
        y -= step;
        for (const auto& row : rows) {
            addLabel(this, row.name, size, LABEL_COLOR_YELLOW, {0, 0.5f}, l.W * 0.1f, y);
            addLabel(this, row.score, size, LABEL_COLOR_YELLOW, {1, 0.5f}, l.W * 0.95f, y);
            y -= step;
        }
    };
    family("ENDLESS_LABLE", scores.endless);
    family("MOVE_LABLE", scores.moves);
}

namespace {

void showOnTop(QvOverlayPage* page) {
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    // A page that is not added needs no delete here, because create() has already autoreleased it.
    if (!page || !scene) {
        eng::log("QvServicePages: no scene to show the page on");
        return;
    }
    scene->addChild(page, kPageZ);
}

}  // namespace

void qvShowAchievements() {
    if (PlatformWrapper::hasServicePages()) {
        PlatformWrapper::showAchievementsGC();
        return;
    }
    showOnTop(QvAchievementsPage::create());
}

// The identifier matters only to the platform's page; the built-in page shows the scores of all
// stages and modes whatever is passed.
void qvShowBestScores(const std::string& leaderboardId) {
    if (PlatformWrapper::hasServicePages()) {
        PlatformWrapper::showLeaderboardGC(leaderboardId);
        return;
    }
    showOnTop(QvBestScoresPage::create());
}
