/*
 * Draws the darkness and its two holes into an off-screen canvas and shows that texture through
 * one sprite, the overlay. The rects have to be set before onEnter(), which draws step 1, makes
 * its texts and arrows, starts the fade-in and registers for touches. The first tap runs
 * showStepTow(), which redraws the same canvas, so the overlay shows the new holes without being
 * replaced. The next tap announces the end and removes the layer. step_ decides which of the two a
 * tap does.
 */
#include "QvTutorialLayer.h"

#include <cmath>

#include "LocalizedString.h"
#include "QvPlatformeManager.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "services/NotificationCenter.h"

namespace {

constexpr eng::Color3B kTextColor{140, 140, 140};
constexpr int kTouchPriority = 1;
constexpr float kBlendTick = 0.02f;
constexpr unsigned kBlendRepeats = 17;
constexpr int kBlendStep = 35;

float elementSize() {
    return static_cast<float>(QvPlatformeManager::manager()->getElementSize());
}

}  // namespace

QvTutorialLayer* QvTutorialLayer::create() {
    auto* layer = new QvTutorialLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

eng::LabelTTF* QvTutorialLayer::getText(int index) const {
    // The index counts from 1: 1 gives texts_[0], while 0 or 5 gives null. Texts 3 and 4 are null
    // until showStepTow() has made them.
    return index >= 1 && index <= 4 ? texts_[index - 1].get() : nullptr;
}

eng::Sprite* QvTutorialLayer::getArrow(int index) const {
    return index >= 1 && index <= 3 ? arrows_[index - 1].get() : nullptr;
}

void QvTutorialLayer::drowLigthHoll(const eng::Rect& r) {
    // Drawn with (zero, one minus source alpha): where the spot is opaque the
    // darkness is wiped out, softly towards its rim.
    eng::Sprite* spot = QvPlatformeManager::manager()->getSprite("part", 0);
    if (!spot) {
        eng::log("QvTutorialLayer: no \"part\" picture; the hole is left out");
        return;
    }
    const eng::Size picture = spot->getContentSize();
    // The scale is worked out per axis: a rect 100 wide with a picture 60 wide gives 3 * 100 / 60
    // = 5, a spot 300 wide. A picture without a size is left unscaled, which avoids dividing by
    // zero.
    if (picture.width > 0 && picture.height > 0)
        spot->setScale(3 * r.size.width / picture.width, 2.5f * r.size.height / picture.height);
    spot->setBlendFunc({eng::BlendFactor::Zero, eng::BlendFactor::OneMinusSrcAlpha});
    // The rect's origin serves as the middle of the hole, not as its corner; the texts and arrows
    // are placed from the same point.
    spot->setPosition(r.getMinX(), r.getMinY());
    holes_.push_back({r.origin, {3 * r.size.width, 2.5f * r.size.height}});
    canvas_->drawNode(spot);
}

// The order matters: the clear removes the previous step's picture, the darkness fills the canvas,
// and the spots can then wipe parts of it out. holes_ is emptied first so that it describes this
// drawing alone.
void QvTutorialLayer::drawCanvas(const eng::Rect& a, const eng::Rect& b) {
    holes_.clear();
    canvas_->beginWithClear(0, 0, 0, 0);
    canvas_->drawNode(darkness_.get());
    drowLigthHoll(a);
    drowLigthHoll(b);
    canvas_->end();
}

// The label starts invisible with its fade already attached. The caller stores it and adds it to
// the layer, and has to allow for null.
eng::LabelTTF* QvTutorialLayer::makeText(const char* key, eng::Vec2 at, float fade) {
    eng::LabelTTF* label = eng::LabelTTF::create(LocalizedString(key), kFont, 0.4f * elementSize());
    if (!label) return nullptr;
    label->setColor(kTextColor);
    label->setOpacity(0);
    label->setPosition(at);
    label->runAction(eng::FadeTo::create(fade, 255));
    return label;
}

eng::Sprite* QvTutorialLayer::makeArrow(eng::Vec2 at, bool flipY) {
    eng::Sprite* arrow = QvPlatformeManager::manager()->getSprite("tutorial_menu_arrow", 0);
    if (!arrow) return nullptr;
    arrow->setFlipY(flipY);
    arrow->setColor(kTextColor);
    arrow->setOpacity(0);
    arrow->setPosition(at);
    arrow->runAction(eng::FadeTo::create(0.4f, 255));
    return arrow;
}

void QvTutorialLayer::onEnter() {
    eng::Layer::onEnter();
    if (canvas_) return;  // entering a second time keeps what is shown
    step_ = 1;
    const eng::Size win = eng::Director::getInstance().getWinSize();
    const float E = elementSize();
    darkness_ = eng::LayerColor::create({15, 15, 15, 225}, win.width, win.height);
    // On the cleared canvas the destination is zero, so with these factors the darkness is written
    // as it is, its alpha included, and the overlay can blend it over the menu later.
    darkness_->setBlendFunc({eng::BlendFactor::One, eng::BlendFactor::SrcAlpha});
    darkness_->setPosition(0, 0);

    canvas_ = eng::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    // Leaving here means no touch delegate was added and registered_ stays false, so onExit() has
    // nothing to remove.
    if (!canvas_) {
        eng::log("QvTutorialLayer: no canvas; the tutorial is not shown");
        return;
    }
    overlay_ = eng::Sprite::createWithTexture(canvas_->getSprite()->getTexture());
    // Copies the flip of the canvas's own sprite so that the picture stands the same way up;
    // otherwise the holes could appear mirrored from top to bottom.
    overlay_->setFlipY(canvas_->getSprite()->isFlipY());
    overlay_->setAnchorPoint({0, 0});
    overlay_->setPosition(0, 0);
    addChild(overlay_.get(), 0);
    drawCanvas(targetRect_, totalRect_);

    // The arrow sits between the text and its target: here the text is 1.4 E above the score and
    // the arrow 0.6 E above it. For the second pair both lie below, at 1 E and 0.6 E.
    texts_[0] =
        makeText("MAIN_TUTORIAL_1", {totalRect_.getMinX(), totalRect_.getMinY() + 1.4f * E}, 0.4f);
    texts_[1] =
        makeText("MAIN_TUTORIAL_2", {targetRect_.getMinX(), targetRect_.getMinY() - E}, 0.4f);
    arrows_[0] = makeArrow({totalRect_.getMinX(), totalRect_.getMinY() + 0.6f * E}, true);
    arrows_[1] = makeArrow({targetRect_.getMinX(), targetRect_.getMinY() - 0.6f * E}, false);
    for (auto& t : texts_)
        if (t) addChild(t.get());
    for (auto& a : arrows_)
        if (a) addChild(a.get());

    overlay_->setOpacity(0);
    schedule(eng::schedule_selector(&QvTutorialLayer::showBlendSprite), kBlendTick,
             kBlendRepeats - 1);
    eng::TouchDispatcher::getInstance().addTargetedDelegate(this, kTouchPriority, true);
    registered_ = true;
}

void QvTutorialLayer::onExit() {
    if (registered_) eng::TouchDispatcher::getInstance().removeDelegate(this);
    registered_ = false;
    eng::Layer::onExit();
}

void QvTutorialLayer::showBlendSprite(float) {
    if (!overlay_) return;
    // Computed as an int because the sum can pass 255. From 0 it climbs 35, 70 and so on to 245;
    // the eighth tick gives 280, so the opacity is set to 255 and the schedule ends, well before
    // the 17 of kBlendRepeats.
    const int next = overlay_->getOpacity() + kBlendStep;
    if (next > 254) {
        overlay_->setOpacity(255);
        unschedule(eng::schedule_selector(&QvTutorialLayer::showBlendSprite));
        return;
    }
    overlay_->setOpacity(static_cast<std::uint8_t>(next));
}

bool QvTutorialLayer::onTouchBegan(eng::Touch*) {
    if (step_ == 1) {
        // The step changes before the notification goes out, so its observers already find step 2
        // and the new holes.
        showStepTow();
        eng::NotificationCenter::getInstance().postNotification(kStepTwo);
    } else {
        // The layer may go with its parent's last reference: it is kept
        // until the call returns.
        eng::RefPtr<QvTutorialLayer> keep(this);
        // Posted while the layer has not yet removed itself, so observers can still reach it in
        // the scene.
        eng::NotificationCenter::getInstance().postNotification(kEnded);
        removeFromParent();
    }
    return true;
}

void QvTutorialLayer::showStepTow() {
    step_ = 2;
    // The nodes of step 1 are faded out but stay children, so getText(1) still returns its label.
    // Their actions are stopped first because a quick tap can come during the 0.4 s fade-in, which
    // would work against the fade-out.
    for (auto* node :
         {static_cast<eng::Node*>(texts_[0].get()), static_cast<eng::Node*>(texts_[1].get()),
          static_cast<eng::Node*>(arrows_[0].get()), static_cast<eng::Node*>(arrows_[1].get())}) {
        if (!node) continue;
        node->stopAllActions();
        node->runAction(eng::FadeTo::create(0.2f, 0));
    }
    // The holes move at once, without a fade. The test covers a call made before onEnter() has
    // created the canvas.
    if (canvas_) drawCanvas(stageBarRect_, selectorRect_);

    const float E = elementSize();
    const float W = eng::Director::getInstance().getWinSize().width;
    texts_[2] = makeText("MAIN_TUTORIAL_3",
                         {stageBarRect_.getMinX(), stageBarRect_.getMinY() - 1.1f * E}, 0.2f);
    // Made at x = 0 because the final x depends on the width, which is known once the label
    // exists.
    texts_[3] = makeText("MAIN_TUTORIAL_4", {0, selectorRect_.getMinY() + E}, 0.2f);
    if (eng::LabelTTF* text4 = texts_[3].get()) {
        // Kept on screen with a margin of 0.7 of its width.
        const float w = text4->getContentSize().width;
        // With W = 1000 and w = 400 the margin is 280: a selector at 100 puts the text at 280, one
        // at 900 puts it at 720. For a text too wide for both margins the right-hand test has the
        // last word: w = 800 gives 560 first and then 440.
        float x = std::trunc(selectorRect_.getMinX());
        if (x - 0.7f * w < 0) x = std::trunc(0.7f * w);
        if (x + 0.7f * w > W) x = std::trunc(W - 0.7f * w);
        text4->setPositionX(x);
    }
    arrows_[2] = makeArrow({stageBarRect_.getMinX(), stageBarRect_.getMinY() - 0.5f * E}, false);
    if (texts_[3]) addChild(texts_[3].get());
    if (texts_[2]) addChild(texts_[2].get());
    if (arrows_[2]) addChild(arrows_[2].get());
}
