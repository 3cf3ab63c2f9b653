#include "ui/FocusModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Director.h"
#include "core/Scheduler.h"
#include "input/TouchDispatcher.h"
#include "scene/DrawNode.h"
#include "scene/Scene.h"
#include "ui/Control.h"

namespace eng {

namespace {

const Color4F kRingOuter{0.05f, 0.08f, 0.15f, 0.85f};
const Color4F kRingInner{1.0f, 0.93f, 0.35f, 1.0f};

Vec2 centreOf(const Rect& r) {
    return {r.getMidX(), r.getMidY()};
}

Rect worldBox(const Node* node) {
    return node->getNodeToWorldTransform().applyRect(Rect{Vec2{}, node->getContentSize()});
}

bool shown(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The gap between two spans (0 when they overlap).
float gap(float aMin, float aMax, float bMin, float bMax) {
    if (aMax < bMin) return bMin - aMax;
    if (bMax < aMin) return aMin - bMax;
    return 0;
}

struct Walk {
    const Size win;
    std::vector<FocusModel::Item> found;
    // The topmost trap seen so far and how many items had been found when it
    // was met: what it holds is found after that.
    Node* trap = nullptr;
    std::size_t trapStart = 0;

    void add(Node* node, const Rect& box) {
        const Vec2 c = centreOf(box);
        if (box.size.width <= 0 || box.size.height <= 0) return;
        if (c.x < 0 || c.y < 0 || c.x > win.width || c.y > win.height) return;
        found.push_back({node, box});
    }

    // In drawing order, so a trap drawn later lies over one drawn earlier.
    void visit(Node* node) {
        if (!node->isVisible() || !node->isRunning()) return;
        if (auto* t = dynamic_cast<FocusTrap*>(node); t && t->trapsFocus()) {
            trap = node;
            trapStart = found.size();
        }
        if (auto* target = dynamic_cast<FocusTarget*>(node)) {
            if (target->canTakeFocus()) add(node, target->focusBox());
        } else if (auto* control = dynamic_cast<Control*>(node)) {
            if (control->isEnabled() && control->getDisplayedOpacity() > 0 &&
                TouchDispatcher::getInstance().isRegistered(control))
                add(node, worldBox(node));
        }
        node->sortAllChildren();
        for (Node* child : node->getChildren()) visit(child);
    }
};

// What the scheduler calls each frame: a plain object, so it outlives nothing
// it needs (a node would need the director's managers when it goes).
class Ticker : public Ref {};

bool isTrapOpenIn(Node* scene, const Ref* trap) {
    // A trap counts while it is shown in the running scene and still traps.
    if (!trap || !scene) return false;
    auto* node = dynamic_cast<Node*>(const_cast<Ref*>(trap));
    auto* t = dynamic_cast<FocusTrap*>(node);
    if (!node || !t || !t->trapsFocus() || !node->isRunning() || !shown(node)) return false;
    for (Node* n = node; n; n = n->getParent())
        if (n == scene) return true;
    return false;
}

}  // namespace

FocusModel& FocusModel::getInstance() {
    static FocusModel model;
    return model;
}

// --- the choices ----------------------------------------------------------------------------

int FocusModel::nearest(const std::vector<Rect>& boxes, int from, Direction d) {
    if (from < 0 || from >= static_cast<int>(boxes.size())) return -1;
    const Rect& a = boxes[static_cast<std::size_t>(from)];
    const Vec2 ac = centreOf(a);
    const bool horizontal = d == Direction::Left || d == Direction::Right;
    const float sign = (d == Direction::Right || d == Direction::Up) ? 1.0f : -1.0f;
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (static_cast<int>(i) == from) continue;
        const Rect& b = boxes[i];
        const Vec2 bc = centreOf(b);
        // How far it lies the way the arrow points, centre to centre; what
        // does not lie that way at all is not a candidate.
        const float along = sign * (horizontal ? bc.x - ac.x : bc.y - ac.y);
        if (along < 0.5f) continue;
        // A box level with this one (their spans across the arrow overlap)
        // beats a nearer one off to the side.
        const float across = horizontal ? gap(a.getMinY(), a.getMaxY(), b.getMinY(), b.getMaxY())
                                        : gap(a.getMinX(), a.getMaxX(), b.getMinX(), b.getMaxX());
        const float offset = std::fabs(horizontal ? bc.y - ac.y : bc.x - ac.x);
        const float score = along + 3.0f * across + 0.5f * offset;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<int> FocusModel::readingOrder(const std::vector<Rect>& boxes) {
    std::vector<int> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    auto box = [&](int i) -> const Rect& { return boxes[static_cast<std::size_t>(i)]; };
    // Top to bottom first (y grows upwards)...
    std::stable_sort(order.begin(), order.end(),
                     [&](int l, int r) { return box(l).getMidY() > box(r).getMidY(); });
    // ... then the boxes whose centres lie level with the row's first one form
    // a row, read left to right.
    for (std::size_t start = 0; start < order.size();) {
        const Rect& first = box(order[start]);
        std::size_t end = start + 1;
        while (end < order.size() && box(order[end]).getMidY() >= first.getMinY()) ++end;
        std::stable_sort(order.begin() + static_cast<long>(start),
                         order.begin() + static_cast<long>(end),
                         [&](int l, int r) { return box(l).getMidX() < box(r).getMidX(); });
        start = end;
    }
    return order;
}

int FocusModel::central(const std::vector<Rect>& boxes, Vec2 c) {
    int best = -1;
    float bestDistance = 0, bestCentre = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Rect& b = boxes[i];
        const float dx = gap(c.x, c.x, b.getMinX(), b.getMaxX());
        const float dy = gap(c.y, c.y, b.getMinY(), b.getMaxY());
        const float distance = std::hypot(dx, dy);
        const Vec2 bc = centreOf(b);
        const float centre = std::hypot(bc.x - c.x, bc.y - c.y);
        if (best < 0 || distance < bestDistance - 0.5f ||
            (distance < bestDistance + 0.5f && centre < bestCentre - 0.5f)) {
            best = static_cast<int>(i);
            bestDistance = distance;
            bestCentre = centre;
        }
    }
    return best;
}

// --- the screen -----------------------------------------------------------------------------

std::vector<FocusModel::Item> FocusModel::items(Node* root, Node** trap) const {
    Walk walk{Director::getInstance().getWinSize(), {}, nullptr, 0};
    if (root) walk.visit(root);
    std::vector<Item> list;
    if (walk.trap)
        list.assign(walk.found.begin() + static_cast<long>(walk.trapStart), walk.found.end());
    else
        list = std::move(walk.found);
    // Only what lies inside the trap: what followed it in the walk may be a
    // sibling drawn over it.
    if (walk.trap) {
        std::erase_if(list, [&](const Item& item) {
            for (Node* n = item.node; n; n = n->getParent())
                if (n == walk.trap) return false;
            return true;
        });
    }
    std::vector<Rect> boxes;
    for (const Item& item : list) boxes.push_back(item.box);
    std::vector<Item> ordered;
    for (int i : readingOrder(boxes)) ordered.push_back(list[static_cast<std::size_t>(i)]);
    if (trap) *trap = walk.trap;
    return ordered;
}

int FocusModel::indexOf(const std::vector<Item>& list, const Node* node) const {
    if (!node) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].node == node) return static_cast<int>(i);
    return -1;
}

