// The grid overlay over stand-in parts: what reaches the canvas each frame and
// in which order, the combo bars through a charge, the finger glow, the danger
// blink, the level-end phrases, the tutorial captions and the reseed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../engine/FrameFixture.h"
#include "QvConstants.h"
#include "QvGrid.h"
#include "actions/PercentageTarget.h"
#include "base/Random.h"

namespace {

using eng::Node;
using eng::Vec2;

class FakeBar : public Node, public eng::PercentageTarget {
public:
    static FakeBar* create() {
        auto* bar = new FakeBar();
        bar->init();
        // The new bar starts with a reference nobody else holds; autorelease gives it up later, so
        // whoever wants to keep the bar must retain it, for instance by adding it as a child.
        bar->autorelease();
        bar->picture = Node::create();
        bar->addChild(bar->picture.get());
        return bar;
    }
    float getPercentage() const override { return percent; }
    // Values outside 0 to 100 are cut here, so a combo value that has dropped below zero can only
    // be seen through getCombo(), not through the bar.
    void setPercentage(float p) override { percent = std::clamp(p, 0.0f, 100.0f); }
    float percent = 0;
    eng::RefPtr<Node> picture;
};

// Plain nodes for every picture; the canvas writes down what it is handed.
class FakeGridBackend : public QvGridBackend {
public:
    struct Drawn {
        std::string name;
        bool visible;
        Vec2 position;
        float rotation;
    };

    // Hands out the most recently added glow. pop_back drops the list's own reference, so the raw
    // pointer stays valid only because the test holds another one, as the fixture does with its
    // glow member. An empty list gives null, which is how a test gets a grid without a finger
    // glow.
    QvLightSprite* takeSprite() override {
        if (glows.empty()) return nullptr;
        QvLightSprite* s = glows.back().get();
        glows.pop_back();
        return s;
    }
    void giveBackSprite(QvLightSprite* s) override { glows.emplace_back(s); }

    // Clearing here means the drawn list describes the latest canvas pass alone, however many
    // frames ran before it.
    void beginCanvas() override {
        drawn.clear();
        ++begins;
        open = true;
    }
    void drawIntoCanvas(Node* node) override {
        EXPECT_TRUE(open) << "drawn outside the canvas";
        // The node's state is copied at the moment of the draw. The grid hides and moves nodes
        // back afterwards, so reading them after the frame would show the resting state instead.
        // The count check keeps operator[] from adding an empty name for an unregistered node.
        drawn.push_back({names.count(node) ? names[node] : "?", node->isVisible(),
                         node->getPosition(), node->getRotation()});
    }
    void endCanvas() override {
        open = false;
        ++ends;
    }
    Node* createCanvasSprite() override { return named(Node::create(), "canvas"); }
    Node* rain() override { return rainNode.get(); }
    Node* createGridTile(int, eng::Size) override { return named(Node::create(), "tile"); }
    Node* createSprite(const std::string& frame) override {
        Node* n = named(Node::create(), frame);
        n->setContentSize({64, 64});
        return n;
    }
    Node* createLabel(const std::string& text, const std::string& font, float size) override {
        EXPECT_EQ(font, "exo.ttf");
        // The registered name keeps the text the label was created with; later changes through
        // setLabelText go to the texts map only. Tests therefore match the "label:" prefix when
        // the wording does not matter.
        Node* n = named(Node::create(), "label:" + text);
        labelSize = size;
        setLabelText(n, text);
        return n;
    }
    void setLabelText(Node* label, const std::string& text) override {
        texts[label] = text;
        // The width follows the number of characters, so a test can steer whether a text fits: at
        // the default 10 per character, 12 characters are 120 wide, and at 70 they are 840.
        label->setContentSize({static_cast<float>(text.size()) * charWidth, 40});
    }
    Node* createRays() override {
        // The counter goes up before it is used, so the fans are named rays1 and rays2 in the
        // order they are created.
        Node* fan = named(Node::create(), "rays" + std::to_string(++fans));
        for (int i = 0; i < 10; ++i) fan->addChild(Node::create());
        return fan;
    }
    Node* createComboBar(eng::Size size, bool reverse) override {
        // The size is stored before the name is built, so the first bar becomes bar1, and barSizes
        // and reversed have matching indexes.
        barSizes.push_back(size);
        reversed.push_back(reverse);
        return named(FakeBar::create(), "bar" + std::to_string(barSizes.size()));
    }
    Node* comboBarPicture(Node* bar) override { return static_cast<FakeBar*>(bar)->picture.get(); }
    Node* createTutorialArrow() override { return named(Node::create(), "arrow"); }
    // Package and sound are packed into one number, so sound 7 of package 0 is stored as 7 and
    // sound 7 of package 2 would be 207.
    void playSound(int package, int sound) override { sounds.push_back(package * 100 + sound); }
    bool isBonusStage() override { return bonus; }

