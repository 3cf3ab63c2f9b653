#include "QvPoolManager.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <vector>

#include "QvConstants.h"
#include "QvPlatformeManager.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/SideBySide.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "render/Image.h"
#include "render/TextureCache.h"

namespace {
constexpr std::uint32_t kSeedMultiplier = 1664525u;
constexpr std::uint32_t kSeedIncrement = 1013904223u;

template <class Shift>
void shiftSideBySide(std::size_t count, const Shift& shift) {
    // The colour shift is a pure function of a picture and a colour: the 80
    // of them run on a few threads at once, each taking the next one left.
    std::atomic<std::size_t> next{0};
    eng::runSideBySide(eng::sideBySidePieces(static_cast<int>(count), 4), [&](int) {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) shift(i);
    });
}
}  // namespace

QvPoolManager* QvPoolManager::sharedPoolManager() {
    static QvPoolManager* shared = [] {
        QvPlatformeManager* device = QvPlatformeManager::manager();
        QvPoolManager* pools =
            create(device->getWidth(), device->getHeight(), device->getElementSize());
        if (pools) pools->retain();  // kept until the process ends
        return pools;
    }();
    return shared;
}

QvPoolManager* QvPoolManager::create(int width, int height, int elementSize) {
    auto* pools = new QvPoolManager(width, height, elementSize);
    if (!pools->build()) {
        delete pools;
        return nullptr;
    }
    pools->autorelease();
    return pools;
}

QvPoolManager::QvPoolManager(int width, int height, int elementSize)
    : width_(width), height_(height), elementSize_(elementSize) {}

QvPoolManager::~QvPoolManager() {
    getScheduler()->unscheduleUpdate(this);
    // Elements out on a board may outlive us; they must not hand sparkles back.
    elements_.forEachOwned([](QvElement* element) { element->forgetPools(); });
}

