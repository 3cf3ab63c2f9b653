// The finger light: chain lights growing with the chain, cell glows, and the
// fade stepped frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../engine/FrameFixture.h"
#include "QvLight.h"

namespace {

constexpr int kElement = 90;

// A queue of plain nodes standing in for the field sprites.
class FakeSpritePool : public QvGlowSource {
public:
    explicit FakeSpritePool(int count) {
        for (int i = 0; i < count; ++i) free.emplace_back(eng::Node::create());
    }
    QvLightSprite* takeSprite() override {
        if (free.empty()) return nullptr;
        eng::RefPtr<QvLightSprite> s = free.back();
        free.pop_back();
        ++taken;
        return s.get();  // the test keeps every node alive through `all`
    }
    void giveBackSprite(QvLightSprite* sprite) override {
        EXPECT_EQ(sprite->getParent(), nullptr) << "a glow came back still attached";
        free.emplace(free.begin(), sprite);
    }
    std::vector<eng::RefPtr<QvLightSprite>> free;
    int taken = 0;
};

class QvLightTest : public qvtest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // Nodes handed out are kept alive by the pool's list at creation time.
        keep = pool.free;
        light = QvLight::create(&pool, kElement);
        scene->addChild(light);
    }
    void TearDown() override {
        scene->removeChild(light);
        FrameFixture::TearDown();
    }
    // The centre of a cell, as the board view passes it.
    static eng::Vec2 cell(int column, int row) {
        return {kElement / 2.0f + kElement * column, kElement / 2.0f + kElement * row};
    }
    std::size_t inPool() const { return pool.free.size(); }

    FakeSpritePool pool{200};
    std::vector<eng::RefPtr<QvLightSprite>> keep;
    QvLight* light = nullptr;
};

TEST_F(QvLightTest, ChainLightsGrowWithTheFourthRootOfTheChain) {
    const eng::Color3B red{254, 5, 53};
    for (int i = 1; i <= 81; ++i) light->setCurrentLight(cell(i % 8, i / 8), red, i);
    const auto& lights = light->getChainLights();
    ASSERT_EQ(lights.size(), 81u);
    struct {
        int n;
        float scale;
    } table[] = {{1, 5.0f}, {2, 5.0f * std::pow(2.0f, 0.25f)}, {16, 10.0f}, {81, 15.0f}};
    for (auto [n, scale] : table)
        EXPECT_NEAR(lights[n - 1]->getScale(), scale, 1e-4) << "light " << n;
    EXPECT_NEAR(lights[1]->getScale(), 5.946f, 1e-3);
    EXPECT_EQ(lights[0]->getOpacity(), 255);
    EXPECT_EQ(lights[0]->getColor(), red);
    EXPECT_EQ(lights[80]->getParent(), light);
    EXPECT_FALSE(light->isVisible()) << "the layer is only drawn by the grid overlay";

    // The newest light follows the finger; taking it back hands the finger to
    // the one before, and the light goes home detached.
    light->moveCurrentPoint({1, 2});
    EXPECT_EQ(lights[80]->getPosition(), eng::Vec2(1, 2));
    const std::size_t before = inPool();
    light->removeLastLight();
    EXPECT_EQ(inPool(), before + 1);
    EXPECT_EQ(light->getCurrentLight(), lights.back().get());
    light->moveCurrentPoint({3, 4});
    EXPECT_EQ(lights[79]->getPosition(), eng::Vec2(3, 4));
    // A light added after a take-back is sized by the chain as it is now.
    light->setCurrentLight(cell(0, 0), red, 81);
    EXPECT_NEAR(lights.back()->getScale(), 15.0f, 1e-4);
}

TEST_F(QvLightTest, RemovingEveryLightEmptiesTheTrail) {
    light->setCurrentLight(cell(0, 0), {1, 2, 3}, 1);
    light->setCurrentLight(cell(1, 0), {1, 2, 3}, 2);
    light->removeLastLight();
    light->removeLastLight();
    light->removeLastLight();  // nothing left: no harm
    EXPECT_EQ(light->getCurrentLight(), nullptr);
    EXPECT_EQ(light->getChildrenCount(), 0u);
    EXPECT_EQ(inPool(), 200u);
    light->moveCurrentPoint({5, 5});  // no light to move
}

