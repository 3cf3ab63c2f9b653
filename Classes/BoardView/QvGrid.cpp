#include "QvGrid.h"

#include <algorithm>
#include <cassert>

#include "LocalizedString.h"
#include "QvComfort.h"
#include "QvConstants.h"
#include "QvGridTimerGlow.h"
#include "QvPlatformeManager.h"
#include "QvPoolGridBackend.h"
#include "QvPoolManager.h"
#include "actions/Actions.h"
#include "actions/PercentageTarget.h"
#include "base/Random.h"
#include "core/Director.h"
#include "zelString.h"

namespace {

const char* const kGlowFadeKey = "QvGrid.glowFade";
constexpr float kGlowFadeInterval = 0.05f;
constexpr float kGlowFadeDelay = 0.1f;
constexpr int kGlowFadeStep = 20;

constexpr float kTutorialFontScale = 1.0f;  // captions are one element high
const eng::Color3B kTutorialGreen{167, 226, 7};
const char* const kFont = "exo.ttf";

// The combo sound: package 0, sound 7.
constexpr int kComboPackage = 0;
constexpr int kComboSound = 7;

eng::PercentageTarget* percentOf(eng::Node* bar) {
    return dynamic_cast<eng::PercentageTarget*>(bar);
}

// Opacity to 180 in 1 s, back to 100 in 1 s.
eng::ActionInterval* pulse() {
    return eng::Sequence::create(eng::FadeTo::create(1.0f, 180), eng::FadeTo::create(1.0f, 100));
}

}  // namespace

QvGrid* QvGrid::create() {
    return create(std::make_unique<QvPoolGridBackend>(QvPoolManager::sharedPoolManager()));
}

QvGrid* QvGrid::create(std::unique_ptr<QvGridBackend> backend) {
    auto* grid = new QvGrid();
    if (grid->initWithBackend(std::move(backend))) {
        grid->autorelease();
        return grid;
    }
    delete grid;
    return nullptr;
}

QvGrid::~QvGrid() {
    // The finger glow is borrowed from the field sprites.
    if (fingerGlow && backend_) {
        unschedule(kGlowFadeKey);
        if (fingerGlow->getParent()) fingerGlow->removeFromParentAndCleanup(true);
        backend_->giveBackSprite(fingerGlow.get());
    }
}

bool QvGrid::initWithBackend(std::unique_ptr<QvGridBackend> backend) {
    assert(backend);
    if (!backend || !Layer::init()) return false;
    backend_ = std::move(backend);

    auto* platform = QvPlatformeManager::manager();
    elementSize = platform->getElementSize();
    screen_ = eng::Size(static_cast<float>(platform->getWidth()),
                        static_cast<float>(platform->getHeight()));
    setAnchorPoint({0, 0});
    setContentSize(screen_);
    setPosition(-screen_.width * 0.5f, -screen_.height * 0.5f);

    gridTile_ = backend_->createGridTile(elementSize, screen_);

    // The shared canvas may hold the last screen's picture.
    backend_->beginCanvas();
    backend_->endCanvas();
    canvasSprite_ = backend_->createCanvasSprite();
    if (canvasSprite_) {
        canvasSprite_->setPosition(screen_.width * 0.5f, screen_.height * 0.5f);
        addChild(canvasSprite_.get());
    }
    fingerGlow = backend_->takeSprite();
    if (fingerGlow) {
        fingerGlow->setScale(5.0f);
        fingerGlow->setOpacity(0);
    }
    rain_ = backend_->rain();
    if (eng::Node* glow = backend_->createSprite("part")) {
        glow->setScale(0);
        glow->setVisible(false);
        addChild(glow);
        timerGlows.emplace_back(glow);
    }
    setAccelerometerEnabled(false);

    dangerSign_ = backend_->createSprite("danger");
    if (dangerSign_) {
        dangerSign_->setScale(2.0f);
        dangerSign_->setVisible(false);
        dangerSign_->setOpacity(0);
        addChild(dangerSign_.get());
    }
    levelEndLabel_ =
        backend_->createLabel(LocalizedString("HARD_MODE"), kFont, static_cast<float>(elementSize));
    if (levelEndLabel_) {
        levelEndLabel_->setColor(kTutorialGreen);
        levelEndLabel_->setOpacity(0);
        levelEndLabel_->setVisible(false);
        addChild(levelEndLabel_.get());
    }

    happyPhrases.reserve(kHappyPhraseCount);
    for (int i = 1; i <= kHappyPhraseCount; ++i)
        happyPhrases.emplace_back(LocalizedString(zelString("HAPPY_%1").arg(i).c_str()));
    shufflePhrases();
    happyIndex = 0;
    return true;
}

