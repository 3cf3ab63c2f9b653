/*
 * Tracks the player's progress and builds the board for each level. getCurrentLevel loads a level
 * file, shuffles the element kinds, fills a random board and, during the tutorial, lays a fixed
 * pattern over it. levelUp moves levelIndex on and reshuffles the stage's sequence when it runs
 * out, while reset starts a game over. Scores gather in scoreParts until getRape sums them. Coins
 * and records are cached in members and written to the store when they change; total points are
 * read from the store each time.
 */
#include "QvLevelManager.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

#include "ElementData.h"
#include "PlatformWrapper.h"
#include "QvConstants.h"
#include "QvJSONFileHelper.h"
#include "base/Log.h"
#include "base/Random.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"
#include "zelString.h"

namespace {

constexpr const char* kTotalProgressKey = "total_progress";
constexpr const char* kCoinsKey = "coins";
constexpr const char* kMaxLevelKey = "max_level";
constexpr const char* kRecordKey = "record_%1";
constexpr const char* kMiniKey = "mini_%1";
constexpr const char* kFirstStartKey = "IS_FIRST_START";
constexpr const char* kSocialPost = "SOCIAL_POST";

constexpr int kShapeCount = 6;
constexpr float kLevelStartProgress = 0.5f;

// Scores and totals only grow; past the int range they stay at its top rather
// than wrapping round to a negative total that would close every stage again.
int saturated(std::int64_t value) {
    // Callers add in 64 bits first, so an overflow is still visible here: 2147483000 plus 1000
    // gives 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void storeInt(const std::string& key, int value) {
    auto& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(key, value);
    store.flush();
}

int storedInt(const std::string& key, int fallback = 0) {
    return eng::UserDefault::getInstance().getIntegerForKey(key, fallback);
}

std::string keyFor(const char* pattern, int number) {
    return zelString(pattern).arg(number).getString();
}

int drawShape() {
    return static_cast<int>(eng::random48() % kShapeCount);
}

// A shape none of `taken` has.
int drawShapeOtherThan(std::initializer_list<int> taken) {
    // Redraws until a free shape turns up. This ends only while taken leaves one of the six shapes
    // out; the tutorial boards exclude four at most.
    for (;;) {
        int shape = drawShape();
        if (std::find(taken.begin(), taken.end(), shape) == taken.end()) return shape;
    }
}

// An empty list counts as equal: the loop body never runs, so front() is not called on it.
bool allNamesEqual(const zelArray<zelString>& names) {
    for (const zelString& name : names)
        if (!(name == names.front())) return false;
    return true;
}

}  // namespace

QvLevelManager* QvLevelManager::sharedLevelManager() {
    // Never destroyed: the progress it keeps is needed until the process ends.
    static QvLevelManager* shared = new QvLevelManager();
    return shared;
}

QvLevelManager::QvLevelManager() {
    const auto& table = StageVO::table();
    // A copy, because isOpen and sequence change during play while the table is constant. It has
    // to be in place before updateStages, which reads needPoints and the level names.
    std::copy(table.begin(), table.end(), stages.begin());
    coins = storedInt(kCoinsKey);
    maxLevel = storedInt(kMaxLevelKey);
    currentStage = 0;
    updateStages();
    // Both lists get their full length first, because the reads below write by index.
    miniRecords.resize(kMiniModeCount, 0);
    records.resize(StageVO::kStageCount, 0);
    currentMode = MODE_STAGES;
    // Without a stored value the answer is 1, so a new player begins with the tutorial.
    firstStart = storedInt(kFirstStartKey, 1) != 0;
    eng::UserDefault::getInstance().flush();
    for (int i = 0; i < StageVO::kStageCount; ++i)
        records[static_cast<std::size_t>(i)] = storedInt(keyFor(kRecordKey, i));
    readMiniRecords();
    levelIndex = 0;
    generateLevelSequence();
}

QvLevelManager::~QvLevelManager() {
    // A post still under way must not call back into a dead manager.
    PlatformWrapper::removeRequestWithTarget(this);
}

void QvLevelManager::readMiniRecords() {
    // This class only reads these keys. reset calls here again and so picks up values stored
    // elsewhere since the last game.
    for (int mode = MODE_WHITE; mode <= MODE_CASUAL_STEP; ++mode)
        miniRecords[static_cast<std::size_t>(mode - 1)] = storedInt(keyFor(kMiniKey, mode));
}