    // Returns the node so that a create call can register and return it in one expression. The map
    // is keyed by address and holds no reference, so a name does not keep its node alive.
    Node* named(Node* n, const std::string& name) {
        names[n] = name;
        return n;
    }
    std::vector<std::string> drawnNames() const {
        std::vector<std::string> out;
        for (auto& d : drawn) out.push_back(d.name);
        return out;
    }

    std::vector<eng::RefPtr<QvLightSprite>> glows;
    eng::RefPtr<Node> rainNode;
    std::map<const Node*, std::string> names;
    std::map<const Node*, std::string> texts;
    std::vector<Drawn> drawn;
    std::vector<eng::Size> barSizes;
    std::vector<bool> reversed;
    std::vector<int> sounds;
    int begins = 0, ends = 0, fans = 0;
    bool open = false, bonus = false;
    float charWidth = 10, labelSize = 0;
};

// The middle of the band is 240 + 400 = 640, which is also the middle of the 1280-pixel screen.
constexpr int kTop = 1040, kBottom = 240;  // an 800-pixel band on 720 x 1280

class QvGridTest : public qvtest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        auto p = std::make_unique<FakeGridBackend>();
        // The raw pointer has to be taken before the move below, because the grid then owns the
        // backend. It is valid only as long as the grid lives.
        parts = p.get();
        glow = Node::create();
        // The glow goes into the pool before the grid is created; a grid made with an empty pool
        // has no finger glow.
        parts->glows.emplace_back(glow);
        parts->rainNode = Node::create();
        parts->named(glow.get(), "finger");
        parts->named(parts->rainNode.get(), "rain");
        grid = QvGrid::create(std::move(p));
        ASSERT_TRUE(grid);
        scene->addChild(grid);
        // The board side: a holder with the light in it, as the board view has.
        holder = Node::create();
        light = Node::create();
        parts->named(light.get(), "light");
        light->setVisible(false);
        holder->addChild(light.get());
        scene->addChild(holder.get());
        // The board view redraws the canvas every frame.
        grid->schedule([this](float dt) { grid->generateTexture(dt, light.get()); }, "test.redraw");
    }
    void TearDown() override {
        // The nodes leave the scene while the fixture's members still exist, since the scheduled
        // redraw captures this and reads both grid and light.
        scene->removeAllChildren();
        FrameFixture::TearDown();
    }
    // Bars exist only once setCorners has placed the band, so call this after it.
    FakeBar* bar(int i) const { return static_cast<FakeBar*>(grid->getComboBar(i)); }
    // Seven chains of ten are enough to set off the charge, whether or not bars exist yet.
    void charge() {
        for (int i = 0; i < 7; ++i) grid->addCombo(COLOR_BLUE, 10);
    }

    FakeGridBackend* parts = nullptr;
    QvGrid* grid = nullptr;
    eng::RefPtr<Node> glow, holder, light;
};