eng::Vec2 QvGrid::bandCentre() const {
    return {screen_.width * 0.5f, static_cast<float>(bandBottom) + bandHeight * 0.5f};
}

// ---------------------------------------------------------------- corners --

void QvGrid::setCorners(int top, int bottom) {
    if (comboBars_[0]) return;
    bandBottom = bottom;
    bandHeight = static_cast<float>(top - bottom);
    const float W = screen_.width, H = screen_.height;

    for (auto& glow : timerGlows) glow->setPosition(W * 0.5f, static_cast<float>(top));
    if (levelEndLabel_) {
        levelEndLabel_->setPosition(W * 0.5f, static_cast<float>(bottom + (top - bottom) / 2));
        levelEndLabel_->setVisible(false);
        levelEndLabel_->setOpacity(0);
    }

    const float turn[2] = {360.0f, -360.0f};
    const eng::Vec2 at[2] = {{W * 0.5f, 0}, {W * 0.5f, H}};
    for (int i = 0; i < 2; ++i) {
        eng::Node* fan = backend_->createRays();
        if (!fan) continue;
        rayFans_[i] = fan;
        fan->setPosition(at[i]);
        fan->setVisible(false);
        for (eng::Node* ray : fan->getChildren().snapshot()) ray->setOpacity(70);
        addChild(fan);
        // The rays are there for show: with reduced motion they stand still.
        if (!QvComfort::reducedMotion())
            fan->runAction(eng::RepeatForever::create(eng::RotateBy::create(10.0f, turn[i])));
    }

    if (dangerSign_) {
        dangerSign_->setPosition(bandCentre());
        dangerSign_->setColor(palette[3].rgb);
        dangerSign_->setOpacity(0);
    }

    for (int i = 0; i < 2; ++i) {
        eng::Node* bar = backend_->createComboBar(eng::Size(W, bandHeight), i == 1);
        if (!bar) continue;
        comboBars_[i] = bar;
        bar->setAnchorPoint({0, 0});
        bar->setPosition(0, static_cast<float>(bottom));
        bar->setVisible(false);
        addChild(bar);
    }
}

// ------------------------------------------------------------------ combo --

float QvGrid::firstBarPercentage() const {
    auto* bar = comboBars_[0] ? percentOf(comboBars_[0].get()) : nullptr;
    return bar ? bar->getPercentage() : 0.0f;
}

void QvGrid::showComboValue() {
    // A short chain may take the value below zero until the next frame's
    // clamp; the bars never show less than nothing.
    const float shown = std::max(0.0f, combo_.getComboValue());
    for (auto& bar : comboBars_)
        if (auto* target = bar ? percentOf(bar.get()) : nullptr) target->setPercentage(shown);
}

void QvGrid::addCombo(int colorType, int count) {
    if (combo_.isSuperCharged()) return;
    if (combo_.addCombo(count, backend_->isBonusStage())) {
        backend_->playSound(kComboPackage, kComboSound);
        for (auto& bar : comboBars_) {
            if (!bar) continue;
            bar->stopAllActions();
            std::vector<eng::FiniteTimeAction*> flash;
            for (int c = 0; c < 6; ++c) {
                const eng::Color3B& accent = accentColor[c];
                flash.push_back(eng::TintTo::create(0.05f, accent.r, accent.g, accent.b));
                flash.push_back(eng::DelayTime::create(0.3f));
            }
            bar->runAction(eng::RepeatForever::create(eng::Sequence::createWithVector(flash)));
        }
    } else if (colorType >= 0 && colorType < static_cast<int>(kAccentColorCount)) {
        // The untinted variant has no accent: the bars keep their colour.
        for (auto& bar : comboBars_)
            if (bar) bar->setColor(accentColor[colorType]);
    }
    showComboValue();
}

