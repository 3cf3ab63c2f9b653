#pragma once
// The sparkle of an element while it is part of the chain under the finger.
// Thirty of them are made by the pool manager and lent to selected elements.
#include "base/Color.h"
#include "scene/Node.h"

class QvSparkle : public eng::Node {
public:
    // Stopped, with the element size deciding its particle scale.
    static QvSparkle* create(int elementSize);

    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }

    void setStartColor(const eng::Color4F& c) { startColor_ = c; }
    void setStartColorVar(const eng::Color4F& c) { startColorVar_ = c; }
    void setEndColor(const eng::Color4F& c) { endColor_ = c; }
    void setEndColorVar(const eng::Color4F& c) { endColorVar_ = c; }
    const eng::Color4F& getStartColor() const { return startColor_; }
    const eng::Color4F& getStartColorVar() const { return startColorVar_; }
    const eng::Color4F& getEndColor() const { return endColor_; }
    const eng::Color4F& getEndColorVar() const { return endColorVar_; }
    void setLife(float seconds) { life_ = seconds; }
    float getLife() const { return life_; }
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }

private:
    bool active_ = false;
    eng::Color4F startColor_, startColorVar_, endColor_{1, 1, 1, 0}, endColorVar_;
    float life_ = 1, speed_ = 35;
};
