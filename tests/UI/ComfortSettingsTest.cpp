// The comfort settings: how the settings store keeps them (a damaged value
// reads as off and costs nothing else), reduced motion on the play screen
// (its panels, the points that fly, the rays) stepped at 1/60 s a frame, and
// larger text on the play screen's labels, which still keep to their places.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../Modes/ModesFixture.h"
#include "QvComfort.h"
#include "QvGrid.h"
#include "QvLabelTTF.h"
#include "QvScoreWidget.h"
#include "QvStepGameLayer.h"
#include "TestSupport.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "services/UserDefault.h"

using namespace eng;

namespace {

// The settings file as the player's disk holds it, read afresh.
void reload() {
    UserDefault::purgeSharedUserDefault();
}

TEST(ComfortSettingsStore, BothAreOffUntilTurnedOnAndAreKeptAcrossRuns) {
    qvtest::TempDir dir;
    UserDefault::purgeSharedUserDefault();
    UserDefault::setFilePath(dir.file("settings.json"));
    EXPECT_FALSE(QvComfort::reducedMotion());
    EXPECT_FALSE(QvComfort::largeText());
    EXPECT_EQ(QvComfort::textScale(), 1.0f);

    QvComfort::setReducedMotion(true);
    reload();  // stored at once: no flush of the caller's is needed
    EXPECT_TRUE(QvComfort::reducedMotion());
    EXPECT_FALSE(QvComfort::largeText());
    QvComfort::setLargeText(true);
    QvComfort::setReducedMotion(false);
    reload();
    EXPECT_FALSE(QvComfort::reducedMotion());
    EXPECT_TRUE(QvComfort::largeText());
    EXPECT_EQ(QvComfort::textScale(), QvComfort::kLargeTextScale);
    UserDefault::purgeSharedUserDefault();
    UserDefault::setFilePath("");
}

// A value the game did not write reads as off; the other settings of the file
// are all still there, and turning a setting on keeps them.
TEST(ComfortSettingsStore, ADamagedValueReadsAsOffAndLosesNothingElse) {
    const char* damaged[] = {"\"yes\"", "2", "-1", "0.5", "\"\"", "NaN", "[true]", "{}", "null"};
    for (const char* value : damaged) {
        SCOPED_TRACE(value);
        qvtest::TempDir dir;
        qvtest::writeFile(dir.file("settings.json"),
                          std::string("{\"version\": 1, \"values\": {\"ReducedMotion\": ") + value +
                              ", \"LargeText\": " + value +
                              ", \"SoundVolume\": false, \"coins\": 12, \"IS_FIRST_START\": 0}}");
        UserDefault::purgeSharedUserDefault();
        UserDefault::setFilePath(dir.file("settings.json"));
        EXPECT_FALSE(QvComfort::reducedMotion());
        EXPECT_FALSE(QvComfort::largeText());
        auto check = [] {
            auto& store = UserDefault::getInstance();
            EXPECT_FALSE(store.getBoolForKey("SoundVolume", true));
            EXPECT_EQ(store.getIntegerForKey("coins", 0), 12);
            EXPECT_EQ(store.getIntegerForKey("IS_FIRST_START", 1), 0);
        };
        check();
        QvComfort::setLargeText(true);
        reload();
        EXPECT_TRUE(QvComfort::largeText());
        EXPECT_FALSE(QvComfort::reducedMotion());
        check();
    }
    UserDefault::purgeSharedUserDefault();
    UserDefault::setFilePath("");
}

class ComfortPlayScreenTest : public modestest::ModesFixture {
protected:
    // The stage screen with the settings as given, entered but not settled.
    void openWith(bool reducedMotion, bool largeText) {
        QvComfort::setReducedMotion(reducedMotion);
        QvComfort::setLargeText(largeText);
        layer = modestest::StageProbe::create();
        enter(layer.get(), false);
    }
    static float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
    // The node's box on the screen.
    static Rect box(Node* node) {
        const Rect local = node->getBoundingBox();
        const Node* parent = node->getParent();
        const Vec2 a = parent->convertToWorldSpace(local.origin);
        const Vec2 b = parent->convertToWorldSpace(
            {local.origin.x + local.size.width, local.origin.y + local.size.height});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
    // A label's text box on the screen (QvLabelTTF's layer has the size of
    // its front label but hangs it from its anchor).
    static Rect textBox(QvLabelTTF* label) {
        const Size s = label->getContentSize();
        const float k = label->getScale();
        const Vec2 anchor = label->getFrontLabel()->getAnchorPoint();
        const Vec2 at = label->getParent()->convertToWorldSpace(label->getPosition());
        return {at.x - anchor.x * s.width * k, at.y - anchor.y * s.height * k, s.width * k,
                s.height * k};
    }
    static bool inside(const Rect& r, float W, float H) {
        return r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + r.size.width <= W &&
               r.origin.y + r.size.height <= H;
    }
    static bool overlap(const Rect& a, const Rect& b) {
        return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
               a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
    }
    // The bar's backing in the middle of the top panel: its one picture hung
    // from its top edge.
    Node* backing() const {
        for (Node* child : shown->getTopPanel()->getChildren())
            if (dynamic_cast<Sprite*>(child) && child->getAnchorPoint() == Vec2(0.5f, 1))
                return child;
        return nullptr;
    }
    // Every HUD label of the top panel: the titles and the two score widgets' labels.
    std::vector<QvLabelTTF*> hudLabels() const {
        std::vector<QvLabelTTF*> labels;
        for (Node* child : shown->getTopPanel()->getChildren()) {
            if (auto* label = dynamic_cast<QvLabelTTF*>(child)) labels.push_back(label);
            if (auto* widget = dynamic_cast<QvScoreWidget*>(child))
                labels.push_back(widget->getLabel());
        }
        return labels;
    }
};

// The panels slide in with an elastic overshoot; with reduced motion they are
// in place from their first frame and never leave it.
TEST_F(ComfortPlayScreenTest, ReducedMotionPutsThePanelsInPlaceWithoutSliding) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        openWith(reduced, false);
        Node* panels[] = {shown->getTopPanel(), shown->getBottomPanel()};
        float travelled = 0;
        for (int f = 0; f < 30; ++f) {
            frames(1);
            for (Node* p : panels)
                travelled = std::max(travelled, distance(p->getPosition(), {0, 0}));
        }
        if (reduced)
            EXPECT_EQ(travelled, 0.0f);
        else
            EXPECT_GT(travelled, 10.0f);
        for (Node* p : panels) EXPECT_EQ(p->getPosition(), Vec2(0, 0));
        scene = nullptr;
        layer = nullptr;
        Director::getInstance().reset();
    }
}