void QvGrid::removeCombo() {
    if (combo_.removeCombo()) showComboValue();
}

void QvGrid::endCharge() {
    for (auto& bar : comboBars_) {
        if (!bar) continue;
        bar->stopAllActions();
        bar->runAction(eng::ProgressTo::create(0.4f, 0.0f));
        if (eng::Node* picture = backend_->comboBarPicture(bar.get()))
            picture->runAction(eng::FadeTo::create(4.0f, 120));
    }
}

// ------------------------------------------------------------ finger glow --

void QvGrid::setFingerPosition(const eng::Vec2& point, const eng::Color3B& colour) {
    if (!fingerGlow) return;
    fingerGlow->setColor(colour);
    fingerGlow->setOpacity(200);
    fingerGlow->setPosition(point);
}

void QvGrid::finishSlide() {
    if (!fingerGlow) return;
    unschedule(kGlowFadeKey);
    schedule([this](float dt) { glowFadeStep(dt); }, kGlowFadeKey, kGlowFadeInterval,
             eng::kRepeatForever, kGlowFadeDelay);
}

void QvGrid::glowFadeStep(float /*dt*/) {
    if (fingerGlow->getOpacity() > kGlowFadeStep) {
        fingerGlow->setOpacity(static_cast<std::uint8_t>(fingerGlow->getOpacity() - kGlowFadeStep));
        return;
    }
    fingerGlow->setOpacity(0);
    unschedule(kGlowFadeKey);
}

bool QvGrid::isGlowFadeRunning() const {
    return isScheduled(kGlowFadeKey);
}

void QvGrid::cleanGrid(eng::Ref* /*object*/) {
    if (!fingerGlow) return;
    fingerGlow->setOpacity(0);
    unschedule(kGlowFadeKey);
}

// ------------------------------------------------------------------ frame --

void QvGrid::drawHidden(eng::Node* node) {
    if (!node) return;
    node->setVisible(true);
    backend_->drawIntoCanvas(node);
    node->setVisible(false);
}

void QvGrid::drawLight(eng::Node* light) {
    // The light lives in the board holder; it is drawn where the holder puts
    // the board on screen, turned and scaled as the board is.
    const eng::Node* holder = light->getParent();
    if (holder) {
        light->setRotation(holder->getRotation());
        light->setSkewX(holder->getSkewX());
        light->setSkewY(holder->getSkewY());
        light->setScale(holder->getScaleX(), holder->getScaleY());
        light->setPosition(screen_.width / 2 + holder->getPositionX(),
                           screen_.height / 2 + holder->getPositionY());
    }
    drawHidden(light);
    light->setPosition(0, 0);
    light->setRotation(0);
    light->setSkewX(0);
    light->setSkewY(0);
}

void QvGrid::generateTexture(float dt, eng::Node* light) {
    if (combo_.tickCharge(dt)) endCharge();

    if (rain_) rain_->update(dt);

    backend_->beginCanvas();
    if (light) drawLight(light);
    if (fingerGlow) backend_->drawIntoCanvas(fingerGlow.get());

    const bool wasNormal = !combo_.isSuperCharged() && !combo_.isSuperEnding();
    combo_.drain(static_cast<int>(screen_.width), firstBarPercentage());
    if (wasNormal) showComboValue();

    if (combo_.isSuperCharged())
        for (auto& fan : rayFans_) drawHidden(fan.get());

    drawHidden(dangerSign_.get());
    for (auto& glow : timerGlows) drawHidden(glow.get());
    drawHidden(tutorialCaption_.get());
    drawHidden(stepSixCaption_.get());
    for (auto& arrow : tutorialArrows_) drawHidden(arrow.get());
    for (auto& bar : comboBars_) drawHidden(bar.get());
    drawHidden(levelEndLabel_.get());

    if (rain_) {
        rain_->setRotation(rain_->getRotation() + 0.5f);
        rain_->setVisible(true);
        backend_->drawIntoCanvas(rain_.get());
    }
    if (gridTile_) backend_->drawIntoCanvas(gridTile_.get());
    backend_->endCanvas();

    // Reseeded every frame so that what the overlay draws does not follow the
    // board's draws from one frame to the next.
    seedState_ = seedState_ * 1664525u + 1013904223u;
    eng::seedRandom48(static_cast<long>((seedState_ & 0x7FFFFFu) | 0x3F800000u));
}