StageVO& QvLevelManager::playedStage() {
    assert(currentStage >= 0 && currentStage < StageVO::kStageCount);
    if (currentStage < 0 || currentStage >= StageVO::kStageCount) {
        eng::log("QvLevelManager: stage index %d does not exist; playing stage 1", currentStage);
        // Corrected in the public field itself, so later readers see the same stage that is being
        // played.
        currentStage = 0;
    }
    return stages[static_cast<std::size_t>(currentStage)];
}

const StageVO& QvLevelManager::getStage(int stage) const {
    assert(stage >= 0 && stage < StageVO::kStageCount);
    // Where asserts are off, a wrong index gets the nearest stage, 25 giving the last one. Unlike
    // playedStage it cannot correct currentStage.
    return stages[static_cast<std::size_t>(std::clamp(stage, 0, StageVO::kStageCount - 1))];
}

// Maps n to a smaller m after each breather and doubles it; m of 0 gives 1 instead of 0. For n
// from 0 to 11 the factors are 1, 2, 4, 6, 6, 8, 12, 10, 12, 18, 14, 16.
float QvLevelManager::timeFactorFor(int n) {
    int m = n;
    if (n == 4 || n == 5)
        m = n - 1;
    else if (n == 7 || n == 8)
        m = n - 2;
    else if (n >= 10)
        m = n - 3;
    return m == 0 ? 1.0f : 2.0f * static_cast<float>(m);
}

// The record comes from one of three files: a tutorial board, the shared mini-game level or the
// current stage's level. After that, all three take the same path through kinds, mode and random
// map.
QvGameSettings* QvLevelManager::getCurrentLevel(GameMode mode) {
    // The five tutorial boards are behind us: from now on the game is the game.
    if (firstStart && levelIndex >= kTutorialSteps) {
        // levelUp wraps levelIndex only at the stage's levelCount, which is 6 or more in the
        // table, so the index does reach 5 and end the tutorial. reset then takes it back to 0,
        // the stage's first level, and keeps the score parts.
        firstStart = false;
        storeInt(kFirstStartKey, 0);
        reset(MODE_STAGES, false);
    }

    QvGameSettings* level = nullptr;
    if (firstStart) {
        level = QvJSONFileHelper::getMainLevelSettings(
            zelString("levels/tutorial_level_%1.json").arg(levelIndex + 1));
        level->progress = kLevelStartProgress;
        level->score = 0;
        level->level = levelIndex;
    } else if (mode != MODE_STAGES) {
        level = QvJSONFileHelper::getMainLevelSettings("levels/level_mini.json");
    } else {
        StageVO& stage = playedStage();
        if (stage.sequence.empty()) generateStageSequence(stage);
        // Only a caller that switched stages without a reset gets here out of
        // range; start that stage from its beginning rather than read past it.
        if (levelIndex < 0 || levelIndex >= stage.sequence.count()) {
            eng::log("QvLevelManager: level %d is not in stage %d; starting the stage over",
                     levelIndex, stage.number);
            levelIndex = 0;
        }
        const zelString& name = stage.sequence[static_cast<std::size_t>(levelIndex)];
        // The sequence holds bare names: "7_h" becomes levels/level_7_h.json.
        level = QvJSONFileHelper::getMainLevelSettings(
            zelString("levels/level_%1.json").replaceArg(name.getString()));
        level->progress = kLevelStartProgress;
        level->score = 0;
        // Replaces the time_factor read from the file. A mini game keeps the file's value.
        level->time_factor = timeFactorFor(levelsPassed);
        level->level = levelIndex;
    }

    // Shuffled before the map is made, because generateRandomField draws only among the first
    // elements_type_count entries. With a count of 4, four kinds make up this board and perhaps
    // another four the next.
    level->prefs.clear();
    for (const ElementPref& pref : defaultPrefs) level->prefs.Add(pref);
    level->prefs.Shuffle();

    // In stage mode the level file decides the mode, so this must read game_type before the last
    // assignment below overwrites it. The result stays in currentMode, which levelUp and getRape
    // use later.
    currentMode = mode == MODE_STAGES ? static_cast<GameMode>(level->game_type) : mode;
    level->level_map = generateRandomField(level->drop_matrix, currentMode, level->colums,
                                           level->rows, level->elements_type_count, level->prefs);

    if (firstStart) {
        // The pattern goes on after the random fill because it rewrites existing cells. Cells
        // outside the pattern keep their random kinds.
        level->time_factor = 0;
        putTutorialBoard(*level, levelIndex);
    }
    // Only the record says tutorial; currentMode keeps the mode chosen above.
    level->game_type = firstStart ? MODE_TUTORIAL : currentMode;
    return level;
}