// The rays behind the combo bars turn for show: with reduced motion they stand.
// The points of a chain fly to the score; with reduced motion they stay where
// they were made, at their size, for as long as they would have flown.
TEST_F(ComfortPlayScreenTest, ReducedMotionStopsTheRaysAndKeepsThePointsWhereTheyWereMade) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        openWith(reduced, false);
        settle();
        QvGrid* grid = shown->getGrid();
        ASSERT_TRUE(grid && grid->getRayFan(0));
        const float turn = grid->getRayFan(0)->getRotation();
        frames(60);
        EXPECT_EQ(grid->getRayFan(0)->getRotation() == turn, reduced);

        const auto path = findPath(3);
        ASSERT_EQ(path.size(), 3u);
        draw(path);
        QvLabelTTF* points = shown->getFlyingLabel();
        const Vec2 start = points->getPosition();
        float moved = 0, grown = 0;
        for (int f = 0; f < 90; ++f) {
            frames(1);
            moved = std::max(moved, distance(points->getPosition(), start));
            grown = std::max(grown, std::fabs(points->getScale() - 1.0f));
        }
        EXPECT_EQ(moved == 0 && grown == 0, reduced) << moved << " " << grown;
        // Either way the score counts up to the chain's points.
        EXPECT_EQ(shown->getScoreWidget()->getShown(), shown->getScore());
        scene = nullptr;
        layer = nullptr;
        Director::getInstance().reset();
    }
}

// Larger text draws every label of the top panel larger, each still on the
// screen, clear of the others and of the bar backing in the middle, even
// with a score of eight digits.
TEST_F(ComfortPlayScreenTest, LargerTextDrawsTheLabelsLargerAndTheyStillFit) {
    std::vector<float> heights[2];
    for (bool large : {false, true}) {
        SCOPED_TRACE(large ? "larger text" : "usual text");
        openWith(false, large);
        frames(30);
        shown->getScoreWidget()->showScore(12345678);
        const auto labels = hudLabels();
        ASSERT_EQ(labels.size(), 4u);  // "Total", "Level" and their two numbers
        const float W = 720, H = 1280;
        const Rect bar = box(backing());
        ASSERT_GT(bar.size.width, 100);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const Rect r = textBox(labels[i]);
            heights[large].push_back(r.size.height);
            EXPECT_TRUE(inside(r, W, H)) << labels[i]->getString();
            EXPECT_FALSE(overlap(r, bar)) << labels[i]->getString();
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(r, textBox(labels[j])))
                    << labels[i]->getString() << " / " << labels[j]->getString();
        }
        scene = nullptr;
        layer = nullptr;
        Director::getInstance().reset();
    }
    ASSERT_EQ(heights[0].size(), heights[1].size());
    // The long score may be drawn smaller to fit; the three others grow by the full factor.
    int grown = 0;
    for (std::size_t i = 0; i < heights[0].size(); ++i)
        if (heights[1][i] > heights[0][i] * 1.25f) ++grown;
    EXPECT_GE(grown, 3);
}

// The moves screen's record and its titles follow the setting too, and keep
// clear of each other.
TEST_F(ComfortPlayScreenTest, LargerTextOnTheMovesScreen) {
    float height[2] = {0, 0};
    for (bool large : {false, true}) {
        QvComfort::setLargeText(large);
        QvStepGameLayer* moves = QvStepGameLayer::create(MODE_WHITE_STEP);
        ASSERT_TRUE(moves);
        enter(moves, false);
        frames(30);
        const auto labels = hudLabels();
        ASSERT_EQ(labels.size(), 4u);  // the two titles, the record and the score
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_TRUE(inside(textBox(labels[i]), 720, 1280)) << labels[i]->getString();
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(textBox(labels[i]), textBox(labels[j])))
                    << labels[i]->getString() << " / " << labels[j]->getString();
        }
        height[large] = textBox(labels.front()).size.height;
        scene = nullptr;
        Director::getInstance().reset();
    }
    EXPECT_GT(height[1], height[0] * 1.25f);
}

}  // namespace