TEST_F(QvGridTest, EveryFrameDrawsTheLayersInOrderEachShownOnlyForItsDraw) {
    grid->setCorners(kTop, kBottom);
    // Steps count from zero, so step 5 brings the step-6 caption and its three arrows into the
    // drawing.
    grid->showTutorialStep(5, 630);
    holder->setPosition(10, 20);
    holder->setRotation(30);
    holder->setScale(0.8f);
    EXPECT_EQ(parts->begins, 1) << "the shared canvas is cleared when the overlay is made";
    EXPECT_EQ(parts->ends, 1);
    // The counters are reset so that the checks below see the passes of a single frame, without
    // the clearing done at creation.
    parts->begins = parts->ends = 0;
    frames(1);
    auto names = parts->drawnNames();
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(names[0], "light");
    EXPECT_EQ(names[1], "finger");
    EXPECT_EQ(names[2], "danger");
    EXPECT_EQ(names[3], "part");                 // the timer glow
    EXPECT_EQ(names[4].rfind("label:", 0), 0u);  // the step-6 caption
    // Element 10 is compared with itself here because the level-end text comes from a shuffled
    // list; its prefix is checked separately below.
    EXPECT_EQ((std::vector<std::string>(names.begin() + 5, names.end())),
              (std::vector<std::string>{"arrow", "arrow", "arrow", "bar1", "bar2", names[10],
                                        "rain", "tile"}));
    EXPECT_EQ(names[10].rfind("label:", 0), 0u);  // the level-end label
    // This reads the copies made during the draw. The same nodes are checked further down to be
    // hidden once the frame is over.
    for (auto& d : parts->drawn) EXPECT_TRUE(d.visible) << d.name;
    EXPECT_EQ(parts->begins, 1);
    EXPECT_EQ(parts->ends, 1);

    // The light went in where the holder puts the board on screen, turned with
    // it, and is back at rest and hidden.
    EXPECT_EQ(parts->drawn[0].position, Vec2(360 + 10, 640 + 20));
    EXPECT_EQ(parts->drawn[0].rotation, 30);
    EXPECT_EQ(light->getPosition(), Vec2(0, 0));
    EXPECT_EQ(light->getRotation(), 0);
    EXPECT_FALSE(light->isVisible());
    for (Node* n : {grid->getDangerSign(), grid->getLevelEndLabel(), grid->getComboBar(0),
                    grid->getComboBar(1), grid->getRayFan(0), grid->getStepSixCaption()})
        EXPECT_FALSE(n->isVisible()) << "never drawn on the screen itself";
    // The rain turns half a degree per canvas pass, so the second frame below brings it to 1.
    EXPECT_FLOAT_EQ(parts->rainNode->getRotation(), 0.5f);

    // A charged super bar adds both ray fans after the finger glow.
    charge();
    frames(1);
    names = parts->drawnNames();
    // The 13 layers from before plus the two fans, which push the danger sign and everything after
    // it back by two places.
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names[2], "rays1");
    EXPECT_EQ(names[3], "rays2");
    EXPECT_FLOAT_EQ(parts->rainNode->getRotation(), 1.0f);

    // Without a light layer the rest is drawn all the same.
    grid->generateTexture(qvtest::kFrame, nullptr);
    EXPECT_EQ(parts->drawnNames().front(), "finger");
}

TEST_F(QvGridTest, SetCornersPlacesTheBandOnce) {
    grid->setCorners(kTop, kBottom);
    EXPECT_EQ(grid->getBandBottom(), kBottom);
    EXPECT_EQ(grid->getBandHeight(), 800);
    // The scene's origin is the middle of the screen. Moving the overlay by half of 720 x 1280
    // lets its children use coordinates counted from the lower left corner.
    EXPECT_EQ(grid->getPosition(), Vec2(-360, -640));
    EXPECT_EQ(grid->getTimerGlows()[0]->getPosition(), Vec2(360, kTop));
    EXPECT_EQ(grid->getLevelEndLabel()->getPosition(), Vec2(360, 640));
    EXPECT_EQ(grid->getDangerSign()->getPosition(), Vec2(360, 640));
    EXPECT_EQ(grid->getDangerSign()->getColor(), palette[3].rgb);
    EXPECT_EQ(grid->getRayFan(0)->getPosition(), Vec2(360, 0));
    EXPECT_EQ(grid->getRayFan(1)->getPosition(), Vec2(360, 1280));
    EXPECT_EQ(grid->getRayFan(0)->getChildren().at(3)->getOpacity(), 70);
    ASSERT_EQ(parts->barSizes.size(), 2u);
    EXPECT_EQ(parts->barSizes[0], eng::Size(720, 800));
    EXPECT_EQ(parts->reversed, (std::vector<bool>{false, true}));
    EXPECT_EQ(bar(1)->getPosition(), Vec2(0, kBottom));

    // A second call must not move the band or build another pair of bars; the bar count below
    // shows that none was added.
    grid->setCorners(900, 100);  // ignored
    EXPECT_EQ(grid->getBandBottom(), kBottom);
    EXPECT_EQ(parts->barSizes.size(), 2u);

    // The fans turn a full circle in 10 s, in opposite directions.
    frames(150);
    // 150 frames are 2.5 s, a quarter of the 10 s turn, hence 90 degrees one way and 90 the other.
    EXPECT_NEAR(grid->getRayFan(0)->getRotation(), 90, 1);
    EXPECT_NEAR(grid->getRayFan(1)->getRotation(), -90, 1);
}

