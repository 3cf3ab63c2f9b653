/*
 * Gives the board rules all they reach outside themselves and records what they ask for. The rules
 * take elements, records and emitters from FakePools, show them through FakeView and hand them
 * back; the stores own these objects, while the queues pass bare pointers. A delay becomes an
 * entry in the view's pending list, and step runs it once the view's clock has reached it.
 * RecordingBackend collects achievements apart from the view. Tests read the outcome straight from
 * the public fields, so most methods here only write down their arguments.
 */
#pragma once
// Stand-ins for the element sprites, the pools and the board view, so the
// board rules can be played without a scene. Time moves only when a test
// steps it, one 1/60 s frame at a time.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlatformBackend.h"
#include "QvBoardElement.h"
#include "QvBoardEmitter.h"
#include "QvBoardPools.h"
#include "QvBoardView.h"
#include "QvConstants.h"
#include "QvEnums.h"
#include "SilentPlatformBackend.h"

namespace boardtest {

// Column first, then row, so {0, 3} is column 0, row 3. The comparison lets tests match whole
// lists of cells at once.
struct Cell {
    int c, r;
    bool operator==(const Cell&) const = default;
};

// Boosts given to elements by the rules (non-forced, animated placements).
struct BoostLog {
    std::vector<int> placed;
};

// Holds an element's state with no sprite behind it. Nothing here starts a timer or returns the
// element to its pool; that is left to the caller.
class FakeElement : public QvBoardElement {
public:
    explicit FakeElement(BoostLog* log) : log_(log) {}

    int getElementType() const override { return type; }
    int getBoostType() const override { return boost; }
    eng::Color3B getElementColor() const override { return color; }
    int getElementColorType() const override { return colorType; }
    bool isDead() const override { return dead; }
    int getColumn() const override { return column; }
    int getRow() const override { return row; }
    void setColumn(int c) override { column = c; }
    void setRow(int r) override { row = r; }
    void setTargetDelay(float d) override { targetDelay = d; }
    bool getSideCheck(int side) const override { return sides[side]; }
    void setSideCheck(int side, bool v) override { sides[side] = v; }
    void getSideChecks(bool (&out)[ElementData::SIDE_COUNT]) const override {
        std::copy(std::begin(sides), std::end(sides), out);
    }

    // Readies a pooled element for its next use. It resets only what is listed here: the drop
    // count, deadOrder, the target delay, the vibration values and the position keep what the
    // previous use left in them.
    void init(int c, int r, const ElementPref& pref, int, const zelArray<ElementPref>&,
              int) override {
        clearCheckSides();
        zombie = dead = selected = false;
        type = pref.shape;
        colorType = pref.color;
        color = palette[pref.color].rgb;
        boost = BOOST_NONE;
        column = c;
        row = r;
        onBoard = true;
        lastDrop = -100;
    }
    void setSelected() override { selected = true; }
    void clearSelect() override { selected = false; }
    void increaseVibration(int index, int length) override {
        vibrationIndex = index;
        vibrationLength = length;
    }
    bool setBoost(int code, bool force, bool animate) override {
        // An element that already has a boost refuses another unless forced, and the refusal
        // leaves no trace in the log.
        if (boost != BOOST_NONE && !force) return false;
        boost = code;
        if (!force && animate && code != BOOST_NONE && log_) log_->placed.push_back(code);
        return true;
    }
    void startDrop(int dropType, float order) override {
        lastDrop = dropType;
        lastDropOrder = order;
        ++drops;
    }
    // Marks the element dead at once and keeps the order for tests to read. The order is not
    // turned into a wait here.
    void startDeadAnimation(float order) override {
        dead = true;
        deadOrder = order;
        selected = false;
    }
    // Refuses a selected element or one that is a zombie already. Success sets only the flag; type
    // stays as it was.
    bool setZombie() override {
        if (zombie || selected) return false;
        zombie = true;
        return true;
    }
    // Clearing sets every side to true, not false. The array itself starts out false, so an
    // element has its sides set only after init or this call.
    void clearCheckSides() override { std::fill(std::begin(sides), std::end(sides), true); }
    void setBoardPosition(const eng::Vec2& p) override { position = p; }
    eng::Vec2 getBoardPosition() const override { return position; }
    void leaveBoard() override { onBoard = false; }
    void releaseFromBoard() override { onBoard = false; }
    // A constant, as no references are counted here: the pool's store owns the element for its
    // whole life.
    unsigned retainCount() const override { return 1; }

