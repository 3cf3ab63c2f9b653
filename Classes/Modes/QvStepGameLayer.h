#pragma once
// The moves modes (white, hardcore, casual): 20 moves, counted down on the
// moves bar, with the mode's record beside the score. A move is every removal
// that reaches the layer with at least one record (a drawn chain of three or
// more, a tapped group); the 20th is scored and then the game is over.
//
// A moves score lives only in the mode's own record ("mini_%1"), written when
// it is beaten, however the game ends: at game over, on leaving early and when
// the layer goes. It never reaches a stage's high score or the total points.
#include <string>

#include "QvBaseGameLayer.h"
#include "base/RefPtr.h"

class QvGameProgressBar;
class QvLabelTTF;

class QvStepGameLayer : public QvBaseGameLayer {
public:
    static constexpr int kMoves = 20;
    static constexpr float kBarMove = 0.2f;

    // Autoreleased; null for a mode that is not a moves mode.
    static QvStepGameLayer* create(GameMode mode);
    ~QvStepGameLayer() override;

    void onEnter() override;
    void onRemoveElements(const RecordList& records, bool apply) override;
    void backToMenuWhithSave() override;
    void showGameOverScreen() override;

    static bool isMovesMode(int mode);

    // --- state, for the desktop's report and the tests -------------------------
    int getMovesLeft() const { return movesLeft; }
    int getRecord() const { return record; }
    QvGameProgressBar* getMovesBar() const { return movesBar.get(); }
    QvLabelTTF* getRecordLabel() const { return recordLabel.get(); }

protected:
    explicit QvStepGameLayer(GameMode mode);

private:
    // Stores this game's score as the mode's record when it beats the one
    // read on entry; true when it did.
    bool saveRecord();
    void addTitle(const char* text, float x, float y);

    std::int32_t movesLeft = kMoves;
    eng::RefPtr<QvGameProgressBar> movesBar;
    eng::RefPtr<QvLabelTTF> recordLabel;
    std::int32_t record = 0;
};