QvGameSettings::LevelMap QvLevelManager::generateRandomField(QvLevelDropMatrix*, GameMode,
                                                             int columns, int rows, int typeCount,
                                                             const zelArray<ElementPref>& prefs) {
    // A broken level may ask for more kinds than the list has, or none at all;
    // draw among the kinds there really are.
    zelArray<ElementPref> defaults;
    const zelArray<ElementPref>* kinds = &prefs;
    if (prefs.empty()) {
        eng::log(
            "QvLevelManager: a random board was asked for without element kinds; using the default "
            "six");
        for (const ElementPref& pref : defaultPrefs) defaults.Add(pref);
        kinds = &defaults;
    }
    // clamp needs an upper bound of at least 1, which the fallback list provides when prefs is
    // empty. With six kinds, a typeCount of 9 draws among 6 and one of 0 draws a single kind.
    const int usable = std::clamp(typeCount, 1, kinds->count());

    QvGameSettings::LevelMap map;
    // The map is indexed by column first, then row. A size of 0 or less gives an empty map.
    for (int c = 0; c < columns; ++c) {
        zelArray<ElementData*> column;
        for (int r = 0; r < rows; ++r) {
            const ElementPref& pref = (*kinds)[static_cast<std::size_t>(eng::random48() % usable)];
            auto* cell = new ElementData(BOOST_NONE);
            cell->column = c;
            cell->row = r;
            cell->colorType = pref.color;
            cell->elementType = pref.shape;
            column.Add(cell);
        }
        map.Add(column);
    }
    return map;
}