TEST_F(QvGridTest, ChainsFeedTheBarsAndAChargeRunsItsCourse) {
    grid->setCorners(kTop, kBottom);
    grid->addCombo(COLOR_GREEN, 3);
    EXPECT_NEAR(bar(0)->percent, 3.333f, 1e-3);
    EXPECT_NEAR(bar(1)->percent, 3.333f, 1e-3);
    EXPECT_EQ(bar(0)->getColor(), accentColor[COLOR_GREEN]);
    grid->addCombo(7, 3);  // the untinted variant has no accent: colour kept
    EXPECT_EQ(bar(1)->getColor(), accentColor[COLOR_GREEN]);
    // The two chains add up to 6.667, which gives a coefficient of 1 + 6.667 / 50, about 1.133.
    EXPECT_NEAR(grid->getComboCoefStatus(), 1 + 6.667f / 50, 1e-3);

    // Each frame drains the bar; 0.025 a frame on this 720-pixel screen.
    frames(4);
    EXPECT_NEAR(bar(0)->percent, 6.667f - 0.1f, 1e-3);

    charge();
    EXPECT_EQ(parts->sounds, std::vector<int>{7}) << "sound 7 of package 0, once";
    // While a charge lasts the status is -1 instead of a coefficient; the loop below uses that to
    // find the frame where it ends.
    EXPECT_EQ(grid->getComboCoefStatus(), -1);
    EXPECT_EQ(bar(0)->percent, 50);
    EXPECT_EQ(bar(0)->getNumberOfRunningActions(), 1u) << "flashing through the accents";
    frames(60);
    EXPECT_EQ(bar(0)->percent, 50) << "no drain while charged";

    // 5 s after the charge the bars run down in 0.4 s; the first frame that
    // shows them empty ends the charge.
    int ended = -1;
    // The frame limit keeps the test from hanging if the charge never ends.
    while (frame < 400 && grid->getComboCoefStatus() == -1) {
        frames(1);
        if (ended < 0 && grid->getCombo().isSuperEnding()) ended = frame;
    }
    // Four frames had passed before the charge and 5 s are 300 more, so the run-down starts near
    // frame 304. Its 0.4 s add 24 frames.
    EXPECT_NEAR(ended, 4 + 300, 2);
    EXPECT_NEAR(frame, ended + 24, 2);
    EXPECT_EQ(bar(0)->percent, 0);
    EXPECT_EQ(grid->getComboCoefStatus(), 1);
    frames(240);
    EXPECT_EQ(bar(0)->picture->getOpacity(), 120) << "the frame picture dims in 4 s";
}

TEST_F(QvGridTest, AShortChainAtTwoShowsNothingThenClampsAtTheNextFrame) {
    grid->setCorners(kTop, kBottom);
    grid->addCombo(COLOR_RED, 3);
    frames(53);  // 3.33 - 53 x 0.025 = 2.0
    grid->removeCombo();
    // The stored value goes below zero at once, but the bar shows 0 and the next frame lifts the
    // value to 0, so the negative number lasts until that frame.
    EXPECT_NEAR(grid->getCombo().getComboValue(), -3.56f, 0.02f);
    EXPECT_EQ(bar(0)->percent, 0);
    frames(1);
    EXPECT_EQ(grid->getCombo().getComboValue(), 0);
    EXPECT_EQ(grid->getComboCoefStatus(), 1);
}

