// A screenshot asked for on the command line is written from the last frame
// drawn, however the run ends (the frame count, or the game ending first), or
// the run ends with an error that says why.
#include <gtest/gtest.h>

#include <filesystem>

#include "DesktopLoop.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

using namespace eng;

namespace {

// Ends the game on its `endAt`-th frame, the way the sandbox's autoplay does
// when its moves are played.
class EndingLayer : public LayerColor {
public:
    static EndingLayer* create(int endAt) {
        auto* layer = new EndingLayer();
        layer->endAt_ = endAt;
        layer->initWithColor({40, 160, 90, 255});
        layer->autorelease();
        layer->scheduleUpdate();
        return layer;
    }
    void update(float) override {
        if (++frames_ == endAt_) Director::getInstance().end();
    }

private:
    int endAt_ = 0, frames_ = 0;
};

struct Case {
    const char* what;
    long frames;    // --frames, -1 for none
    int endAt;      // the frame the game ends on, 0 for never
    bool writable;  // the screenshot's folder exists
    int exitCode;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class DesktopScreenshot : public ::testing::TestWithParam<Case> {};

TEST_P(DesktopScreenshot, IsWrittenWhateverEndsTheRunOrTheRunFails) {
    const Case& c = GetParam();
    qvtest::TempDir dir;
    DesktopOptions o;
    o.headless = true;
    o.width = 64;
    o.height = 96;
    o.frames = c.frames;
    o.screenshot = c.writable ? dir.file("shot.png") : dir.file("gone/shot.png");
    LogCapture log;
    int rc = -1;
    {
        auto& director = Director::getInstance();
        director.reset();
        DesktopLoop loop(o);
        QV_SKIP_WITHOUT_GL(loop.open());
        auto* scene = Scene::create();
        scene->addChild(EndingLayer::create(c.endAt));
        director.runWithScene(scene);
        rc = loop.run();
        director.reset();
    }
    EXPECT_EQ(rc, c.exitCode);
    EXPECT_EQ(std::filesystem::exists(o.screenshot), c.writable);
    if (c.writable) {
        EXPECT_TRUE(log.contains("screenshot of frame")) << "the saved line";
    } else {
        EXPECT_TRUE(log.contains("screenshot " + o.screenshot + " could not be written"));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, DesktopScreenshot,
                         ::testing::Values(Case{"FrameCountReached", 6, 0, true, 0},
                                           Case{"GameEndsBeforeTheFrameCount", 2400, 5, true, 0},
                                           Case{"GameEndsWithoutAFrameCount", -1, 5, true, 0},
                                           Case{"UnwritableAtTheFrameCount", 6, 0, false, 1},
                                           Case{"UnwritableWhenTheGameEnds", -1, 5, false, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