bool QvPoolManager::build() {
    if (!Node::init()) return false;

    buildRain();
    renderTexture_ = eng::RenderTexture::create(width_, height_);
    // The grid overlay clears and redraws its canvas every frame.
    if (renderTexture_) renderTexture_->getTarget()->setRedrawnEachFrame(true);
    for (auto& levelUp : levelUp_) levelUp = eng::ParticleSystem::create("level_up.plist");

    elements_.reserve(kElementCount);
    for (int i = 0; i < kElementCount; ++i) elements_.adopt(QvElement::create(this, elementSize_));

    records_.reserve(kRecordCount);
    for (int i = 0; i < kRecordCount; ++i) {
        auto* record = new ElementData(BOOST_NONE);
        records_.adopt(record);
        record->release();
    }

    fieldSprites_.reserve(kFieldSpriteCount);
    for (int i = 0; i < kFieldSpriteCount; ++i) {
        eng::Sprite* glow = eng::Sprite::createWithSpriteFrameName("part");
        if (!glow) break;  // the cache has named the missing frame; the overlay goes without glows
        fieldSprites_.adopt(glow);
    }

    sparkles_.reserve(kSparkleCount);
    for (int i = 0; i < kSparkleCount; ++i) sparkles_.adopt(QvSparkle::create(elementSize_));

    bursts_.reserve(kBurstCount);
    for (int i = 0; i < kBurstCount; ++i) bursts_.adopt(QvBurstEmitter::create(elementSize_));

    // Each picture is drawn once and shifted into all eight colours: the
    // drawing and its read-back are most of the cold start, and the picture
    // comes out the same every time.
    eng::Image shapes[kShapeRows], boosts[kBoostRows];
    for (int shape = 0; shape < kShapeRows; ++shape) shapes[shape] = pictureFor(shapeNames[shape]);
    for (int boost = 0; boost < kBoostRows; ++boost) boosts[boost] = pictureFor(boostNames[boost]);
    struct Shift {
        const eng::Image* picture;
        int color;
        eng::RefPtr<HSVTexture2D>* texture;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<Shift> shifts;
    auto plan = [&](const eng::Image& picture, const std::string& name,
                    eng::RefPtr<HSVTexture2D>* textures) {
        for (int color = 0; color < kColors; ++color) {
            if (picture.empty())
                textures[color] = textureFrom(picture, name, color);  // logs the missing picture
            else
                shifts.push_back({&picture, color, &textures[color], {}});
        }
    };
    for (int shape = 0; shape < kShapeRows; ++shape)
        plan(shapes[shape], shapeNames[shape], elementTextures_[shape]);
    for (int boost = 0; boost < kBoostRows; ++boost)
        plan(boosts[boost], boostNames[boost], boostTextures_[boost]);
    shiftSideBySide(shifts.size(), [&](std::size_t i) {
        shifts[i].pixels =
            HSVTexture2D::shiftedPixels(*shifts[i].picture, hsvColorForColorType(shifts[i].color));
    });
    // The textures themselves are made here, on the main thread.
    for (Shift& s : shifts)
        *s.texture = HSVTexture2D::createShifted(*s.picture, hsvColorForColorType(s.color),
                                                 std::move(s.pixels));

    buildAtlas();

    // Never in a scene, so the per-frame timer is scheduled unpaused by hand.
    getScheduler()->scheduleUpdate(this, 0, false, [this](float dt) { reseed(dt); });
    return true;
}

void QvPoolManager::buildRain() {
    rain_ = eng::ParticleRain::createWithTotalParticles(500);
    if (!rain_) return;
    rain_->setTexture(eng::TextureCache::getInstance().addImage("part.png"));  // logs a missing one
    rain_->setLife(3.0f);
    rain_->setSpeed(100.0f);
    rain_->setScale(2.0f);
    // Drops light up only where the canvas already holds something.
    rain_->setBlendFunc({eng::BlendFactor::DstAlpha, eng::BlendFactor::One});
    rain_->setEmissionRate(100.0f);
    rain_->setPosVar({width_ * 0.25f, height_ * 0.25f});
    rain_->setPosition(width_ * 0.5f, height_ * 0.5f);
}

void QvPoolManager::buildAtlas() {
    std::vector<HSVTexture2D*> pictures;
    for (auto& row : elementTextures_)
        for (auto& texture : row)
            if (texture) pictures.push_back(texture.get());
    for (auto& row : boostTextures_)
        for (auto& texture : row)
            if (texture) pictures.push_back(texture.get());
    if (pictures.empty()) return;

    // Shelves of pictures, each with a border of its own edge pixels copied
    // outwards, so that filtering at a picture's edge sees what clamping a
    // texture of its own would, never its neighbour.
    constexpr int kBorder = 1;
    long area = 0;
    int widest = 0;
    for (const HSVTexture2D* t : pictures) {
        area += static_cast<long>(t->pixelsWide() + 2 * kBorder) * (t->pixelsHigh() + 2 * kBorder);
        widest = std::max(widest, t->pixelsWide() + 2 * kBorder);
    }
    int width = 64;
    while (static_cast<long>(width) * width < area || width < widest) width *= 2;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = 0, y = 0, shelf = 0;
    for (const HSVTexture2D* t : pictures) {
        const int w = t->pixelsWide() + 2 * kBorder, h = t->pixelsHigh() + 2 * kBorder;
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        places.push_back({x + kBorder, y + kBorder});
        x += w;
        shelf = std::max(shelf, h);
    }
    int height = 64;
    while (height < y + shelf) height *= 2;

    const bool premultiplied = pictures.front()->hasPremultipliedAlpha();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    auto put = [&](int px, int py, const std::uint8_t* from) {
        std::memcpy(&pixels[(static_cast<std::size_t>(py) * width + px) * 4], from, 4);
    };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const HSVTexture2D* t = pictures[i];
        const int w = t->pixelsWide(), h = t->pixelsHigh();
        const std::uint8_t* src = t->pixels().data();
        for (int py = -kBorder; py < h + kBorder; ++py)
            for (int px = -kBorder; px < w + kBorder; ++px) {
                const int sx = std::clamp(px, 0, w - 1), sy = std::clamp(py, 0, h - 1);
                put(places[i].x + px, places[i].y + py,
                    src + (static_cast<std::size_t>(sy) * w + sx) * 4);
            }
    }
    atlas_ = eng::Texture2D::createWithRawData(pixels.data(), width, height, premultiplied);
    if (!atlas_) return;  // the texture has said why; each picture then draws on its own
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // A picture of another alpha kind, or one that repeats, stays on its own.
        if (pictures[i]->hasPremultipliedAlpha() != premultiplied) continue;
        pictures[i]->placeInAtlas(
            atlas_.get(), {static_cast<float>(places[i].x), static_cast<float>(places[i].y)});
    }
}

void QvPoolManager::reseed(float) {
    seedState_ = seedState_ * kSeedMultiplier + kSeedIncrement;
    eng::seedRandom48(seedFor(seedState_));
}

QvElement* QvPoolManager::getElement() {
    while (QvElement* element = elements_.take()) {
        // Dead or shrunk elements are leftovers of a board that went: reclaim them.
        if (element->getScaleX() != 1.0f || element->getScaleY() != 1.0f || element->isDead()) {
            if (element->getParent()) element->removeFromParentAndCleanup(false);
        }
        if (!element->getParent()) return element;
        // Still showing on a board: it leaves the queue until it is given back.
    }
    // The board must stay within the pool; if a bug or a strange board goes
    // past it, one more element is better than an empty cell or a crash.
    ++extraElements_;
    eng::log("element pool is empty: made element %d beyond the pool", extraElements_);
    QvElement* element = QvElement::create(this, elementSize_);
    elements_.adopt(element);
    return elements_.take();
}