TEST_F(QvGridTest, WithoutBarsAChargeStillEndsAfterFiveSeconds) {
    // No band yet, so no bars to watch run down: the charge must not stay on
    // (every tap would remove a whole group for the rest of the game).
    charge();
    ASSERT_EQ(grid->getComboCoefStatus(), -1);
    // Five seconds are 300 frames; two more leave room for rounding in the summed frame times.
    frames(302);
    EXPECT_EQ(grid->getComboCoefStatus(), 1);
}

TEST_F(QvGridTest, TheBonusStageCountsChainsTwice) {
    // The flag is set after the grid was created, so the grid has to ask for it when the chain
    // comes in. Three cells then give 6.667 instead of 3.333.
    parts->bonus = true;
    grid->addCombo(COLOR_RED, 3);  // no bars yet: the value still counts
    EXPECT_NEAR(grid->getCombo().getComboValue(), 6.667f, 1e-3);
}

TEST_F(QvGridTest, TheFingerGlowFollowsAndFadesAfterTheSlide) {
    grid->setFingerPosition({100, 200}, {1, 2, 3});
    EXPECT_EQ(glow->getOpacity(), 200);
    EXPECT_EQ(glow->getPosition(), Vec2(100, 200));
    EXPECT_EQ(glow->getColor(), eng::Color3B(1, 2, 3));
    EXPECT_EQ(glow->getScale(), 5.0f);
    grid->finishSlide();
    std::vector<int> seen;
    while (grid->isGlowFadeRunning() && frame < 120) {
        frames(1);
        // Storing an opacity only when it changes turns several frames at one value into one
        // entry, leaving the bare steps of the fade.
        if (seen.empty() || seen.back() != glow->getOpacity()) seen.push_back(glow->getOpacity());
    }
    EXPECT_EQ(seen, (std::vector<int>{200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 0}));
    // The first step comes after 0.1 s, or 6 frames, and the nine others 3 frames apart: 6 + 27 =
    // 33 frames for ten steps of 20 from 200 to 0.
    EXPECT_NEAR(frame, 6 + 9 * 3, 2);

    grid->setFingerPosition({1, 1}, {1, 2, 3});
    grid->finishSlide();
    // Nine frames stop in the middle of the fade, so cleanGrid has to cut off a running timer and
    // not merely a finished one.
    frames(9);
    grid->cleanGrid(nullptr);
    EXPECT_EQ(glow->getOpacity(), 0);
    EXPECT_FALSE(grid->isGlowFadeRunning());
}

TEST_F(QvGridTest, WithoutAFieldSpriteThereIsNoFingerGlow) {
    auto p = std::make_unique<FakeGridBackend>();
    auto* g = QvGrid::create(std::move(p));
    scene->addChild(g);
    EXPECT_EQ(g->getFingerGlow(), nullptr);
    // The calls from here on have no glow to work on and no result to check; the test passes if
    // they run through without touching a null sprite.
    g->setFingerPosition({1, 1}, {1, 1, 1});
    g->finishSlide();
    g->cleanGrid(nullptr);
    g->generateTexture(qvtest::kFrame, nullptr);
    frames(10);
}

TEST_F(QvGridTest, TheTimerGlowAndTheDangerBlink) {
    grid->setCorners(kTop, kBottom);
    Node* timer = grid->getTimerGlows()[0].get();
    grid->setTimerPercent(0.9f);
    EXPECT_NEAR(timer->getScale(), 45, 1e-3);
    EXPECT_EQ(timer->getColor(), accentColor[2]);
    grid->setTimerPercent(0.5f);
    EXPECT_EQ(timer->getScale(), 0);

    Node* danger = grid->getDangerSign();
    grid->showHardcore(true);
    EXPECT_EQ(danger->getColor(), eng::Color3B(255, 255, 255));
    int peaks = 0;
    bool rising = true;
    int last = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        const int now = danger->getOpacity();
        // A peak is counted when the opacity falls after rising, and the value just before the
        // fall must be at least 190. Equal values count as rising, so a flat top does not end a
        // blink early.
        if (rising && now < last) {
            ++peaks;
            EXPECT_GE(last, 190);
        }
        rising = now >= last;
        last = now;
    }
    EXPECT_EQ(peaks, 4);
    EXPECT_EQ(danger->getOpacity(), 0);
    // Switching hardcore off brings back the colour that setCorners gave the sign.
    grid->showHardcore(false);
    EXPECT_EQ(danger->getColor(), palette[3].rgb);
}