    int type = 0, boost = BOOST_NONE, colorType = 0;
    eng::Color3B color;
    bool dead = false, selected = false, zombie = false, onBoard = false;
    int column = 0, row = 0;
    float targetDelay = 0;
    bool sides[ElementData::SIDE_COUNT] = {};
    int vibrationIndex = -1, vibrationLength = -1;
    int lastDrop = -100, drops = 0;
    float lastDropOrder = 0, deadOrder = -1;
    eng::Vec2 position{-200, -200};

private:
    // Not owned, and may be null, in which case no boost is logged. Otherwise the log must outlive
    // the element.
    BoostLog* log_;
};

class FakeEmitter : public QvBoardEmitter {
public:
    void detachFromParent() override { attached = false; }
    void setBurstColor(const eng::Color4F& c) override { color = c; }
    void setBoardPosition(const eng::Vec2& p) override { position = p; }
    void stopSystem() override { running = false; }
    void resetSystem() override {
        running = true;
        ++bursts;
    }
    bool attached = false, running = false;
    int bursts = 0;
    eng::Color4F color;
    eng::Vec2 position;
};

// Queues as the real pools keep them: take from the back, give back at the
// front. A ring of fixed room, so taking and giving back never allocate.
template <class T>
class FakeQueue {
public:
    // Has to come before the first giveBack: a ring without room drops whatever it is given. It
    // leaves head_ and size_ alone, so it suits only an empty queue.
    void reserve(std::size_t n) { ring_.assign(n, nullptr); }
    T take() {
        if (size_ == 0) return nullptr;
        --size_;
        // The oldest item lies at the far end from head_. With room for 4, giving back A then B
        // puts them in slots 3 and 2 and leaves head_ at 2; the next take computes 2 + 1 = 3 and
        // returns A. A sum past the end wraps round to the start.
        std::size_t at = head_ + size_;
        if (at >= ring_.size()) at -= ring_.size();
        return ring_[at];
    }
    void giveBack(T item) {
        if (size_ == ring_.size())
            return;  // more back than ever taken: a fault the tests would see
        head_ = head_ == 0 ? ring_.size() - 1 : head_ - 1;
        ring_[head_] = item;
        ++size_;
    }
    std::size_t size() const { return size_; }

private:
    std::vector<T> ring_;
    std::size_t head_ = 0, size_ = 0;
};

// boosts is declared before elementStore, so it is destroyed after the elements that point to it.
class FakePools : public QvBoardPools {
public:
    FakePools(int elements, int records, int emitters) {
        // Four times the room needed, so that items given back twice raise the queue's size above
        // the pool's count, where a test can notice it, before the ring is full.
        elementQueue.reserve(static_cast<std::size_t>(elements) * 4);
        recordQueue.reserve(static_cast<std::size_t>(records) * 4);
        emitterQueue.reserve(static_cast<std::size_t>(emitters) * 4);
        for (int i = 0; i < elements; ++i) {
            elementStore.push_back(std::make_unique<FakeElement>(&boosts));
            elementQueue.giveBack(elementStore.back().get());
        }
        for (int i = 0; i < records; ++i) {
            recordStore.push_back(new ElementData(BOOST_NONE));
            recordQueue.giveBack(recordStore.back());
        }
        for (int i = 0; i < emitters; ++i) {
            emitterStore.push_back(std::make_unique<FakeEmitter>());
            emitterQueue.giveBack(emitterStore.back().get());
        }
    }
    ~FakePools() override {
        // Balances the new in the constructor. Records are released through the store, so those
        // still out of the queue are covered too.
        for (ElementData* record : recordStore) record->release();
    }

    QvBoardElement* getElement() override { return elementQueue.take(); }
    void addElement(QvBoardElement* e) override {
        // The cast is unchecked: only a FakeElement may come back here.
        elementQueue.giveBack(static_cast<FakeElement*>(e));
    }
    ElementData* getElementData() override { return recordQueue.take(); }
    void addElementData(ElementData* record) override { recordQueue.giveBack(record); }
    QvBoardEmitter* getDeadParticle() override { return emitterQueue.take(); }
    void addDeadParticle(QvBoardEmitter* e) override {
        emitterQueue.giveBack(static_cast<FakeEmitter*>(e));
    }
    void hideAllElements() override { ++hideCalls; }

    BoostLog boosts;
    std::vector<std::unique_ptr<FakeElement>> elementStore;
    std::vector<ElementData*> recordStore;
    std::vector<std::unique_ptr<FakeEmitter>> emitterStore;
    FakeQueue<FakeElement*> elementQueue;
    FakeQueue<ElementData*> recordQueue;
    FakeQueue<FakeEmitter*> emitterQueue;
    int hideCalls = 0;
};

class FakeView : public QvBoardView {
public:
    // A copy of the record's values at the time of the call, since the record itself can return to
    // its pool and be used again.
    struct Shine {
        Cell cell;
        float time;
        bool byPlayer;
    };
    struct Pending {
        CallId id;
        double due;
        // Only compared, in cancelCallsFor, and never followed or retained.
        eng::Ref* target;
        std::function<void()> call;
    };