TEST_F(QvLightTest, AnEmptyPoolShowsNothingAndBreaksNothing) {
    FakeSpritePool tiny(1);
    auto keepTiny = tiny.free;
    auto* l = QvLight::create(&tiny, kElement);
    scene->addChild(l);
    l->setCurrentLight(cell(0, 0), {1, 1, 1}, 1);
    l->setCurrentLight(cell(1, 0), {1, 1, 1}, 2);  // pool empty
    EXPECT_EQ(l->getCurrentLight(), nullptr);
    EXPECT_EQ(l->getChainLights().size(), 1u);
    l->moveCurrentPoint({9, 9});
    l->applyShineToElement(cell(3, 3), {1, 1, 1}, true);
    l->applyShineToElement(cell(3, 3), {1, 1, 1}, false);
    EXPECT_TRUE(l->getShines().empty());
    EXPECT_TRUE(l->getFadingLights().empty());
    l->removeShineFromElement(3, 3);
    l->removeLastLight();
    EXPECT_EQ(tiny.free.size(), 1u);
    scene->removeChild(l);
}

TEST_F(QvLightTest, AFingerGlowShowsOncePerCellAndGoesByItsCell) {
    const eng::Color3B blue{12, 141, 255};
    light->applyShineToElement(cell(1, 2), blue, true);
    light->applyShineToElement(cell(1, 2), blue, true);  // same cell again
    light->applyShineToElement(cell(2, 1), blue, true);
    ASSERT_EQ(light->getShines().size(), 2u);
    EXPECT_EQ(inPool(), 198u) << "the second glow for a cell goes straight back";
    const auto& first = light->getShines()[0];
    EXPECT_EQ(first->getOpacity(), 230);
    EXPECT_NEAR(first->getScale(), 7.5f, 1e-5);
    EXPECT_EQ(first->getPosition(), cell(1, 2));

    light->removeShineFromElement(2, 2);  // no glow there
    EXPECT_EQ(light->getShines().size(), 2u);
    light->removeShineFromElement(1, 2);
    ASSERT_EQ(light->getShines().size(), 1u);
    EXPECT_EQ(light->getShines()[0]->getPosition(), cell(2, 1));
    // The cell is free again for a new glow.
    light->applyShineToElement(cell(1, 2), blue, true);
    EXPECT_EQ(light->getShines().size(), 2u);
    EXPECT_FALSE(light->isFadeRunning());
}

TEST_F(QvLightTest, AGlowOnAnOddCellSizeFindsItsCell) {
    // Cells of 135: the board view puts a glow 67 pixels into its cell, as
    // the element's own centre.
    auto* l = QvLight::create(&pool, 135);
    scene->addChild(l);
    const eng::Vec2 centre{135 * 3 + 67, 135 * 2 + 67};
    l->applyShineToElement(centre, {1, 1, 1}, true);
    l->applyShineToElement(centre, {1, 1, 1}, true);
    EXPECT_EQ(l->getShines().size(), 1u);
    l->removeShineFromElement(3, 2);
    EXPECT_TRUE(l->getShines().empty()) << "the glow belongs to cell (3, 2)";
    scene->removeChild(l);
}

TEST_F(QvLightTest, FinishSlideWithoutAChainLeavesTheCellGlows) {
    light->applyShineToElement(cell(0, 0), {5, 5, 5}, true);
    light->finishSlide();
    frames(60);
    EXPECT_EQ(light->getShines().size(), 1u);
    EXPECT_EQ(light->getShines()[0]->getOpacity(), 230);
    EXPECT_FALSE(light->isFadeRunning());
}

