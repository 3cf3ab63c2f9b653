#pragma once
// The glow of the chain while the finger slides: one light per link, growing
// with the chain's length, the newest one following the finger; glows on single
// cells the board rules mark; and, once the finger lifts, the slow fade of them
// all.
//
// The layer lives in the board holder but is hidden: every frame the grid
// overlay shows it for one draw into its canvas with the holder's transform, so
// the lights follow the moving, turning board and light the grid lines under it.
// Every light is a borrowed glow sprite, given back as soon as it is gone.
#include <cstdint>
#include <vector>

#include "QvGameTrail.h"
#include "QvGlowSource.h"
#include "base/RefPtr.h"
#include "scene/Layer.h"

class QvLight : public eng::Layer, public QvGameTrail {
public:
    static constexpr float kLightScale = 5.0f;
    // The fade: every 0.05 s, first after 0.1 s, 20 steps of opacity.
    static constexpr float kFadeInterval = 0.05f;
    static constexpr float kFadeDelay = 0.1f;
    static constexpr int kFadeStep = 20;

    // Lights from the pool manager's field sprites.
    static QvLight* create();
    // Lights from `pool` (not owned; it must outlive the layer) on cells of
    // `elementSize` points.
    static QvLight* create(QvGlowSource* pool, int elementSize);

    ~QvLight() override;

    // A new chain light at `point`; the newest one is the one the finger moves.
    // The index is the link's number and does not change the light.
    void setCurrentLight(const eng::Vec2& point, const eng::Color3B& colour, int index) override;
    // Takes back the newest chain light.
    void removeLastLight() override;
    // The newest chain light goes to the finger.
    void moveCurrentPoint(const eng::Vec2& point) override;
    // A glow at a cell centre. A finger glow shows once per cell and stays until
    // removed or the chain is finished; any other glow fades at once.
    void applyShineToElement(const eng::Vec2& point, const eng::Color3B& colour,
                             bool byPlayer) override;
    void removeShineFromElement(int column, int row) override;
    // The finger lifted or the chain went: everything of the chain fades out.
    void finishSlide() override;
    // Chain lights and fading lights go at once; cell glows stay.
    void cleanOffTheLigth() override;
    eng::Node* trailNode() override { return this; }

    const std::vector<eng::RefPtr<QvLightSprite>>& getChainLights() const { return chainLights; }
    const std::vector<eng::RefPtr<QvLightSprite>>& getFadingLights() const { return fadingLights; }
    const std::vector<eng::RefPtr<QvLightSprite>>& getShines() const { return shines; }
    QvLightSprite* getCurrentLight() const { return currentLight; }
    bool isFadeRunning() const;

protected:
    QvLight() = default;
    bool initWith(QvGlowSource* pool, int elementSize);

private:
    void startFadeTimer();
    void stopFadeTimer();
    void fadeStep(float dt);
    void giveBack(QvLightSprite* sprite);

    std::vector<eng::RefPtr<QvLightSprite>> chainLights;
    std::vector<eng::RefPtr<QvLightSprite>> fadingLights;
    std::vector<eng::RefPtr<QvLightSprite>> shines;
    std::vector<std::int32_t> shineColumns;
    std::vector<std::int32_t> shineRows;
    float lightScale = kLightScale;
    bool fading = false;
    QvLightSprite* currentLight = nullptr;

    QvGlowSource* pool_ = nullptr;
    int elementSize_ = 0;
};
