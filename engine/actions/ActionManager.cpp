#include "actions/ActionManager.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "actions/Action.h"
#include "actions/ActionLane.h"

namespace eng {

void ActionManager::Entry::push(Slot s) {
    if (count == capacity) {
        auto* grown = new Slot[capacity * 2];
        std::copy(slots, slots + count, grown);
        if (slots != inlineSlots) delete[] slots;
        slots = grown;
        capacity *= 2;
    }
    slots[count++] = s;
}

void ActionManager::Entry::erase(std::uint32_t i) {
    std::copy(slots + i + 1, slots + count, slots + i);
    --count;
}

void ActionManager::Entry::compact(ActionManager& owner) {
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (slots[i].action)
            slots[kept++] = slots[i];
        else if (slots[i].lane)
            owner.dropLane(slots[i].lane);
    }
    count = kept;
}

void ActionManager::freeLane(ActionLane* lane) {
    lane->~ActionLane();
    actionpool::releaseState(lane, sizeof(ActionLane));
}

void ActionManager::dropLane(ActionLane* lane) {
    if (updating_)
        deadLanes_.push_back(lane);
    else
        freeLane(lane);
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    collectGarbage();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target);
    assert(!action->getTarget() && "addAction: the action is already running; run a clone");
    if (!action || !target) return;
    Entry* e;
    auto it = index_.find(target);
    if (it != index_.end()) {
        e = it->second;
    } else {
        e = new Entry;
        e->target = target;
        e->paused = paused;
        entries_.push_back(e);
        index_[target] = e;
    }
    action->retain();
    e->push({action, nullptr, tick_});
    action->startWithTarget(target);
    // The common actions run from a block of their own (see ActionLane.h).
    void* block = actionpool::allocateState(sizeof(ActionLane));
    auto* lane = new (block) ActionLane;
    if (ActionLane::build(*lane, action, target)) {
        e->slots[e->count - 1].lane = lane;
    } else {
        freeLane(lane);
    }
}

