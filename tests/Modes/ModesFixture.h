#pragma once
// A stage-mode play screen in a running game scene on a 720 × 1280 window
// with the null renderer and the hd sprite sheets: the layer the game scene
// makes, fed by the shared pools and level manager, its settings in a store
// of its own, stepped by frames of exactly 1/60 s, played by fingers through
// the real touch dispatcher. The probe layer lets a test fix the level's
// target, drain and type the moment a level starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PlatformWrapper.h"
#include "QvBoardElement.h"
#include "QvGame.h"
#include "QvGameLogic.h"
#include "QvGameServiceIds.h"
#include "QvHintButton.h"
#include "QvLevelManager.h"
#include "QvMainGameLayer.h"
#include "SilentPlatformBackend.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "render/NullRenderer.h"
#include "render/SpriteFrameCache.h"
#include "scene/Scene.h"
#include "services/UserDefault.h"

namespace modestest {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kE = 90;  // the element size of a 720-pixel-wide window

using Cell = std::pair<int, int>;

// Achievements and analytics events as the game service would get them.
class RecordingBackend : public SilentPlatformBackend {
public:
    void submitAchievement(int value, const std::string& id) override {
        achievements.emplace_back(id, value);
    }
    void logEvent(const std::string& name, const EventParameter*, bool) override {
        events.push_back(name);
    }
    void endTimedEvent(const std::string& name, const EventParameter*) override {
        endedEvents.push_back(name);
    }
    int count(const char* achievement) const {
        const std::string id = QvGameServiceIds::achievement(achievement);
        return static_cast<int>(std::count_if(achievements.begin(), achievements.end(),
                                              [&](const auto& a) { return a.first == id; }));
    }
    std::vector<std::pair<std::string, int>> achievements;
    std::vector<std::string> events, endedEvents;
};

// The stage layer with knobs: what a test sets here replaces the level's own
// values each time a level starts.
class StageProbe : public QvMainGameLayer {
public:
    static StageProbe* create() {
        auto* layer = new StageProbe();
        if (layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }
    void startLevel(bool fresh) override {
        QvMainGameLayer::startLevel(fresh);
        if (!level) return;
        if (need) level->need_elements = *need;
        if (type) level->game_type = *type;
        if (drain) drainRate = *drain;
    }
    std::optional<int> need, type;
    std::optional<float> drain;

    // Direct access for the cases the real board cannot set up exactly.
    void setProgress(float p) { progress = p; }
    void setLevelPoints(int p) { levelPoints = p; }
    void setHold(float h) { timerHold = h; }
    QvGameSettings* levelRecord() { return level.get(); }
};

class ModesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The store of this test, with the tutorial behind the player.
        eng::UserDefault::purgeSharedUserDefault();
        eng::UserDefault::setFilePath(data.file("settings.json"));
        eng::UserDefault::getInstance().setIntegerForKey("IS_FIRST_START", 0);
        eng::UserDefault::getInstance().flush();

        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        d.setRenderer(&renderer);
        static const bool sheets =
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("hd/quorvel_main.plist") &&
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
                "hd/quorvel_gradient.plist");
        ASSERT_TRUE(sheets);
        eng::TouchDispatcher::getInstance().removeAllDelegates();
        previousSink_ = eng::setLogSink([this](const std::string& line) { log.push_back(line); });
        auto backend = std::make_unique<RecordingBackend>();
        service = backend.get();
        PlatformWrapper::setBackend(std::move(backend));
        eng::seedRandom48(21);
        QvLevelManager::sharedLevelManager()->currentStage = 0;
    }

    void TearDown() override {
        eng::TouchDispatcher::getInstance().cancelAllTouches();
        layer = nullptr;
        shown = nullptr;
        scene = nullptr;
        eng::Director::getInstance().reset();
        eng::setLogSink(std::move(previousSink_));
        eng::UserDefault::purgeSharedUserDefault();
    }

    // The stage screen, entered and settled, with the knobs set before entry.
    void open(std::optional<int> need = std::nullopt, std::optional<float> drain = std::nullopt,
              std::optional<int> type = 0) {
        layer = StageProbe::create();
        layer->need = need;
        layer->drain = drain;
        layer->type = type;
        enter(layer.get());
    }
    // Any play screen, at the screen centre of a new running scene, entered
    // (one frame) and, unless told otherwise, settled.
    void enter(QvBaseGameLayer* play, bool thenSettle = true) {
        scene = eng::Scene::create();
        shown = play;
        play->setPosition(360, 640);
        scene->addChild(play);
        eng::Director::getInstance().runWithScene(scene.get());
        frames(1);
        if (thenSettle) settle();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().mainLoop(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    QvGame* board() const { return shown->getBoard(); }
    QvGameLogic* logic() const { return board()->getLogic(); }

    bool settled() const {
        const QvGameLogic* l = logic();
        if (!l || l->locked || l->deadCount != QvGameLogic::kDeadCountIdle) return false;
        for (int c = 0; c < l->columns; ++c)
            for (int r = 0; r < l->rows; ++r) {
                const QvBoardElement* e = l->elementAt(c, r);
                if (!e) continue;
                if (e->isDead()) return false;
                const auto* node = dynamic_cast<const eng::Node*>(e);
                if (node && node->getNumberOfRunningActions() > 0) return false;
            }
        return true;
    }
    // Frames until the board is still (at most 10 s).
    void settle() {
        for (int i = 0; i < 600 && !settled(); ++i) frames(1);
    }

    // A path of `length` cells of one shape, each a neighbour of the last;
    // empty when the board has none.
    std::vector<Cell> findPath(int length) const {
        const QvGameLogic* l = logic();
        std::vector<Cell> path;
        std::function<bool(int)> grow = [&](int shape) {
            if (static_cast<int>(path.size()) == length) return true;
            const auto [c, r] = path.back();
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr) {
                    const Cell next{c + dc, r + dr};
                    const QvBoardElement* e = l->elementAt(next.first, next.second);
                    if (!e || e->isDead() || e->getElementType() != shape) continue;
                    if (std::find(path.begin(), path.end(), next) != path.end()) continue;
                    path.push_back(next);
                    if (grow(shape)) return true;
                    path.pop_back();
                }
            return false;
        };
        for (int c = 0; c < l->columns; ++c)
            for (int r = 0; r < l->rows; ++r) {
                const QvBoardElement* e = l->elementAt(c, r);
                if (!e || e->isDead() || e->getElementType() < 0 || e->getBoostType() != BOOST_NONE)
                    continue;
                path = {{c, r}};
                if (grow(e->getElementType())) return path;
            }
        return {};
    }

    // A removed chain as the board hands it over: `plain` records the finger
    // took, then `boosted` records a boost added, each worth `group`; the
    // first `coins` records are money boosts. The records belong to the caller.
    static QvBaseGameLayer::RecordList makeRecords(int plain, int boosted = 0, int group = 0,
                                                   int coins = 0) {
        QvBaseGameLayer::RecordList records;
        for (int i = 0; i < plain + boosted; ++i) {
            auto* r = new ElementData();
            r->column = i;
            r->byPlayer = i < plain;
            r->byBoost = i >= plain;
            r->scoreGroup = i >= plain ? group : 0;
            r->boostType = i < coins ? BOOST_MONEY : BOOST_NONE;
            records.pushBack(r);
            r->release();
        }
        return records;
    }

    eng::Vec2 cellOnScreen(Cell cell) const {
        return board()->convertToWorldSpace({kE * (cell.first + 0.5f), kE * (cell.second + 0.5f)});
    }
    // Press, slide a frame per cell, lift: the way a finger draws a chain.
    void draw(const std::vector<Cell>& path) {
        auto& touches = eng::TouchDispatcher::getInstance();
        touches.beginTouch(0, cellOnScreen(path.front()));
        frames(1);
        for (std::size_t i = 1; i < path.size(); ++i) {
            touches.moveTouch(0, cellOnScreen(path[i]));
            frames(1);
        }
        touches.endTouch(0, cellOnScreen(path.back()));
        frames(1);
    }
    // A tap at the centre of a node.
    void tap(eng::Node* node) {
        ASSERT_TRUE(node);
        const eng::Size s = node->getContentSize();
        const eng::Vec2 at = node->convertToWorldSpace({s.width / 2, s.height / 2});
        auto& touches = eng::TouchDispatcher::getInstance();
        touches.beginTouch(1, at);
        frames(1);
        touches.endTouch(1, at);
        frames(1);
    }

    qvtest::TempDir data;
    eng::NullRenderer renderer{{720, 1280}};
    eng::RefPtr<eng::Scene> scene;
    eng::RefPtr<StageProbe> layer;
    QvBaseGameLayer* shown = nullptr;  // the screen entered last (a child of the scene)
    RecordingBackend* service = nullptr;
    std::vector<std::string> log;

private:
    eng::LogSink previousSink_;
};

}  // namespace modestest