void QvLevelManager::putTutorialBoard(QvGameSettings& level, int step) const {
    bool clipped = false;
    // Addresses a cell as column, then row, and overwrites the record already there, so ownership
    // of the map does not change. Leaving out boost clears any boost the cell had.
    auto put = [&](int column, int row, int shape, int boost = BOOST_NONE) {
        // A tutorial file with a board too small for its lesson loses the cells
        // that do not fit instead of writing past the board.
        if (column >= level.level_map.count() ||
            row >= level.level_map[static_cast<std::size_t>(column)].count()) {
            clipped = true;
            return;
        }
        ElementData* cell =
            level.level_map[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
        cell->elementType = shape;
        // One number serves as both shape and colour, so two cells of a pattern match in both or
        // in neither.
        cell->colorType = shape;
        cell->boostType = boost;
    };
    auto putRow = [&](int row, std::initializer_list<int> shapes) {
        int column = 0;
        for (int shape : shapes) put(column++, row, shape);
    };

    switch (step) {
        case 0: {  // a straight line of three
            int a = drawShape();
            putRow(0, {a, a, a});
            break;
        }
        case 1: {  // two zig-zags
            int a = drawShape();
            int b = drawShapeOtherThan({a});
            // The two shapes interlock: a lies at (0,0), (1,1), (2,0) and b at (0,1), (1,0),
            // (2,1), each linked by diagonal steps.
            putRow(0, {a, b, a});
            putRow(1, {b, a, b});
            break;
        }
        case 2: {  // a ring of eight round one odd element
            int a = drawShape();
            int b = drawShapeOtherThan({a});
            for (int row = 0; row < 3; ++row) putRow(row, {a, a, a});
            // Has to follow the rows, which have just filled the centre with a.
            put(1, 1, b);
            break;
        }
        case 3: {  // boosts: a column and a row remover on each chain's ends
            int a = drawShape();
            int b = drawShapeOtherThan({a});
            int c = drawShapeOtherThan({a, b});
            int d = drawShapeOtherThan({a, b, c});
            int e = drawShapeOtherThan({a, b, c, d});
            putRow(0, {a, a, a, a});
            // The boosts are put after their row, since putRow would clear them again. The four
            // form a loop: the column boost at (0,0) shares column 0 with the row boost at (0,3),
            // which shares row 3 with the column boost at (3,3), which shares column 3 with the
            // row boost at (3,0).
            put(0, 0, a, BOOST_COLUMN);
            put(3, 0, a, BOOST_ROW);
            putRow(1, {c, b, d, e});
            putRow(2, {e, d, c, b});
            putRow(3, {e, c, b, a});
            put(0, 3, e, BOOST_ROW);
            put(3, 3, a, BOOST_COLUMN);
            break;
        }
        case 4: {  // one long chain that turns through the middle
            int a = drawShape();
            // These three differ from a but may equal one another. Only a must be unique, as its
            // chain has ten cells: back along row 0 to (0,0), diagonally through (1,1) and (2,2)
            // to (3,3), then along row 3.
            int f = drawShapeOtherThan({a});
            int g = drawShapeOtherThan({a});
            int h = drawShapeOtherThan({a});
            putRow(0, {a, a, a, a});
            putRow(1, {f, a, g, f});
            putRow(2, {g, h, a, h});
            putRow(3, {a, a, a, a});
            break;
        }
        default:
            break;
    }
    // Told once for the whole board, however many cells were dropped.
    if (clipped)
        eng::log(
            "QvLevelManager: tutorial board %d is %dx%d, too small for its lesson; cells left out",
            step + 1, level.colums, level.rows);
}

void QvLevelManager::levelUp(GameMode mode) {
    // levelsPassed counts through the whole game and sets the pace; levelIndex is the place within
    // the stage and wraps.
    levelsPassed += 1;
    levelIndex += 1;
    StageVO& stage = playedStage();
    if (levelIndex >= stage.levelCount) {
        levelIndex = 0;
        // Round again in a new order, and never the level just played first.
        // A list of one name repeated could never satisfy that: one shuffle.
        if (stage.sequence.empty()) generateStageSequence(stage);
        // Must be a copy: the shuffle moves the names about, and a reference would show whatever
        // lands in the last slot.
        const zelString last = stage.sequence.back();
        if (allNamesEqual(stage.sequence)) {
            stage.sequence.Shuffle();
        } else {
            do {
                stage.sequence.Shuffle();
            } while (stage.sequence.front() == last);
        }
    }
    if (mode == currentMode) setMaximumAchievedLevel(levelsPassed * stage.levelCount + levelIndex);
}

// The chosen stage and its play order stay as they are, so an order shuffled by levelUp carries
// over into the new game.
void QvLevelManager::reset(GameMode mode, bool clearScore) {
    readMiniRecords();
    levelIndex = 0;
    levelsPassed = 0;
    currentMode = mode;
    if (clearScore) scoreParts.clear();
    generateLevelSequence();
}

void QvLevelManager::generateLevelSequence() {
    // Touches no play order, whatever the name suggests; generateStageSequence does that.
    levelsPassed = 0;
}

std::string QvLevelManager::currentLevelName() {
    if (firstStart) return "tutorial_" + std::to_string(levelIndex + 1);
    StageVO& stage = playedStage();
    // An empty sequence is not filled here, as getCurrentLevel would do; the answer is then an
    // empty name.
    if (levelIndex < 0 || levelIndex >= stage.sequence.count()) return {};
    return stage.sequence[static_cast<std::size_t>(levelIndex)].getString();
}

void QvLevelManager::generateStageSequence(StageVO& stage) {
    stage.sequence.clear();
    for (int k = 0; k < stage.levelCount; ++k) stage.sequence.Add(zelString(stage.levels[k]));
}

void QvLevelManager::updateStages() {
    const int total = getTotalPoints();
    // Cleared first, so a total that has dropped closes the bonus stage again.
    bonusStageOpen = false;
    for (int i = 0; i < StageVO::kStageCount; ++i) {
        StageVO& stage = stages[static_cast<std::size_t>(i)];
        // Reaching the threshold exactly is enough: 2000 points open stage 2, while 1999 open only
        // stage 1.
        stage.isOpen = total >= stage.needPoints;
        if (i == StageVO::kStageCount - 1 && stage.isOpen) bonusStageOpen = true;
        // This also undoes a shuffle. levelIndex is left alone, so from then on it counts in table
        // order.
        generateStageSequence(stage);
    }
}

int QvLevelManager::getTotalPoints() {
    return storedInt(kTotalProgressKey);
}

int QvLevelManager::addGetTotalPoints(int points) {
    const int total = saturated(std::int64_t{getTotalPoints()} + points);
    storeInt(kTotalProgressKey, total);
    // Must come after the store is written, because updateStages reads the total back from there.
    updateStages();
    return total;
}

void QvLevelManager::addRape(int points, bool) {
    scoreParts.Add(points);
}

int QvLevelManager::getRape(bool restore) {
    // Summed in 64 bits, so parts that together pass the int range are pinned at its top and do
    // not wrap.
    std::int64_t sum = 0;
    for (int part : scoreParts) sum += part;
    if (!restore || sum != 0) return saturated(sum);

    // Only a mini game has a stored value; stage mode (and anything else) has
    // nothing to restore and answers the plain sum.
    const int index = static_cast<int>(currentMode) - 1;
    if (index < 0 || index >= miniRecords.count()) return 0;
    const int stored = miniRecords[static_cast<std::size_t>(index)];
    if (stored == 0) return 0;
    if (stored < 0) {
        eng::log("QvLevelManager: stored value %d of mode %d is negative; starting from 0", stored,
                 static_cast<int>(currentMode));
        return 0;
    }
    // Once the parts are entered, later calls find a sum and return it. The other mini modes get
    // no parts, so they answer the stored value again until something is scored.
    if (currentMode == MODE_WHITE || currentMode == MODE_HARDCORE || currentMode == MODE_CASUAL) {
        // The endless game goes on from the stored score, entered as two parts
        // like any other score. A score of 1 cannot be split: one part.
        if (stored < 2) {
            addRape(stored, true);
        } else {
            // The divisor lies in 1..stored/2, and stored must be at least 2 or the modulo would
            // divide by zero. For 100 and a divisor of 30 the parts are 10 and 90; whatever the
            // divisor, they add up to stored.
            const long divisor = eng::random48() % (stored / 2) + 1;
            const int first = static_cast<int>(stored % divisor);
            addRape(first, true);
            addRape(stored - first, true);
        }
    }
    return stored;
}

void QvLevelManager::addMoney(int amount) {
    coins = saturated(std::int64_t{coins} + amount);
    storeInt(kCoinsKey, coins);
}

int QvLevelManager::getHighscore(int stage) const {
    assert(stage >= 0 && stage < records.count());
    if (stage < 0 || stage >= records.count()) return 0;
    return records[static_cast<std::size_t>(stage)];
}

bool QvLevelManager::setHighscore(unsigned long score, int stage) {
    assert(stage >= 0 && stage < records.count());
    if (stage < 0 || stage >= records.count()) {
        eng::log("QvLevelManager: no stage %d to keep a record for", stage);
        return false;
    }
    // Scores are unsigned 32-bit values; one beyond the int range counts as the
    // largest record the store can hold, once.
    const int candidate = saturated(static_cast<std::uint32_t>(score));
    int& record = records[static_cast<std::size_t>(stage)];
    // An equal score is no new record, so nothing is written and the caller gets false.
    if (candidate <= record) return false;
    record = candidate;
    storeInt(keyFor(kRecordKey, stage), record);
    return true;
}

bool QvLevelManager::setMaximumAchievedLevel(int level) {
    if (level <= maxLevel) return false;
    maxLevel = level;
    storeInt(kMaxLevelKey, maxLevel);
    return true;
}

int QvLevelManager::getMiniRecord(GameMode mode) const {
    const int index = static_cast<int>(mode) - 1;
    if (index < 0 || index >= miniRecords.count()) return 0;
    // The value as last read by the constructor or reset; a change in the store since then does
    // not show yet.
    return miniRecords[static_cast<std::size_t>(index)];
}

// A post went out: count it, and let the finish screen thank the player.
namespace {
void published(const char* event) {
    PlatformWrapper::flurry_logEvent(event, nullptr, false);
    eng::NotificationCenter::getInstance().postNotification(kSocialPost);
}
}  // namespace

// The four callbacks differ only in the event they log. They ignore both arguments, so being
// called at all counts as a finished post.
void QvLevelManager::receivePublishVK(eng::Node*, void*) {
    published("PublishVkontakte");
}
void QvLevelManager::receivePublishFB(eng::Node*, void*) {
    published("PublishFacebook");
}
void QvLevelManager::receivePublishGP(eng::Node*, void*) {
    published("PublishGoogle+");
}
void QvLevelManager::receivePublishTW(eng::Node*, void*) {
    published("PublishTwitter");
}
