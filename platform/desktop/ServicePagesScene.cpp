/*
 * Shows one of two overlay pages, achievements or best scores, over a plain backdrop with a button
 * to open it again. The start function loads the sheets, makes the layer, runs the scene and only
 * then opens the page as a child of that layer. After that QvOverlayPage::openPage() is the shared
 * state: the button opens a page only when it reports none, and the per-frame update hides the
 * button while it reports one.
 */
#include "ServicePagesScene.h"

#include "DesktopSheets.h"
#include "QvButtonWithFrame.h"
#include "QvPlatformeManager.h"
#include "QvServicePages.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

using namespace eng;

namespace {

class ServicePagesLayer : public Layer {
public:
    static ServicePagesLayer* create(bool achievements) {
        auto* layer = new ServicePagesLayer(achievements);
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    // Does nothing while a page is open, so a second request can't stack two pages.
    void openPage() {
        if (QvOverlayPage::openPage()) return;
        // The cast gives both branches of the conditional one common type; without it the two
        // unrelated page pointers would not compile.
        QvOverlayPage* page = achievements_
                                  ? static_cast<QvOverlayPage*>(QvAchievementsPage::create())
                                  : QvBestScoresPage::create();
        // Order 10 puts the page above the button at 0 and the backdrop at -10.
        if (page) addChild(page, 10);
    }
    // The page closes by itself and tells this layer nothing, so its state is polled; the button
    // comes back on the first update after the closing.
    void update(float) override {
        if (open_) open_->setVisible(!QvOverlayPage::openPage());
    }

private:
    explicit ServicePagesLayer(bool achievements) : achievements_(achievements) {}
    bool init() override {
        if (!Layer::init()) return false;
        const Size win = Director::getInstance().getWinSize();
        const float e = static_cast<float>(QvPlatformeManager::manager()->getElementSize());
        addChild(LayerColor::create({24, 30, 44, 255}), -10);
        open_ = QvButtonWithFrame::create(achievements_ ? "Achievements" : "Best scores",
                                          LABEL_COLOR_BLUE, 0.5f * e);
        if (open_) {
            open_->setPosition(win.width / 2, win.height / 2);
            open_->addTargetWithActionForControlEvents(
                this, cccontrol_selector(&ServicePagesLayer::onOpen), ControlEvent::TouchUpInside);
            addChild(open_);
        }
        scheduleUpdate();
        return true;
    }
    void onOpen(Ref*, unsigned) { openPage(); }

    bool achievements_;
    QvButtonWithFrame* open_ = nullptr;  // a child
};

}  // namespace

bool startServicePagesScene(const DesktopOptions&, const std::string& which) {
    // Any name other than "achievements" selects the scores, here and in the tests below.
    const char* name = which == "achievements" ? "achievements" : "scores";
    if (!loadSheetsForWindow()) {
        log("%s scene: the sprite sheets are missing", name);
        return false;
    }
    auto* layer = ServicePagesLayer::create(which == "achievements");
    if (!layer) {
        log("%s scene: the page could not be made", name);
        return false;
    }
    auto* scene = Scene::create();
    scene->addChild(layer);
    Director::getInstance().runWithScene(scene);
    layer->openPage();

    const Size win = Director::getInstance().getWinSize();
    if (which == "achievements") {
        int unlocked = 0;
        const auto rows = qvAchievementRows();
        for (const auto& row : rows) unlocked += row.unlocked ? 1 : 0;
        log("achievements scene: %zu achievements, %d unlocked, at %.0f x %.0f; a tap closes "
            "the page, the button under it opens it again",
            rows.size(), unlocked, win.width, win.height);
    } else {
        int stages = 0;
        // A score of "-" marks a stage without a record and is left out of the count.
        for (const auto& row : qvBestScores().stages) stages += row.score != "-" ? 1 : 0;
        log("scores scene: %d stages with a record, at %.0f x %.0f; a tap closes the page, the "
            "button under it opens it again",
            stages, win.width, win.height);
    }
    return true;
}