TEST_F(QvGridTest, LevelEndPhrasesFitTheScreenAndReshuffleAfterAllThirtyFive) {
    grid->setCorners(kTop, kBottom);
    parts->charWidth = 70;  // phrases of more than 10 letters are wider than the screen
    // This is a copy, needed because the grid reorders its own list after the last phrase.
    const auto first = grid->getHappyPhrases();
    ASSERT_EQ(first.size(), 35u);
    EXPECT_NE(first[0].rfind("HAPPY_", 0), 0u) << "texts come from the language file";
    Node* label = grid->getLevelEndLabel();
    int shrunk = 0;
    for (int i = 0; i < 35; ++i) {
        grid->showLevelEndLabel();
        EXPECT_EQ(parts->texts[label], first[static_cast<std::size_t>(i)]);
        const float width = label->getContentSize().width;
        // Ten letters are exactly 700 wide and keep scale 1; eleven are 770 and shrink to 700 /
        // 770, about 0.91.
        if (width > 700) {
            EXPECT_NEAR(label->getScale() * width, 700, 1e-2);
            ++shrunk;
        } else {
            EXPECT_EQ(label->getScale(), 1);
        }
    }
    // Both branches of the loop must have been taken, or the fitting would be only half tested.
    EXPECT_GT(shrunk, 0);
    EXPECT_LT(shrunk, 35);
    EXPECT_EQ(grid->getHappyIndex(), 0);
    auto again = grid->getHappyPhrases();
    EXPECT_NE(again, first) << "a new order for the next round";
    auto a = first, b = again;
    // Sorting both copies removes the order, so equality shows that the reshuffle neither lost nor
    // doubled a phrase.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);

    // One glow under the label, sized to it; both fade in, wait and go.
    ASSERT_EQ(label->getChildrenCount(), 1u);
    Node* glowUnder = label->getChildren().at(0);
    const eng::Size size = label->getContentSize();
    // The 64 is the picture size that createSprite sets. A label of 700 x 40 would give the glow
    // scales of 26.25 and 2.
    EXPECT_NEAR(glowUnder->getScaleX(), 2.4f * size.width / 64, 1e-4);
    EXPECT_NEAR(glowUnder->getScaleY(), 3.2f * size.height / 64, 1e-4);
    EXPECT_EQ(glowUnder->getPosition(), Vec2(size.width * 0.5f, size.height / 2.5f));
    frames(61);
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(glowUnder->getOpacity(), 150);
    frames(18 + 62);
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_EQ(glowUnder->getOpacity(), 0);
}

