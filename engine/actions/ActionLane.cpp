/*
 * Fills a lane from an action's objects and reads the node state its leaves start from. build
 * peels off an outer RepeatForever, takes the rest as a short sequence or a single leaf, and gives
 * up with false when the shape does not fit. ActionLaneReader copies parameters only; startLeaf
 * adds the state that depends on the node, and does so again each time a leaf starts, so the
 * parameters must survive a run.
 */
#include "actions/ActionLane.h"

#include <cmath>
#include <typeinfo>

#include "actions/ActionColor.h"
#include "actions/ActionMotion.h"

namespace eng {

// What each kind keeps in Leaf::v:
//   MoveBy    0-1 delta, 2-3 start, 4-5 where it last put the node
//   MoveTo    the same, with 6-7 the end and 8-9 the start it began from
//   RotateBy  0 angle, 1 start
//   RotateTo  0 angle, 1 start, 2 end
//   ScaleTo   0-1 end, 2-3 start
//   ScaleBy   the same, with 4-5 the factors
//   Fade      0 to, 1 from

namespace {
// Compares the exact dynamic type. A subclass with its own update fails here, where a dynamic_cast
// would let it through.
bool is(const Action* a, const std::type_info& type) {
    return typeid(*a) == type;
}
}  // namespace

struct ActionLaneReader {
    // Copies a leaf's parameters; false for anything but the plain classes.
    static bool leaf(const Action* a, ActionLane::Leaf& l) {
        using Kind = ActionLane::Kind;
        for (float& x : l.v) x = 0;
        if (is(a, typeid(MoveBy))) {
            auto* m = static_cast<const MoveBy*>(a);
            l.kind = Kind::MoveBy;
            l.v[0] = m->delta_.x;
            l.v[1] = m->delta_.y;
        } else if (is(a, typeid(MoveTo))) {
            auto* m = static_cast<const MoveTo*>(a);
            l.kind = Kind::MoveTo;
            // Only the end is known now; the delta depends on where the node stands when the leaf
            // starts.
            l.v[6] = m->end_.x;
            l.v[7] = m->end_.y;
        } else if (is(a, typeid(RotateBy))) {
            auto* r = static_cast<const RotateBy*>(a);
            l.kind = Kind::RotateBy;
            l.v[0] = r->angle_;
        } else if (is(a, typeid(RotateTo))) {
            auto* r = static_cast<const RotateTo*>(a);
            l.kind = Kind::RotateTo;
            l.v[0] = r->angle_;
        } else if (is(a, typeid(ScaleTo))) {
            auto* s = static_cast<const ScaleTo*>(a);
            l.kind = Kind::ScaleTo;
            l.v[0] = s->endX_;
            l.v[1] = s->endY_;
        } else if (is(a, typeid(ScaleBy))) {
            auto* s = static_cast<const ScaleBy*>(a);
            l.kind = Kind::ScaleBy;
            // The factors sit apart from the end in 0-1, which is worked out anew at each start.
            l.v[4] = s->byX_;
            l.v[5] = s->byY_;
        } else if (is(a, typeid(FadeTo)) || is(a, typeid(FadeIn)) || is(a, typeid(FadeOut))) {
            l.kind = Kind::Fade;
            l.v[0] = static_cast<float>(static_cast<const FadeTo*>(a)->to_);
        } else if (is(a, typeid(DelayTime))) {
            l.kind = Kind::Delay;
        } else {
            return false;
        }
        l.duration = static_cast<const FiniteTimeAction*>(a)->getDuration();
        return true;
    }

    static bool sequence(const Action* a, ActionLane& lane) {
        if (!is(a, typeid(Sequence))) return false;
        auto* s = static_cast<const Sequence*>(a);
        const std::size_t n = s->parts_.size();
        // The lane has room for two leaves. An empty sequence is refused too, since parts == 0
        // means a lone leaf.
        if (n < 1 || n > 2) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!leaf(s->parts_[i].action, lane.leaf[i])) return false;
            lane.partInv[i] = s->parts_[i].invDuration;
        }
        lane.parts = static_cast<std::uint8_t>(n);
        return true;
    }

    static bool timed(const Action* a, ActionLane& lane) {
        // sequence sets parts only once all its leaves fit, so a lone leaf relies on this 0.
        lane.parts = 0;
        lane.partInv[0] = lane.partInv[1] = 0;
        if (!sequence(a, lane) && !leaf(a, lane.leaf[0])) return false;
        auto* t = static_cast<const ActionInterval*>(a);
        lane.duration = t->duration_;
        // The inverse is set by startWithTarget, so the action must already be started or this
        // would copy a stale value.
        lane.invDuration = t->invDuration_;
        return true;
    }

    static const Action* repeated(const Action* a) {
        return is(a, typeid(RepeatForever)) ? static_cast<const RepeatForever*>(a)->inner_
                                            : nullptr;
    }
};

bool ActionLane::build(ActionLane& lane, const Action* root, Node* target) {
    const Action* body = ActionLaneReader::repeated(root);
    lane.forever = body != nullptr;
    // On false the lane may be partly written and must not be stepped.
    if (!ActionLaneReader::timed(body ? body : root, lane)) return false;
    lane.restart(target);
    return true;
}

void ActionLane::startLeaf(Leaf& l, Node* n) {
    float* v = l.v;
    switch (l.kind) {
        case Kind::MoveBy:
        case Kind::MoveTo: {
            const Vec2 p = n->getPosition();
            // Start and last position are equal at first, so the first update sees no outside
            // movement.
            v[2] = v[4] = p.x;
            v[3] = v[5] = p.y;
            if (l.kind == Kind::MoveTo) {
                // From 40 to an end of 100 the delta is 60; if the next cycle starts at 100, it is
                // 0.
                v[0] = v[6] - p.x;
                v[1] = v[7] - p.y;
                // Outside movement shifts v[2] but not this copy, so their difference tells
                // updateLeaf how far to shift the end.
                v[8] = p.x;
                v[9] = p.y;
            }
            return;
        }
        case Kind::RotateBy:
            v[1] = n->getRotation();
            return;
        case Kind::RotateTo: {
            v[1] = std::fmod(n->getRotation(), 360.0f);  // keeps the sign
            const float diff = v[0] - v[1];
            v[2] = v[0];
            // Takes the shorter way round. From 350 to 10 the difference is -340, so the end
            // becomes 370 and the node turns 20 forward; from 10 to 350 it becomes -10.
            if (diff > 180) v[2] = v[0] - 360;
            if (diff < -180) v[2] = v[0] + 360;
            return;
        }
        case Kind::ScaleTo:
        case Kind::ScaleBy:
            v[2] = n->getScaleX();
            v[3] = n->getScaleY();
            if (l.kind == Kind::ScaleBy) {
                // Factors apply to the current scale, so a repeated factor of 2 goes from 1 to 2,
                // then to 4.
                v[0] = v[2] * v[4];
                v[1] = v[3] * v[5];
            }
            return;
        case Kind::Fade:
            v[1] = static_cast<float>(n->getOpacity());
            return;
        case Kind::Delay:
            return;
    }
}

}  // namespace eng
