#pragma once
// Shows part of a sprite's picture by a percentage: a radial sweep from
// 12 o'clock (clockwise, or counter-clockwise when reversed) around the
// midpoint, or a bar growing away from the midpoint along the axes whose change
// rate is 1. ProgressTo / ProgressFromTo drive it.
//
// The picture is no child, but it lives with the timer: it enters and leaves
// the scene with it (so its own actions, a fade of the picture, run while the
// timer is shown) and is cleaned up with it.
#include <vector>

#include "actions/PercentageTarget.h"
#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace eng {

enum class ProgressTimerType { Radial, Bar };

class ProgressTimer : public Node, public PercentageTarget {
public:
    // Autoreleased; null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(ProgressTimerType type) { type_ = type; }
    ProgressTimerType getType() const { return type_; }

    // 0…100, clamped.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return percentage_; }

    // Normalised within the picture: the sweep's centre, or where a bar grows from.
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    // Per axis, how much the bar grows with the percentage (0: always full).
    void setBarChangeRate(Vec2 rate) { barChangeRate_ = rate; }
    Vec2 getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    void setReverseProgress(bool reverse) { reverse_ = reverse; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

    // The revealed shape in normalised picture coordinates (a fan around the
    // midpoint for radial, a rectangle's four corners for bar); empty at 0 %.
    std::vector<Vec2> revealedShape() const;

private:
    void fillRevealedShape(std::vector<Vec2>& fan) const;

    RefPtr<Sprite> sprite_;
    ProgressTimerType type_ = ProgressTimerType::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
    // Reused by every draw.
    std::vector<Vec2> shape_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
};

}  // namespace eng