TEST_F(QvLightTest, AFinishedChainFadesOutInThirteenFiringsOfTheTimer) {
    light->applyShineToElement(cell(4, 4), {5, 5, 5}, true);
    for (int i = 0; i < 3; ++i) light->setCurrentLight(cell(i, 0), {5, 5, 5}, i + 1);
    light->finishSlide();
    EXPECT_TRUE(light->getChainLights().empty());
    EXPECT_TRUE(light->getShines().empty());
    ASSERT_EQ(light->getFadingLights().size(), 4u);
    eng::RefPtr<QvLightSprite> chainLight = light->getFadingLights()[1];
    EXPECT_EQ(chainLight->getOpacity(), 255);

    // Record the frame of every change of opacity until the light is home.
    std::vector<int> firings;
    int last = 255;
    while (frame < 120 && chainLight->getParent()) {
        frames(1);
        if (chainLight->getOpacity() != last) {
            firings.push_back(frame);
            last = chainLight->getOpacity();
        }
    }
    if (!chainLight->getParent()) firings.push_back(frame);
    ASSERT_EQ(firings.size(), 13u) << "12 steps of 20 from 255 to 15, then home";
    EXPECT_EQ(last, 15);
    // First firing after 0.1 s, then one every 0.05 s: about 0.7 s in all.
    EXPECT_NEAR(firings.front(), 6, 1);
    for (std::size_t i = 1; i < firings.size(); ++i) EXPECT_NEAR(firings[i] - firings[i - 1], 3, 1);
    EXPECT_NEAR(firings.back(), 42, 2);
    EXPECT_TRUE(light->getFadingLights().empty());
    EXPECT_FALSE(light->isFadeRunning());
    EXPECT_EQ(inPool(), 200u);
}

TEST_F(QvLightTest, AFadingGlowAtThirtyIsAtTenAfterOneFiringAndHomeAtTheNext) {
    light->applyShineToElement(cell(2, 2), {5, 5, 5}, false);  // not the finger's: fades at once
    ASSERT_EQ(light->getFadingLights().size(), 1u);
    eng::RefPtr<QvLightSprite> glow = light->getFadingLights()[0];
    EXPECT_EQ(glow->getOpacity(), 250);
    EXPECT_TRUE(light->isFadeRunning());
    glow->setOpacity(30);
    while (glow->getOpacity() == 30 && frame < 30) frames(1);
    EXPECT_EQ(glow->getOpacity(), 10);
    EXPECT_EQ(glow->getParent(), light);
    while (glow->getParent() && frame < 60) frames(1);
    EXPECT_EQ(glow->getParent(), nullptr);
    EXPECT_FALSE(light->isFadeRunning());
    // The timer may be started again by the next such glow.
    light->applyShineToElement(cell(2, 2), {5, 5, 5}, false);
    EXPECT_TRUE(light->isFadeRunning());
}

TEST_F(QvLightTest, CleanOffTakesChainAndFadingLightsAtOnceButKeepsCellGlows) {
    light->setCurrentLight(cell(0, 0), {5, 5, 5}, 1);
    light->finishSlide();                                      // one fading light
    light->setCurrentLight(cell(1, 0), {5, 5, 5}, 1);          // one chain light
    light->applyShineToElement(cell(3, 0), {5, 5, 5}, true);   // one cell glow
    light->applyShineToElement(cell(4, 0), {5, 5, 5}, false);  // one more fading
    light->cleanOffTheLigth();
    EXPECT_TRUE(light->getChainLights().empty());
    EXPECT_TRUE(light->getFadingLights().empty());
    EXPECT_EQ(light->getCurrentLight(), nullptr);
    EXPECT_EQ(light->getShines().size(), 1u);
    EXPECT_FALSE(light->isFadeRunning());
    EXPECT_EQ(inPool(), 199u);
    // With the flag cleared, the next passing glow starts the fade again.
    light->applyShineToElement(cell(5, 0), {5, 5, 5}, false);
    EXPECT_TRUE(light->isFadeRunning());
}

}  // namespace