    FakeView() {
        // Room for 65,536 entries, so that the lists themselves do not allocate during a run until
        // they outgrow it.
        pending.reserve(1 << 16);
        applied.reserve(1 << 16);
        removed.reserve(1 << 16);
        sounds.reserve(1 << 16);
    }

    void applyShineToElement(ElementData* r) override {
        applied.push_back({{r->column, r->row}, now(), r->byPlayer});
    }
    void removeShineFromElement(ElementData* r) override {
        removed.push_back({{r->column, r->row}, now(), r->byPlayer});
    }
    void showScoreTip(const eng::Vector<ElementData>& records) override {
        ++tips;
        lastTip.clear();
        for (ElementData* r : records) lastTip.push_back({r->column, r->row});
    }
    void addElementToBoard(QvBoardElement*, int zOrder) override {
        ++elementsAdded;
        lastZOrder = zOrder;
    }
    void addEmitterToBoard(QvBoardEmitter* e) override {
        static_cast<FakeEmitter*>(e)->attached = true;
    }
    void playSound(int package, int sound, bool) override {
        // Packs both numbers into one: package 2, sound 7 becomes 207. The pairs stay distinct
        // while sound is between 0 and 99.
        sounds.push_back(package * 100 + sound);
    }
    int getCurrentStage() const override { return stage; }

    CallId runAfter(eng::Ref* target, float seconds, std::function<void()> call) override {
        // Ids count up from 1, so 0 never names a call. The due time counts from the current
        // frame, not from the moment an enclosing call was due.
        pending.push_back({++lastId, time + seconds, target, std::move(call)});
        return lastId;
    }
    void cancelCall(CallId id) override {
        // An id that has run already or was never given out matches nothing, and the list stays as
        // it is.
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [id](const Pending& p) { return p.id == id; }),
                      pending.end());
    }
    void cancelCallsFor(eng::Ref* target) override {
        // When used from inside a running call, this also drops the target's other calls that are
        // due in the same frame.
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [target](const Pending& p) { return p.target == target; }),
                      pending.end());
    }

    // One frame: calls asked for before it whose time has come run in order
    // of time, then of asking.
    void step() {
        time += 1.0 / 60.0;
        // Calls added while this frame runs get higher ids and wait for the next step, even with a
        // delay of 0. Without this limit, a call that keeps asking for another at zero delay would
        // never let the loop end.
        const CallId last = lastId;
        for (;;) {
            auto best = pending.end();
            for (auto it = pending.begin(); it != pending.end(); ++it) {
                // The small margin absorbs the rounding of the summed frames: a delay of 0.5 s
                // asked for at time 0 runs on frame 30, even if the sum falls a hair short of 0.5.
                if (it->id > last || it->due > time + 1e-9) continue;
                if (best == pending.end() || it->due < best->due ||
                    (it->due == best->due && it->id < best->id))
                    best = it;
            }
            if (best == pending.end()) break;
            // Moved out and erased before it runs, because the call may add or cancel entries and
            // so invalidate the iterator. The search then starts afresh for the same reason.
            std::function<void()> call = std::move(best->call);
            pending.erase(best);
            call();
        }
    }
    void stepFrames(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // The time of the frame, not the due time: a call due at 0.07 s runs on frame 5 and reads
    // about 0.083. Tests therefore allow a difference of one frame.
    float now() const { return static_cast<float>(time); }

    std::vector<Pending> pending;
    std::vector<Shine> applied, removed;
    std::vector<Cell> lastTip;
    std::vector<int> sounds;
    int tips = 0, elementsAdded = 0, lastZOrder = 0, stage = 0;
    double time = 0;
    CallId lastId = 0;
};

// The game service as the rules reach it, kept in memory.
class RecordingBackend : public SilentPlatformBackend {
public:
    void submitAchievement(int value, const std::string& id) override {
        // Counted even with recording off, when the list stays unchanged and count and last answer
        // from the earlier entries.
        ++submissions;
        if (recording) achievements.emplace_back(id, value);
    }
    // A fixed day keeps results independent of the date on which the tests run.
    int getCurrentDay() override { return 0; }

    int count(const std::string& id) const {
        return static_cast<int>(std::count_if(achievements.begin(), achievements.end(),
                                              [&](const auto& a) { return a.first == id; }));
    }
    // Searches from the newest entry back, and gives -1 for an id that was never recorded.
    int last(const std::string& id) const {
        for (auto it = achievements.rbegin(); it != achievements.rend(); ++it)
            if (it->first == id) return it->second;
        return -1;
    }

    bool recording = true;
    int submissions = 0;
    std::vector<std::pair<std::string, int>> achievements;
};

}  // namespace boardtest