void QvPoolManager::addElement(QvBoardElement* element) {
    assert(element);
    if (element) elements_.giveBack(static_cast<QvElement*>(element));
}

ElementData* QvPoolManager::getElementData() {
    ElementData* record = records_.take();
    if (!record) {
        ++extraRecords_;
        eng::log("record pool is empty: made record %d beyond the pool", extraRecords_);
        auto* fresh = new ElementData(BOOST_NONE);
        records_.adopt(fresh);
        fresh->release();
        record = records_.take();
    }
    if (records_.size() < kRecordWarningLevel) eng::log("WARNING!!!!");
    return record;
}

void QvPoolManager::addElementData(ElementData* record) {
    assert(record);
    if (record) records_.giveBack(record);
}

void QvPoolManager::hideAllElements() {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        QvElement* element = elements_.at(i);
        element->setScale(0.0f);
        element->stopAllActions();
        element->unscheduleAllSelectors();
        if (element->getParent()) element->removeFromParentAndCleanup(false);
    }
}

QvSparkle* QvPoolManager::getSelectParticle() {
    return sparkles_.take();
}

void QvPoolManager::addSelectedParticle(QvSparkle* sparkle) {
    assert(sparkle);
    if (sparkle) sparkles_.giveBack(sparkle);
}

QvBoardEmitter* QvPoolManager::getDeadParticle() {
    if (QvBurstEmitter* burst = bursts_.take()) return burst;
    // The rules give a burst back as soon as they have started it, so thirty
    // never run out in play; should they, one more beats a missing burst.
    QvBurstEmitter* burst = QvBurstEmitter::create(elementSize_);
    if (!burst) return nullptr;
    ++extraBursts_;
    eng::log("burst pool is empty: made burst %d beyond the pool", extraBursts_);
    bursts_.adopt(burst);
    return bursts_.take();
}

void QvPoolManager::addDeadParticle(QvBoardEmitter* emitter) {
    // Every burst the rules hold came from getDeadParticle; anything else is
    // a programmer's mistake the pool does not take in.
    auto* burst = dynamic_cast<QvBurstEmitter*>(emitter);
    assert(burst);
    if (burst) bursts_.giveBack(burst);
}

HSVTexture2D* QvPoolManager::getElementTexture(int elementType, int colorType) const {
    const bool inside =
        elementType >= 0 && elementType < kShapeRows && colorType >= 0 && colorType < kColors;
    assert(inside);
    return inside ? elementTextures_[elementType][colorType].get() : nullptr;
}

HSVTexture2D* QvPoolManager::getBoostTexture(int boostRow, int colorType) const {
    const bool inside =
        boostRow >= 0 && boostRow < kBoostRows && colorType >= 0 && colorType < kColors;
    assert(inside);
    return inside ? boostTextures_[boostRow][colorType].get() : nullptr;
}

HSVTexture2D* QvPoolManager::createTexture(const std::string& name, int colorType) const {
    return textureFrom(pictureFor(name), name, colorType);
}

eng::Image QvPoolManager::pictureFor(const std::string& name) const {
    return QvPlatformeManager::manager()->getImage(name + ".png", elementSize_);
}

HSVTexture2D* QvPoolManager::textureFrom(const eng::Image& picture, const std::string& name,
                                         int colorType) const {
    if (picture.empty()) {
        eng::log("createTexture: no picture for %s.png", name.c_str());
        return nullptr;
    }
    return HSVTexture2D::create(picture, hsvColorForColorType(colorType));
}

eng::Sprite* QvPoolManager::getFieldSprite() {
    return fieldSprites_.take();
}

void QvPoolManager::addFieldSprite(eng::Sprite* sprite) {
    assert(sprite);
    if (sprite) fieldSprites_.giveBack(sprite);
}

eng::Layer* QvPoolManager::creatRays() const {
    eng::Layer* rays = eng::Layer::create();
    for (int angle = 0; angle < 360; angle += 36) {
        eng::Sprite* ray = eng::Sprite::createWithSpriteFrameName("ray");
        if (!ray) break;
        // The foot sits a little above the layer's origin, so turning the
        // layer sweeps the rays round one point.
        ray->setAnchorPoint({0.5f, -0.09f});
        ray->setRotation(static_cast<float>(angle));
        rays->addChild(ray);
    }
    rays->setAnchorPoint({0.0f, 0.0f});
    return rays;
}
