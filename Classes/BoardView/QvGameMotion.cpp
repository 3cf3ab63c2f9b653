/*
 * Turns a level's moving type into plain data first and engine actions second. plan() picks the
 * case, draws the random choices and lets slide(), rectangle() and tour() time the legs; apply()
 * then starts the resulting actions on the holder, where travel, rotation and pulse can run side
 * by side. The tilt flag is not acted on by apply(), so the caller has to read it from the plan.
 */
#include "QvGameMotion.h"

#include <cmath>

#include "actions/Actions.h"
#include "base/Random.h"
#include "scene/Node.h"

namespace {

// Uses up one number of the generator per call, so adding, dropping or reordering calls changes
// the motion a seed gives.
bool evenDraw() {
    return eng::random48() % 2 == 0;
}

// The legs of a closed tour: each leg takes its own length at `speed`, times
// `stretch`; the first leg is timed as if it came from the last point, which
// is where every later round comes from.
std::vector<QvGameMotionLeg> tour(std::initializer_list<eng::Vec2> points, float speed,
                                  float stretch, bool bounce) {
    std::vector<QvGameMotionLeg> legs;
    const std::vector<eng::Vec2> p(points);
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Adding the size before subtracting 1 keeps the unsigned index from wrapping: with four
        // points, i = 0 gives 3, the last one.
        const eng::Vec2 from = p[(i + p.size() - 1) % p.size()];
        const float length = std::hypot(p[i].x - from.x, p[i].y - from.y);
        // With x from -320 to -160 at speed 80, a leg takes 160 / 80 = 2 s. A speed of 0 or less
        // gives 0, and plan() then drops the legs.
        legs.push_back({p[i], speed > 0 ? stretch * length / speed : 0.0f, bounce});
    }
    return legs;
}

std::vector<QvGameMotionLeg> slide(bool horizontal, const QvGameKeyPositions& k, float speed,
                                   float stretch, bool bounce) {
    if (horizontal) return tour({{k.xL, k.yC}, {k.xR, k.yC}}, speed, stretch, bounce);
    return tour({{k.xC, k.yT}, {k.xC, k.yB}}, speed, stretch, bounce);
}

std::vector<QvGameMotionLeg> rectangle(bool clockwise, const QvGameKeyPositions& k, float speed) {
    const eng::Vec2 TL{k.xL, k.yT}, TR{k.xR, k.yT}, BR{k.xR, k.yB}, BL{k.xL, k.yB};
    if (clockwise) return tour({TL, TR, BR, BL}, speed, 1.0f, false);
    return tour({TL, BL, BR, TR}, speed, 1.0f, false);
}

}  // namespace

QvGameMotionPlan QvGameMotion::plan(int movingType, bool miniGame, const QvGameKeyPositions& k,
                                    float speed) {
    QvGameMotionPlan p;
    switch (movingType) {
        case 0:
            // A remainder of 3 gives 540 degrees, upside down, in a mini game and 270, on its
            // side, otherwise.
            p.turn = miniGame ? static_cast<float>(eng::random48() % 10) * 180.0f
                              : static_cast<float>(eng::random48() % 5) * 90.0f;
            break;
        case 1:
            p.legs = slide(evenDraw(), k, speed, 1.0f, false);
            break;
        case 3:
            p.legs = rectangle(evenDraw(), k, speed);
            break;
        case 5:
            p.spin = evenDraw() ? 180.0f : -180.0f;
            p.spinPeriod = 10.0f;
            break;
        case 7:
            p.spin = evenDraw() ? 180.0f : -180.0f;
            // The spin is drawn before the direction of the tour, while type 9 draws its slide
            // first; keep both orders.
            p.spinPeriod = 10.0f;
            p.legs = rectangle(evenDraw(), k, speed);
            break;
        case 9:
            p.legs = slide(evenDraw(), k, speed, 1.0f, false);
            p.spin = evenDraw() ? -180.0f : 180.0f;
            // Half the period of types 5 and 7: a full turn takes 10 s here, 20 s there.
            p.spinPeriod = 5.0f;
            break;
        case 13:
            p.legs = slide(true, k, speed, 1.0f, false);
            break;
        case 14:
            p.legs = slide(false, k, speed, 1.0f, false);
            break;
        case 15:
            p.turn = static_cast<float>(eng::random48() % 5) * 90.0f;
            p.pulse = true;
            break;
        case 16:
            p.turn = static_cast<float>(eng::random48() % 5) * 90.0f;
            // An even draw means a vertical slide here, the opposite of type 1. The stretch of 2
            // doubles the time of each leg.
            p.legs = slide(!evenDraw(), k, speed, 2.0f, true);
            break;
        case 17: {
            // Both legs of a diagonal take the same, fixed time; a board taller
            // than its band must not give a negative one.
            const bool even = evenDraw();
            // Time follows one side of the diagonal, not its length: a span of 200 at speed 100
            // gives 6 s.
            const float span = even ? std::fabs(k.yT - k.yB) : std::fabs(k.xR - k.xL);
            const float duration = speed > 0 ? 3.0f * span / speed : 0.0f;
            const eng::Vec2 a = even ? eng::Vec2{k.xL, k.yT} : eng::Vec2{k.xR, k.yT};
            const eng::Vec2 b = even ? eng::Vec2{k.xR, k.yB} : eng::Vec2{k.xL, k.yB};
            p.legs = {{a, duration, true}, {b, duration, true}};
            break;
        }
        case 18:
            p.tilt = true;
            break;
        default:
            break;
    }
    // A tour that takes no time at all (a board as wide as the screen) would
    // spin a forever-repeating sequence within one frame: the board stays put.
    float total = 0;
    // The sum is tested, not the single legs: a rectangle with no room across keeps its
    // zero-length legs as long as the vertical ones take time. Spin is left alone either way.
    for (const QvGameMotionLeg& leg : p.legs) total += leg.duration;
    if (total <= 0) p.legs.clear();
    return p;
}

void QvGameMotion::apply(const QvGameMotionPlan& p, eng::Node* holder) {
    if (!holder) return;
    // A turn of 0 leaves the rotation the holder already has; it does not reset it.
    if (p.turn != 0) holder->setRotation(p.turn);
    if (p.moves()) {
        std::vector<eng::FiniteTimeAction*> legs;
        for (const QvGameMotionLeg& leg : p.legs) {
            // The targets are absolute, so rounds don't drift, and the first leg starts from
            // wherever the holder stands.
            eng::ActionInterval* move = eng::MoveTo::create(leg.duration, leg.to);
            legs.push_back(leg.bounce
                               ? static_cast<eng::ActionInterval*>(eng::EaseBounceOut::create(move))
                               : move);
        }
        holder->runAction(eng::RepeatForever::create(eng::Sequence::createWithVector(legs)));
    }
    if (p.rotates()) {
        holder->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::RotateBy::create(p.spinPeriod, p.spin),
                                  eng::RotateBy::create(p.spinPeriod, p.spin))));
    }
    if (p.pulse) {
        // ScaleTo also sets absolute values, so the pulse replaces a scale the holder had before.
        holder->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::ScaleTo::create(1.0f, 1.2f), eng::ScaleTo::create(1.0f, 0.8f))));
    }
}
