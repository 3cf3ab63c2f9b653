#include "QvLight.h"

#include <cassert>
#include <cmath>

#include "QvPlatformeManager.h"
#include "QvPoolGlowSource.h"

namespace {

const char* const kFadeKey = "QvLight.fade";

// Enough for the longest chain a full board allows, so a slide never grows
// the lists during play.
constexpr std::size_t kReserve = 128;

}  // namespace

QvLight* QvLight::create() {
    return create(QvPoolGlowSource::shared(), QvPlatformeManager::manager()->getElementSize());
}

QvLight* QvLight::create(QvGlowSource* pool, int elementSize) {
    auto* light = new QvLight();
    if (light->initWith(pool, elementSize)) {
        light->autorelease();
        return light;
    }
    delete light;
    return nullptr;
}

QvLight::~QvLight() {
    // Lights still out go home, so the pool never loses one with the layer.
    for (auto* list : {&chainLights, &fadingLights, &shines}) {
        for (auto& sprite : *list) giveBack(sprite.get());
        list->clear();
    }
}

bool QvLight::initWith(QvGlowSource* pool, int elementSize) {
    assert(pool && elementSize > 0);
    if (!pool || elementSize <= 0 || !Layer::init()) return false;
    pool_ = pool;
    elementSize_ = elementSize;
    setAnchorPoint({0.5f, 0.5f});
    // Drawn only by the grid overlay, into its canvas.
    setVisible(false);
    for (auto* list : {&chainLights, &fadingLights, &shines}) list->reserve(kReserve);
    shineColumns.reserve(kReserve);
    shineRows.reserve(kReserve);
    return true;
}

void QvLight::giveBack(QvLightSprite* sprite) {
    if (!sprite) return;
    if (sprite->getParent()) sprite->removeFromParentAndCleanup(true);
    pool_->giveBackSprite(sprite);
}

void QvLight::setCurrentLight(const eng::Vec2& point, const eng::Color3B& colour, int /*index*/) {
    QvLightSprite* sprite = pool_->takeSprite();
    currentLight = sprite;
    if (!sprite) return;
    const float n = static_cast<float>(chainLights.size() + 1);
    sprite->setOpacity(255);
    sprite->setColor(colour);
    sprite->setPosition(point);
    // The trail grows with the fourth root of the chain: the 16th light is
    // twice the first, so a long chain glows without swallowing the board.
    sprite->setScale(lightScale * std::sqrt(std::sqrt(n)));
    addChild(sprite);
    chainLights.emplace_back(sprite);
}

void QvLight::removeLastLight() {
    if (chainLights.empty()) return;
    eng::RefPtr<QvLightSprite> last = chainLights.back();
    chainLights.pop_back();
    giveBack(last.get());
    currentLight = chainLights.empty() ? nullptr : chainLights.back().get();
}

void QvLight::moveCurrentPoint(const eng::Vec2& point) {
    if (currentLight) currentLight->setPosition(point);
}

void QvLight::applyShineToElement(const eng::Vec2& point, const eng::Color3B& colour,
                                  bool byPlayer) {
    QvLightSprite* sprite = pool_->takeSprite();
    if (!sprite) return;
    sprite->setOpacity(250);
    sprite->setColor(colour);
    sprite->setPosition(point);
    sprite->setScale(lightScale * 1.5f);
    // Cell centres lie a whole half cell in (rounded down), as the board view
    // places them.
    const float half = static_cast<float>(elementSize_ / 2);
    const auto column =
        static_cast<std::int32_t>((point.x - half) / static_cast<float>(elementSize_));
    const auto row = static_cast<std::int32_t>((point.y - half) / static_cast<float>(elementSize_));

    if (byPlayer) {
        for (std::size_t i = 0; i < shines.size(); ++i) {
            if (shineColumns[i] == column && shineRows[i] == row) {
                pool_->giveBackSprite(sprite);
                return;
            }
        }
        sprite->setOpacity(230);
        addChild(sprite);
        shines.emplace_back(sprite);
        shineColumns.push_back(column);
        shineRows.push_back(row);
        return;
    }

    addChild(sprite);
    fadingLights.emplace_back(sprite);
    if (!fading) {
        fading = true;
        // A fade already under way (from finishSlide) takes this glow along.
        if (!isFadeRunning()) startFadeTimer();
    }
}

void QvLight::removeShineFromElement(int column, int row) {
    for (std::size_t i = 0; i < shines.size(); ++i) {
        if (shineColumns[i] != column || shineRows[i] != row) continue;
        eng::RefPtr<QvLightSprite> sprite = shines[i];
        shines.erase(shines.begin() + static_cast<std::ptrdiff_t>(i));
        shineColumns.erase(shineColumns.begin() + static_cast<std::ptrdiff_t>(i));
        shineRows.erase(shineRows.begin() + static_cast<std::ptrdiff_t>(i));
        giveBack(sprite.get());
        return;
    }
}

void QvLight::finishSlide() {
    // Without a chain the cell glows belong to something still going on
    // (a boost preview), so they stay.
    if (chainLights.empty()) return;
    for (auto& sprite : shines) fadingLights.push_back(std::move(sprite));
    for (auto& sprite : chainLights) fadingLights.push_back(std::move(sprite));
    shines.clear();
    shineColumns.clear();
    shineRows.clear();
    chainLights.clear();
    currentLight = nullptr;
    stopFadeTimer();
    startFadeTimer();
}

void QvLight::cleanOffTheLigth() {
    stopFadeTimer();
    for (auto* list : {&fadingLights, &chainLights}) {
        for (auto& sprite : *list) giveBack(sprite.get());
        list->clear();
    }
    currentLight = nullptr;
    fading = false;
}

bool QvLight::isFadeRunning() const {
    return isScheduled(kFadeKey);
}

void QvLight::startFadeTimer() {
    schedule([this](float dt) { fadeStep(dt); }, kFadeKey, kFadeInterval, eng::kRepeatForever,
             kFadeDelay);
}

void QvLight::stopFadeTimer() {
    unschedule(kFadeKey);
}

void QvLight::fadeStep(float /*dt*/) {
    bool anyLeft = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fadingLights.size(); ++i) {
        QvLightSprite* sprite = fadingLights[i].get();
        if (sprite->getOpacity() > kFadeStep) {
            sprite->setOpacity(static_cast<std::uint8_t>(sprite->getOpacity() - kFadeStep));
            anyLeft = true;
            if (kept != i) fadingLights[kept] = std::move(fadingLights[i]);
            ++kept;
        } else {
            giveBack(sprite);
        }
    }
    fadingLights.resize(kept);
    if (!anyLeft) {
        fading = false;
        stopFadeTimer();
        fadingLights.clear();
    }
}