// ------------------------------------------------------------ timer glow --

void QvGrid::setTimerPercent(float fill) {
    const QvGridTimerGlow look = QvGridTimerGlow::forFill(fill);
    for (auto& glow : timerGlows) {
        if (look.recoloured) {
            glow->setColor(look.color);
            glow->setOpacity(look.opacity);
        }
        glow->setScale(look.scale);
    }
}

// ---------------------------------------------------------------- danger --

void QvGrid::showHardcore(bool flag) {
    if (!dangerSign_) return;
    dangerSign_->setColor(flag ? eng::Color3B{255, 255, 255} : palette[3].rgb);
    dangerSign_->setOpacity(0);
    dangerSign_->stopAllActions();
    dangerSign_->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::FadeTo::create(0.2f, 200), eng::FadeTo::create(0.2f, 0)), 4));
}

// ------------------------------------------------------------- level end --

void QvGrid::shufflePhrases() {
    // Fisher-Yates over the platform's draws, so a seed repeats the order.
    for (std::size_t i = happyPhrases.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(eng::random48()) % i;
        std::swap(happyPhrases[i - 1], happyPhrases[j]);
    }
}

eng::Node* QvGrid::addGlowUnder(eng::Node* label, std::uint8_t opacity) {
    eng::Node* glow = backend_->createSprite("part");
    if (!glow) return nullptr;
    const eng::Size text = label->getContentSize();
    const eng::Size picture = glow->getContentSize();
    glow->setColor(label->getColor());
    glow->setOpacity(opacity);
    if (picture.width > 0 && picture.height > 0)
        glow->setScale(2.4f * text.width / picture.width, 3.2f * text.height / picture.height);
    glow->setPosition(text.width * 0.5f, text.height / 2.5f);
    label->addChild(glow, -1);
    return glow;
}

void QvGrid::showLevelEndLabel() {
    if (tutorialCaption_) {
        tutorialCaption_->runAction(eng::FadeTo::create(0.5f, 0));
        if (tutorialCaption_->getChildrenCount() > 0)
            tutorialCaption_->getChildren().at(0)->runAction(eng::FadeTo::create(0.5f, 0));
    }
    if (!levelEndLabel_ || happyPhrases.empty()) return;

    backend_->setLabelText(levelEndLabel_.get(),
                           happyPhrases[static_cast<std::size_t>(happyIndex)]);
    const float width = levelEndLabel_->getContentSize().width;
    const float room = screen_.width - 20.0f;
    levelEndLabel_->setScale(width > room ? room / width : 1.0f);
    if (++happyIndex >= static_cast<int>(happyPhrases.size())) {
        shufflePhrases();
        happyIndex = 0;
    }

    levelEndLabel_->removeAllChildren();
    eng::Node* glow = addGlowUnder(levelEndLabel_.get(), 0);
    levelEndLabel_->stopAllActions();
    levelEndLabel_->runAction(eng::Sequence::create(eng::FadeTo::create(1.0f, 255),
                                                    eng::DelayTime::create(0.3f),
                                                    eng::FadeTo::create(1.0f, 0)));
    if (glow)
        glow->runAction(eng::Sequence::create(eng::FadeTo::create(1.0f, 150),
                                              eng::DelayTime::create(0.3f),
                                              eng::FadeTo::create(1.0f, 0)));
}

// ------------------------------------------------------------ leaving --

