#pragma once
// Holds the running actions of every node and steps them once per frame.
//
// Targets are not retained (a node removes its actions on cleanup and on
// destruction); actions are retained while they run. An action's callback may
// stop actions, remove or destroy nodes and run new actions: removed actions
// are never stepped again, new ones step from the next frame on.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "actions/ActionPool.h"

namespace eng {

class Action;
class Node;
struct ActionLane;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target`. `paused` applies only when the target has no
    // running actions yet; otherwise the action joins the target's state.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(float dt);

private:
    struct Slot {
        Action* action;          // null once removed during an update
        ActionLane* lane;        // the action's running state, for the common ones
        std::uint64_t bornTick;  // not stepped in the tick that added it
    };
    // Most nodes run one or two actions at a time: those live inside the entry,
    // so a frame touches one block per node rather than two.
    struct Entry {
        static constexpr std::uint32_t kInline = 2;
        // With the lanes, apart from the action objects (see ActionPool.h).
        static void* operator new(std::size_t size) { return actionpool::allocateState(size); }
        static void operator delete(void* block, std::size_t size) {
            actionpool::releaseState(block, size);
        }
        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry() {
            if (slots != inlineSlots) delete[] slots;
        }
        void push(Slot s);
        void erase(std::uint32_t i);
        void compact(ActionManager& owner);  // drops the null slots

        Node* target = nullptr;
        Slot* slots = inlineSlots;
        std::uint32_t count = 0;
        std::uint32_t capacity = kInline;
        bool paused = false;
        bool removed = false;
        Slot inlineSlots[kInline];
    };

    void retire(Action* action);
    // Frees a lane at once, or after the update when it may be stepping now.
    void dropLane(ActionLane* lane);
    void freeLane(ActionLane* lane);
    void detachEntry(Entry* entry);
    void collectGarbage();

    std::vector<Entry*> entries_;
    std::unordered_map<Node*, Entry*> index_;
    std::vector<Action*> graveyard_;  // removed during an update, released after it
    std::vector<Action*> releasing_;
    std::vector<ActionLane*> deadLanes_;
    std::uint64_t tick_ = 0;
    bool updating_ = false;
    bool garbage_ = false;
};

}  // namespace eng