void FocusModel::focusOn(Node* node, bool chosen) {
    focus_ = WeakPtr<Ref>(node);
    chosen_ = chosen && node;
}

void FocusModel::refresh(std::vector<Item>& list, Node*& trap) {
    Scene* scene = Director::getInstance().getRunningScene();
    list = items(scene, &trap);
    // Traps that closed give back the focus they found.
    while (!saved_.empty() && !isTrapOpenIn(scene, saved_.back().trap.get())) {
        const Saved s = saved_.back();
        saved_.pop_back();
        focusOn(static_cast<Node*>(s.focus.get()), s.chosen);
    }
    if (trap && (saved_.empty() || saved_.back().trap.get() != trap)) {
        saved_.push_back({WeakPtr<Ref>(trap), focus_, chosen_});
        focusOn(nullptr, false);
        // A popup opened by a key shows where the focus is at once.
        if (keyboard_) shown_ = true;
    }
    lastTrap_ = WeakPtr<Ref>(trap);
    Node* current = static_cast<Node*>(focus_.get());
    if (indexOf(list, current) >= 0 && chosen_) return;
    // Lost (hidden, disabled, gone with its screen) or never chosen: the
    // widget nearest the screen's centre, which follows a screen that is
    // still sliding in until the player moves.
    std::vector<Rect> boxes;
    for (const Item& item : list) boxes.push_back(item.box);
    const Size win = Director::getInstance().getWinSize();
    const int c = central(boxes, {win.width / 2, win.height / 2});
    focusOn(c >= 0 ? list[static_cast<std::size_t>(c)].node : nullptr, false);
}