void QvGrid::hideComboBar() {
    const eng::Vec2 away[2] = {{0, -500}, {0, 500}};
    for (int i = 0; i < 2; ++i) {
        if (!rayFans_[i]) continue;
        if (!QvComfort::reducedMotion()) rayFans_[i]->runAction(eng::MoveBy::create(0.3f, away[i]));
        for (eng::Node* ray : rayFans_[i]->getChildren().snapshot())
            ray->runAction(eng::FadeTo::create(0.2f, 0));
    }
    for (auto& bar : comboBars_) {
        if (!bar) continue;
        bar->stopAllActions();
        if (eng::Node* picture = backend_->comboBarPicture(bar.get())) picture->stopAllActions();
        bar->runAction(eng::FadeTo::create(0.3f, 0));
    }
}

// -------------------------------------------------------------- tutorial --

void QvGrid::removeTutorial(bool caption, bool stepSix) {
    if (caption && tutorialCaption_) {
        tutorialCaption_->removeFromParent();
        tutorialCaption_ = nullptr;
    }
    if (stepSix) {
        if (stepSixCaption_) stepSixCaption_->removeFromParent();
        stepSixCaption_ = nullptr;
        for (auto& arrow : tutorialArrows_) arrow->removeFromParent();
        tutorialArrows_.clear();
    }
}

void QvGrid::showTutorialStep(int step, float fieldHeight) {
    if (step == -1) {
        if (!tutorialCaption_) {
            removeTutorial(false, true);
            return;
        }
        step = 5;
    }
    // A new step replaces whatever the last one showed.
    removeTutorial(true, true);

    const std::string text = LocalizedString(zelString("TUTORIAL_%1").arg(step + 1).c_str());
    eng::Node* caption =
        backend_->createLabel(text, kFont, static_cast<float>(elementSize) * kTutorialFontScale);
    if (!caption) return;
    caption->setColor(kTutorialGreen);
    if (eng::Node* glow = addGlowUnder(caption, 100))
        glow->runAction(eng::FadeTo::create(2.0f, 100));
    caption->setOpacity(0);
    caption->runAction(eng::RepeatForever::create(pulse()));
    const eng::Vec2 centre = bandCentre();
    caption->setPosition(centre.x, centre.y + fieldHeight / 2 + (bandHeight - fieldHeight) * 0.25f);
    caption->setVisible(false);
    addChild(caption);
    tutorialCaption_ = caption;

    if (step == 5) buildStepSixCaption(fieldHeight);
}

void QvGrid::buildStepSixCaption(float fieldHeight) {
    stepSixCaption_ = tutorialCaption_;
    tutorialCaption_ = nullptr;
    eng::Node* caption = stepSixCaption_.get();
    const eng::Vec2 centre = bandCentre();
    caption->setPositionY(centre.y + fieldHeight / 2 + (bandHeight - fieldHeight) / 3);

    const eng::Size size = caption->getContentSize();
    const float footY = caption->getPositionY() + size.height * 0.5f;
    const struct {
        float dx, turn;
    } arrows[3] = {{0, 0}, {size.width / 6, -45.0f}, {-size.width / 6, 45.0f}};
    for (auto [dx, turn] : arrows) {
        eng::Node* arrow = backend_->createTutorialArrow();
        if (!arrow) continue;
        arrow->setColor(kTutorialGreen);
        arrow->setAnchorPoint({0.5f, 0.3f});
        arrow->setPosition(centre.x + dx, footY);
        arrow->setRotation(turn);
        arrow->setVisible(false);
        addChild(arrow);
        tutorialArrows_.emplace_back(arrow);
    }

    // Three pulses, then gone: by now the player knows the way.
    auto fadeAway = [] {
        return eng::Sequence::create(eng::Repeat::create(pulse(), 3), eng::FadeTo::create(1.0f, 0));
    };
    std::vector<eng::Node*> nodes{caption};
    if (caption->getChildrenCount() > 0) nodes.push_back(caption->getChildren().at(0));
    for (auto& arrow : tutorialArrows_) nodes.push_back(arrow.get());
    for (eng::Node* node : nodes) {
        node->stopAllActions();
        node->runAction(fadeAway());
    }
}
