#pragma once
// The player's comfort settings, kept in the settings store, both off until
// the player turns them on from the menu's settings:
//
// - Reduced motion: nothing moves for show. Panels, buttons and screens that
//   slide, elastic or bouncing entries, turning rays, wiggles, pulsing
//   scales and travelling bursts are placed where they end up instead. What
//   a level's own rules move stays: its board's travel, turn and tilt,
//   elements sliding along the drop directions, the removal and the refill.
//   Whatever waits for the end of a slide waits exactly as long as before,
//   so the game plays out the same with the setting on or off.
// - Larger text: the play screen's labels (scores, titles, the timer and the
//   moves left) drawn kLargeTextScale times larger, each kept within the room
//   its place leaves.
//
// A value the store does not hold, or holds as anything but true (or 1),
// reads as off.
#include "base/Geometry.h"

namespace eng {
class ActionInterval;
}  // namespace eng

namespace QvComfort {

constexpr const char* kReducedMotionKey = "ReducedMotion";
constexpr const char* kLargeTextKey = "LargeText";
constexpr float kLargeTextScale = 1.35f;

bool reducedMotion();
bool largeText();
// Stored and flushed at once.
void setReducedMotion(bool on);
void setLargeText(bool on);

// kLargeTextScale with larger text on, 1 otherwise.
float textScale();

// `motion`, a move that ends at `to` after `duration` seconds; with reduced
// motion a jump to `to` followed by a wait of `duration` in its place (an
// entry is in its place at once).
eng::ActionInterval* moveTo(eng::ActionInterval* motion, float duration, eng::Vec2 to);
// The same for a move out of the way: the wait first, then the jump, so
// what moves away stays in sight (fading, say) until it is gone.
eng::ActionInterval* moveAway(eng::ActionInterval* motion, float duration, eng::Vec2 to);
// `motion`, a turn or scale that is only for show; with reduced motion a wait
// of the same duration that changes nothing.
eng::ActionInterval* decoration(eng::ActionInterval* motion);

}  // namespace QvComfort