Node* FocusModel::focused() {
    std::vector<Item> list;
    Node* trap = nullptr;
    refresh(list, trap);
    return static_cast<Node*>(focus_.get());
}

bool FocusModel::isTrapOpen() {
    std::vector<Item> list;
    Node* trap = nullptr;
    refresh(list, trap);
    return trap != nullptr;
}

bool FocusModel::move(Direction d) {
    ensureTicking();
    std::vector<Item> list;
    Node* trap = nullptr;
    refresh(list, trap);
    const int from = indexOf(list, static_cast<Node*>(focus_.get()));
    if (from < 0) return false;
    if (!shown_) {
        shown_ = true;
        chosen_ = true;
        tick();
        return true;
    }
    std::vector<Rect> boxes;
    for (const Item& item : list) boxes.push_back(item.box);
    const auto* target = dynamic_cast<FocusTarget*>(list[static_cast<std::size_t>(from)].node);
    if (target && !pressing_) {
        const int dx = d == Direction::Right ? 1 : d == Direction::Left ? -1 : 0;
        const int dy = d == Direction::Up ? 1 : d == Direction::Down ? -1 : 0;
        const std::vector<Vec2> road = target->focusRoad(dx, dy);
        if (!road.empty()) {
            send(FingerPhase::Began, road.front());
            for (std::size_t i = 1; i < road.size(); ++i) send(FingerPhase::Moved, road[i]);
            send(FingerPhase::Ended, road.back());
            chosen_ = true;
            return true;
        }
    }
    const int to = nearest(boxes, from, d);
    chosen_ = true;
    if (to >= 0) focusOn(list[static_cast<std::size_t>(to)].node, true);
    tick();
    return true;
}

bool FocusModel::next(bool backwards) {
    ensureTicking();
    std::vector<Item> list;
    Node* trap = nullptr;
    refresh(list, trap);
    if (list.empty()) return false;
    int at = indexOf(list, static_cast<Node*>(focus_.get()));
    if (!shown_ && at >= 0) {
        shown_ = true;
        chosen_ = true;
        tick();
        return true;
    }
    const int n = static_cast<int>(list.size());
    at = at < 0 ? 0 : (at + (backwards ? n - 1 : 1)) % n;
    shown_ = true;
    focusOn(list[static_cast<std::size_t>(at)].node, true);
    tick();
    return true;
}

