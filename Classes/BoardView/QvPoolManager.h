#pragma once
// Everything the board needs in large numbers, made once behind the start
// screen so that play never allocates: element sprites, cell records, sparkle
// and burst emitters, glow sprites, and the colour-shifted textures of every
// shape and boost overlay in every colour. It also advances the random seed
// once per frame.
//
// A node only so that it can own a per-frame timer; it is never in a scene.
#include <cstdint>
#include <string>

#include "ElementData.h"
#include "HSVTexture2D.h"
#include "QvBoardPools.h"
#include "QvBurstEmitter.h"
#include "QvElement.h"
#include "QvPool.h"
#include "QvSparkle.h"
#include "base/RefPtr.h"
#include "render/Image.h"
#include "scene/Layer.h"
#include "scene/Node.h"
#include "scene/ParticleSystem.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

class QvPoolManager : public eng::Node, public QvBoardPools {
public:
    static constexpr int kElementCount = 160;
    static constexpr int kRecordCount = 320;
    static constexpr int kFieldSpriteCount = 320;
    static constexpr int kSparkleCount = 30;
    static constexpr int kBurstCount = 30;
    static constexpr int kShapeRows = 6;
    static constexpr int kBoostRows = 4;
    static constexpr int kColors = 8;
    // Fewer free records than this after a take is worth a warning.
    static constexpr std::size_t kRecordWarningLevel = 50;

    // The game's instance, built on first call and kept for the whole run.
    static QvPoolManager* sharedPoolManager();
    // A manager of its own for a screen of width × height pixels and cells of
    // `elementSize` (tests and benchmarks); the game goes through the shared one.
    static QvPoolManager* create(int width, int height, int elementSize);
    ~QvPoolManager() override;

    // --- QvBoardPools ---------------------------------------------------------
    // Never null: an exhausted pool makes one more element (logged, counted).
    QvElement* getElement() override;
    void addElement(QvBoardElement* element) override;
    // Never null: an exhausted pool makes one more record (logged, counted).
    ElementData* getElementData() override;
    void addElementData(ElementData* record) override;
    // Never null: an exhausted pool makes one more burst (logged, counted).
    QvBoardEmitter* getDeadParticle() override;
    void addDeadParticle(QvBoardEmitter* emitter) override;
    void hideAllElements() override;

    // Null when all thirty are lent out; the element then goes without.
    QvSparkle* getSelectParticle();
    void addSelectedParticle(QvSparkle* sparkle);

    // A glow sprite of the frame "part.png", or null when all are lent out.
    eng::Sprite* getFieldSprite();
    void addFieldSprite(eng::Sprite* sprite);

    // The rain the grid overlay shows in its canvas (it advances the rain
    // itself there); null when the engine could not make it.
    eng::ParticleSystem* getRainEmitter() const { return rain_.get(); }
    // The two emitters of "level_up.plist" for the level-end celebration;
    // null (logged) when the file is missing.
    eng::ParticleSystem* getFirstLevelUpEmitter() const { return levelUp_[0].get(); }
    eng::ParticleSystem* getSecondLevelUpEmitter() const { return levelUp_[1].get(); }
    // The screen-sized canvas the grid overlay draws into.
    eng::RenderTexture* getRenderTexture() const { return renderTexture_.get(); }

    // A new layer (autoreleased) with ten "ray" sprites turned 0, 36 ... 324
    // degrees about a point just below their feet.
    eng::Layer* creatRays() const;

    // Textures of the tables; null (asserting in debug) outside them. Each
    // keeps its own size and pixels and also sits in one shared atlas
    // (getAtlas), which is what sprites showing it draw from, so a calm
    // board of many shapes and colours goes out in a handful of draw calls.
    HSVTexture2D* getElementTexture(int elementType, int colorType) const;
    HSVTexture2D* getBoostTexture(int boostRow, int colorType) const;
    // A new texture of the picture `name` (".png" is added) in a colour, drawn
    // at element size; autoreleased, null (one log line) when there is no picture.
    HSVTexture2D* createTexture(const std::string& name, int colorType) const;

    // The texture every element and boost picture is packed into; null when
    // the pictures could not be had.
    eng::Texture2D* getAtlas() const { return atlas_.get(); }

    int getElementSize() const { return elementSize_; }
    int getScreenWidth() const { return width_; }
    int getScreenHeight() const { return height_; }

    // How many objects the pools had to make beyond their sizes: never in a
    // sound game, so a benchmark or a test can show it stays zero.
    int getExtraElements() const { return extraElements_; }
    int getExtraRecords() const { return extraRecords_; }
    int getExtraBursts() const { return extraBursts_; }
    std::size_t freeElements() const { return elements_.size(); }
    std::size_t freeRecords() const { return records_.size(); }
    std::size_t freeSparkles() const { return sparkles_.size(); }
    std::size_t freeBursts() const { return bursts_.size(); }
    std::size_t freeFieldSprites() const { return fieldSprites_.size(); }

    // The seed state after the last frame (zero before the first).
    std::uint32_t getSeedState() const { return seedState_; }
    // The random seed a seed state gives the platform generator.
    static long seedFor(std::uint32_t state) {
        return static_cast<long>((state & 0x7FFFFFu) | 0x3F800000u);
    }

private:
    QvPoolManager(int width, int height, int elementSize);
    bool build();
    // The picture "name.png" drawn at element size (empty when there is none).
    eng::Image pictureFor(const std::string& name) const;
    HSVTexture2D* textureFrom(const eng::Image& picture, const std::string& name,
                              int colorType) const;
    void reseed(float dt);
    void buildRain();
    void buildAtlas();

    int width_, height_, elementSize_;
    QvPool<QvElement> elements_;
    QvPool<ElementData> records_;
    QvPool<QvSparkle> sparkles_;
    QvPool<QvBurstEmitter> bursts_;
    QvPool<eng::Sprite> fieldSprites_;
    eng::RefPtr<eng::ParticleSystem> rain_;
    eng::RefPtr<eng::ParticleSystem> levelUp_[2];
    eng::RefPtr<eng::RenderTexture> renderTexture_;
    eng::RefPtr<HSVTexture2D> elementTextures_[kShapeRows][kColors];
    eng::RefPtr<HSVTexture2D> boostTextures_[kBoostRows][kColors];
    eng::RefPtr<eng::Texture2D> atlas_;
    std::uint32_t seedState_ = 0;
    int extraElements_ = 0, extraRecords_ = 0, extraBursts_ = 0;
};