// Drops the manager's reference: at once, or after the update when the action
// might be on the call stack right now.
void ActionManager::retire(Action* action) {
    action->stop();
    if (updating_) {
        graveyard_.push_back(action);
        garbage_ = true;
    } else {
        action->release();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto it = index_.find(action->getOriginalTarget());
    if (it == index_.end()) return;
    Entry* e = it->second;
    for (std::uint32_t i = 0; i < e->count; ++i) {
        if (e->slots[i].action != action) continue;
        if (updating_) {
            e->slots[i].action = nullptr;
        } else {
            if (e->slots[i].lane) dropLane(e->slots[i].lane);
            e->erase(i);
            if (e->count == 0) detachEntry(e);
        }
        retire(action);
        return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

void ActionManager::detachEntry(Entry* e) {
    auto idx = index_.find(e->target);
    if (idx != index_.end() && idx->second == e) index_.erase(idx);
    // Only flagged: the entries keep their order, and a screen of thousands
    // of nodes going away does not search the list once per node. The flagged
    // ones go at the end of the next update (or when the manager goes).
    for (std::uint32_t i = 0; i < e->count; ++i)
        if (e->slots[i].lane) dropLane(std::exchange(e->slots[i].lane, nullptr));
    e->removed = true;
    e->count = 0;
    garbage_ = true;
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = index_.find(target);
    if (it == index_.end()) return;
    Entry* e = it->second;
    if (updating_) {
        for (std::uint32_t i = 0; i < e->count; ++i)
            if (e->slots[i].action) retire(std::exchange(e->slots[i].action, nullptr));
        detachEntry(e);
        return;
    }
    // Out of every list before any release: a release may destroy objects
    // whose destructors come back here.
    std::vector<Action*> actions;
    actions.reserve(e->count);
    for (std::uint32_t i = 0; i < e->count; ++i) actions.push_back(e->slots[i].action);
    detachEntry(e);
    for (Action* a : actions) retire(a);
}

void ActionManager::removeAllActions() {
    // In the order the targets came, never the index's (address) order: what
    // a release destroys on the way must not depend on where things live.
    std::vector<Node*> targets;
    targets.reserve(entries_.size());
    for (const Entry* e : entries_)
        if (!e->removed) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    auto it = index_.find(target);
    if (it == index_.end()) return nullptr;
    const Entry* e = it->second;
    for (std::uint32_t i = 0; i < e->count; ++i)
        if (e->slots[i].action && e->slots[i].action->getTag() == tag) return e->slots[i].action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    auto it = index_.find(target);
    if (it == index_.end()) return 0;
    const Entry* e = it->second;
    std::size_t n = 0;
    for (std::uint32_t i = 0; i < e->count; ++i)
        if (e->slots[i].action) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (auto it = index_.find(target); it != index_.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (auto it = index_.find(target); it != index_.end()) it->second->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    auto it = index_.find(target);
    return it != index_.end() && it->second->paused;
}

void ActionManager::update(float dt) {
    ++tick_;
    updating_ = true;
    // Entries added during the loop are appended beyond n and wait for the next
    // frame; removed ones are only flagged until the loop is over.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // With thousands of targets the walk waits on memory more than it
        // computes: start loading the entries, then what they point at (the
        // running state, the node), some targets ahead (a target steps in a
        // few nanoseconds, a line from busy memory comes in hundreds).
        constexpr std::size_t kEntriesAhead = 32, kStatesAhead = 16;
        if (i + kEntriesAhead < n) {
            const char* entry = reinterpret_cast<const char*>(entries_[i + kEntriesAhead]);
            __builtin_prefetch(entry);
            __builtin_prefetch(entry + sizeof(Entry) - 1);
        }
        if (i + kStatesAhead < n) {
            const Entry* ahead = entries_[i + kStatesAhead];
            if (ahead->count) {
                const Slot& s = ahead->slots[0];
                const char* state = s.lane ? reinterpret_cast<const char*>(s.lane)
                                           : reinterpret_cast<const char*>(s.action);
                // A lane spans up to three lines, the part running now in any.
                static_assert(sizeof(ActionLane) <= 144, "a lane is read in at most three lines");
                __builtin_prefetch(state);
                __builtin_prefetch(state + 64);
                if (s.lane) __builtin_prefetch(state + sizeof(ActionLane) - 1);
                const char* node = reinterpret_cast<const char*>(ahead->target);
                __builtin_prefetch(node, 1);
                __builtin_prefetch(node + 64, 1);
            }
        }
        Entry* e = entries_[i];
        for (std::uint32_t j = 0; j < e->count; ++j) {
            if (e->removed || e->paused) break;
            Action* a = e->slots[j].action;
            if (!a || e->slots[j].bornTick == tick_) continue;
            if (ActionLane* lane = e->slots[j].lane) {
                const auto r = lane->step(
                    dt, e->target, [e, j, a] { return !e->removed && e->slots[j].action == a; });
                if (r == ActionLane::Result::Done) {
                    e->slots[j].action = nullptr;
                    retire(a);
                }
                continue;
            }
            a->step(dt);
            if (e->removed || e->slots[j].action != a) continue;  // removed while stepping
            if (a->isDone()) {
                e->slots[j].action = nullptr;
                retire(a);
            }
        }
    }
    updating_ = false;
    if (garbage_) collectGarbage();
}

void ActionManager::collectGarbage() {
    garbage_ = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [this](Entry* e) {
                                      e->compact(*this);
                                      if (!e->removed && e->count) return false;
                                      auto idx = index_.find(e->target);
                                      if (idx != index_.end() && idx->second == e)
                                          index_.erase(idx);
                                      // A removed entry has no live slots left; an
                                      // empty one simply goes.
                                      delete e;
                                      return true;
                                  }),
                   entries_.end());
    // Releases last: they may destroy nodes, which come back to remove their
    // (already gone) actions.
    for (ActionLane* lane : deadLanes_) freeLane(lane);
    deadLanes_.clear();
    releasing_.swap(graveyard_);
    for (Action* a : releasing_) a->release();
    releasing_.clear();
}

}  // namespace eng
