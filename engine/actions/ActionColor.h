#pragma once
// Actions on a node's opacity and colour.
#include <cstdint>

#include "actions/ActionInterval.h"
#include "base/Color.h"

namespace eng {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(duration_, to_); }
    FadeTo* reverse() const override { return nullptr; }

    // The action manager steps the common actions from their parameters.
    friend struct ActionLaneReader;

protected:
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
    std::uint8_t to_;
    std::uint8_t from_ = 255;
};

// To full opacity from wherever the node is when it starts.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override { return create(duration_); }
    FadeTo* reverse() const override;

protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// To transparent from wherever the node is when it starts.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(duration_); }
    FadeTo* reverse() const override;

protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override { return create(duration_, to_.r, to_.g, to_.b); }
    TintTo* reverse() const override { return nullptr; }

protected:
    TintTo(float duration, Color3B to) : ActionInterval(duration), to_(to) {}
    Color3B to_;
    Color3B from_;
};

// Adds a (possibly negative) amount to each channel, clamped to 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, std::int16_t dr, std::int16_t dg, std::int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override { return create(duration_, dr_, dg_, db_); }
    TintBy* reverse() const override { return create(duration_, -dr_, -dg_, -db_); }

protected:
    TintBy(float duration, std::int16_t dr, std::int16_t dg, std::int16_t db)
        : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}
    std::int16_t dr_, dg_, db_;
    Color3B from_;
};

}  // namespace eng