TEST_F(QvGridTest, TutorialCaptionsSitBetweenTheBoardAndTheBandTop) {
    grid->setCorners(kTop, kBottom);
    const float fieldHeight = 630;  // band 800: the board leaves 170 above and below
    grid->showTutorialStep(0, fieldHeight);
    // The reference keeps the caption alive after the grid drops it, so its missing parent can
    // still be checked below.
    eng::RefPtr<Node> caption = grid->getTutorialCaption();
    ASSERT_TRUE(caption);
    EXPECT_EQ(parts->names[caption.get()], "label:Slide over\nthree alike");
    EXPECT_EQ(parts->labelSize, 90);
    EXPECT_EQ(caption->getColor(), eng::Color3B(167, 226, 7));
    // The board's top edge is at 640 + 315 = 955 and the band ends at 1040. A quarter of 170 is
    // 42.5, which puts the caption at 997.5, halfway between them.
    EXPECT_EQ(caption->getPosition(), Vec2(360, 240 + 400 + 315 + 170 * 0.25f));
    frames(61);
    EXPECT_NEAR(caption->getOpacity(), 180, 3);
    frames(60);
    EXPECT_NEAR(caption->getOpacity(), 100, 3);

    // The next step replaces the caption.
    grid->showTutorialStep(1, fieldHeight);
    EXPECT_EQ(caption->getParent(), nullptr);
    caption = grid->getTutorialCaption();

    // The end of the tutorial boards: the step-6 caption with three arrows.
    grid->showTutorialStep(-1, 0);
    EXPECT_EQ(caption->getParent(), nullptr);
    EXPECT_EQ(grid->getTutorialCaption(), nullptr);
    eng::RefPtr<Node> six = grid->getStepSixCaption();
    ASSERT_TRUE(six);
    EXPECT_EQ(parts->names[six.get()].rfind("label:Fill the bar", 0), 0u);
    // A third of the band above its middle: 640 + 266.67 = 906.67. The board height passed with -1
    // plays no part in this position.
    EXPECT_FLOAT_EQ(six->getPositionY(), 240 + 400 + 800.0f / 3);
    const auto arrows = grid->getTutorialArrows();
    ASSERT_EQ(arrows.size(), 3u);
    const float w = six->getContentSize().width, foot = six->getPositionY() + 20;
    struct {
        float x, turn;
    } want[] = {{360, 0}, {360 + w / 6, -45}, {360 - w / 6, 45}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(arrows[i]->getPosition(), Vec2(want[i].x, foot));
        EXPECT_EQ(arrows[i]->getRotation(), want[i].turn);
        EXPECT_EQ(arrows[i]->getAnchorPoint(), Vec2(0.5f, 0.3f));
    }
    // Three pulses of 2 s, then a fade of 1 s.
    frames(6 * 60 + 61);
    for (auto& arrow : arrows) EXPECT_EQ(arrow->getOpacity(), 0);
    EXPECT_EQ(six->getOpacity(), 0);

    // On a later level: the step-6 caption and its arrows go.
    grid->showTutorialStep(-1, 0);
    EXPECT_EQ(grid->getStepSixCaption(), nullptr);
    EXPECT_TRUE(grid->getTutorialArrows().empty());
    EXPECT_EQ(six->getParent(), nullptr);
}

TEST_F(QvGridTest, TheOverlayReseedsThePlatformGeneratorFromItsOwnState) {
    // Called directly and without frames(), because the scheduled redraw would step the state as
    // well. From a state of 0, one step leaves just the added constant, 1013904223.
    grid->generateTexture(qvtest::kFrame, nullptr);
    std::uint32_t state = 1013904223u;
    EXPECT_EQ(grid->getSeedState(), state);
    // One number is drawn from the generator as the overlay left it. Seeding it again by hand with
    // the expected value must give the same first number.
    const long drawn = eng::random48();
    eng::seedRandom48(static_cast<long>((state & 0x7FFFFFu) | 0x3F800000u));
    EXPECT_EQ(drawn, eng::random48());
    grid->generateTexture(qvtest::kFrame, nullptr);
    // The multiplication is done in unsigned 32-bit arithmetic, so it wraps around modulo 2^32 by
    // definition.
    EXPECT_EQ(grid->getSeedState(), state * 1664525u + 1013904223u);
}

TEST_F(QvGridTest, LeavingSendsTheFansAwayAndFadesTheBars) {
    grid->setCorners(kTop, kBottom);
    grid->hideComboBar();
    frames(19);
    // The fans started at y = 0 and y = 1280, so each has moved 500 pixels outwards, past its own
    // edge of the screen.
    EXPECT_NEAR(grid->getRayFan(0)->getPositionY(), -500, 1e-3);
    EXPECT_NEAR(grid->getRayFan(1)->getPositionY(), 1280 + 500, 1e-3);
    EXPECT_EQ(grid->getRayFan(1)->getChildren().at(0)->getOpacity(), 0);
    EXPECT_EQ(bar(0)->getOpacity(), 0);
    EXPECT_EQ(bar(1)->getOpacity(), 0);
}

}  // namespace