bool FocusModel::pressDown() {
    ensureTicking();
    if (pressing_) pressUp();
    std::vector<Item> list;
    Node* trap = nullptr;
    refresh(list, trap);
    const int at = indexOf(list, static_cast<Node*>(focus_.get()));
    if (at < 0 && trap && list.empty()) {
        // Nothing to focus in it: the press is a tap on the trap itself.
        const Rect box = worldBox(trap);
        const Size win = Director::getInstance().getWinSize();
        pressAt_ = box.size.width > 0 && box.size.height > 0 ? centreOf(box)
                                                             : Vec2{win.width / 2, win.height / 2};
    } else if (at >= 0) {
        if (!shown_) {
            // Blind presses are none: the first one shows what would be pressed.
            shown_ = true;
            chosen_ = true;
            tick();
            return false;
        }
        pressAt_ = centreOf(list[static_cast<std::size_t>(at)].box);
        chosen_ = true;
    } else {
        return false;
    }
    pressing_ = true;
    send(FingerPhase::Began, pressAt_);
    return true;
}

bool FocusModel::pressUp() {
    if (!pressing_) return false;
    pressing_ = false;
    send(FingerPhase::Ended, pressAt_);
    return true;
}

void FocusModel::hide() {
    shown_ = false;
    tick();
}

void FocusModel::setKeyboardInUse(bool inUse) {
    keyboard_ = inUse;
    if (inUse) ensureTicking();
}

void FocusModel::reset() {
    if (Node* ring = static_cast<Node*>(ring_.get())) ring->removeFromParent();
    if (ticker_) Director::getInstance().getScheduler()->unscheduleUpdate(ticker_.get());
    ring_ = WeakPtr<Ref>();
    ticker_ = nullptr;
    focus_ = WeakPtr<Ref>();
    lastTrap_ = WeakPtr<Ref>();
    saved_.clear();
    chosen_ = shown_ = keyboard_ = pressing_ = false;
}

void FocusModel::send(FingerPhase phase, Vec2 at) {
    if (sink_) {
        sink_(phase, at);
        return;
    }
    TouchDispatcher::getInstance().touch(kFinger, phase, at);
}

// --- the ring -------------------------------------------------------------------------------

void FocusModel::ensureTicking() {
    if (!ticker_) {
        ticker_ = new Ticker();
        ticker_->release();  // the RefPtr's reference is the one
    }
    // Once per target: a second call changes nothing, and a director reset
    // (which drops every update) is mended at the next key.
    Director::getInstance().getScheduler()->scheduleUpdate(ticker_.get(), 1000, false,
                                                           [this](float) { tick(); });
}

void FocusModel::tick() {
    // A mouse player's frames walk nothing.
    if (!shown_ && !keyboard_) {
        placeRing(nullptr, nullptr);
        return;
    }
    std::vector<Item> list;
    Node* trap = nullptr;
    refresh(list, trap);
    const int at = indexOf(list, static_cast<Node*>(focus_.get()));
    placeRing(Director::getInstance().getRunningScene(),
              shown_ && at >= 0 ? &list[static_cast<std::size_t>(at)] : nullptr);
}

void FocusModel::placeRing(Node* scene, const Item* item) {
    auto* ring = static_cast<DrawNode*>(ring_.get());
    if (!item || !scene) {
        if (ring) ring->setVisible(false);
        return;
    }
    if (!ring || ring->getParent() != scene) {
        if (ring) ring->removeFromParent();
        ring = DrawNode::create();
        scene->addChild(ring, kRingZOrder);
        ring_ = WeakPtr<Ref>(ring);
    }
    ring->setVisible(true);
    ring->clear();
    // The scene's own space is the screen's. A widget as wide as the screen
    // (a strip, an area under a dialog) keeps its whole ring on the screen.
    const Rect b = item->box;
    const Size win = Director::getInstance().getWinSize();
    const float pad = 5, edge = 5;
    const float x0 = std::max(b.getMinX() - pad, edge);
    const float x1 = std::min(b.getMaxX() + pad, win.width - edge);
    const float y0 = std::max(b.getMinY() - pad, edge);
    const float y1 = std::min(b.getMaxY() + pad, win.height - edge);
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) ring->drawSegment(corners[i], corners[(i + 1) % 4], 4, kRingOuter);
    for (int i = 0; i < 4; ++i)
        ring->drawSegment(corners[i], corners[(i + 1) % 4], 2.5f, kRingInner);
}

}  // namespace eng
