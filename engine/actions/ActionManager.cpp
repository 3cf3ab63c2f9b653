#include "actions/ActionManager.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "actions/Action.h"

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target);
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
    e->slots.push_back({action, tick_});
    action->startWithTarget(target);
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
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action != action) continue;
        if (updating_) {
            e->slots[i].action = nullptr;
        } else {
            e->slots.erase(e->slots.begin() + static_cast<std::ptrdiff_t>(i));
            if (e->slots.empty()) detachEntry(e);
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
    if (updating_) {
        e->removed = true;
        garbage_ = true;
        return;
    }
    entries_.erase(std::find(entries_.begin(), entries_.end(), e));
    delete e;
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = index_.find(target);
    if (it == index_.end()) return;
    Entry* e = it->second;
    std::vector<Slot> slots;
    if (updating_) {
        for (Slot& s : e->slots) {
            if (s.action) retire(std::exchange(s.action, nullptr));
        }
        detachEntry(e);
        return;
    }
    // Out of every list before any release: a release may destroy objects
    // whose destructors come back here.
    slots.swap(e->slots);
    detachEntry(e);
    for (Slot& s : slots)
        if (s.action) retire(s.action);
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    targets.reserve(index_.size());
    for (auto& [t, e] : index_) targets.push_back(t);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    auto it = index_.find(target);
    if (it == index_.end()) return nullptr;
    for (const Slot& s : it->second->slots)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    auto it = index_.find(target);
    if (it == index_.end()) return 0;
    std::size_t n = 0;
    for (const Slot& s : it->second->slots)
        if (s.action) ++n;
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
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
        Entry* e = entries_[i];
        for (std::size_t j = 0; j < e->slots.size(); ++j) {
            if (e->removed || e->paused) break;
            Action* a = e->slots[j].action;
            if (!a || e->slots[j].bornTick == tick_) continue;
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
                                      auto& s = e->slots;
                                      s.erase(std::remove_if(s.begin(), s.end(),
                                                             [](const Slot& x) { return !x.action; }),
                                              s.end());
                                      if (!e->removed && !s.empty()) return false;
                                      auto idx = index_.find(e->target);
                                      if (idx != index_.end() && idx->second == e) index_.erase(idx);
                                      // A removed entry has no live slots left; an
                                      // empty one simply goes.
                                      delete e;
                                      return true;
                                  }),
                   entries_.end());
    // Releases last: they may destroy nodes, which come back to remove their
    // (already gone) actions.
    releasing_.swap(graveyard_);
    for (Action* a : releasing_) a->release();
    releasing_.clear();
}

}  // namespace eng
