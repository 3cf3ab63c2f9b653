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

namespace eng {

class Action;
class Node;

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
        std::uint64_t bornTick;  // not stepped in the tick that added it
    };
    struct Entry {
        Node* target = nullptr;
        std::vector<Slot> slots;
        bool paused = false;
        bool removed = false;
    };

    void retire(Action* action);
    void detachEntry(Entry* entry);
    void collectGarbage();

    std::vector<Entry*> entries_;
    std::unordered_map<Node*, Entry*> index_;
    std::vector<Action*> graveyard_;  // removed during an update, released after it
    std::vector<Action*> releasing_;
    std::uint64_t tick_ = 0;
    bool updating_ = false;
    bool garbage_ = false;
};

}  // namespace eng
