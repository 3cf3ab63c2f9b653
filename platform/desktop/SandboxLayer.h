#pragma once
// The level sandbox's play screen: one board in the free band between two
// plain panels, the mouse as the finger, every removed chain and a simple
// score on the log, a new board when no move is left. It is the level
// designer's tool to try a level, with or without the game's modes around it.
//
// The board view is built for the window it started in. When the window
// changes size the panels span the new width and the board view (board,
// light trail and grid overlay together) is scaled evenly to fit the new band
// and centred in it, so nothing is stretched and the lights stay on their cells.
// A keyboard or gamepad cursor (QvBoardCursor) sits on the board.
#include <memory>
#include <string>

#include "QvEnums.h"
#include "QvGameHost.h"
#include "QvGameSettings.h"
#include "RunProbe.h"
#include "base/RefPtr.h"
#include "scene/Layer.h"

class QvGame;
class QvBoardViewFactory;
class QvBoardCursor;
class SandboxAutoplay;
struct PlayReport;

namespace eng {
class LayerColor;
}

class SandboxLayer : public eng::Layer, public QvGameHost, public RunProbe {
public:
    // `level` as on the command line ("1", "1_h", "mini", "tutorial_2");
    // `autoplay` moves played by themselves (negative: none), their choices
    // drawn from `seed`. `parts` must outlive the layer.
    static SandboxLayer* create(QvBoardViewFactory* parts, const std::string& level, GameMode mode,
                                long autoplay, long seed = 0);
    ~SandboxLayer() override;

    // The file a level name stands for.
    static std::string levelFile(const std::string& level);
    // A complete board for the level: the file's settings with a fresh map.
    // Null (and a log line) only if not even the fallback board can be made.
    QvGameSettings* loadLevel() const;

    void onRemoveElements(const eng::Vector<ElementData>& records, bool final) override;
    bool isGamePaused() const override { return false; }

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override { onTouchEnded(touch); }
    // The menu key (F1) deals a new board.
    void keyMenuClicked() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    const QvGameLogic* probeBoard() const override;
    // Kept up to date every frame from now on; `report` must outlive the layer.
    void setReport(PlayReport* report) { report_ = report; }

    QvGame* getGame() const { return game_; }
    long getScore() const { return score_; }
    int getChains() const { return chains_; }
    // Top of the bottom panel and bottom of the top panel, in screen pixels.
    int getBandBottom() const { return bandBottom_; }
    int getBandTop() const { return bandTop_; }
    QvBoardCursor* getCursor() const { return cursor_; }
    // Places everything for the window's size as it is now.
    void relayout();

private:
    SandboxLayer(QvBoardViewFactory* parts, std::string level, GameMode mode, long autoplay,
                 long seed);
    bool init() override;
    void startBoard();
    void fieldRefresh(eng::Ref* sender);
    eng::Vec2 fingerInFrame(const eng::Touch* touch) const;

    QvBoardViewFactory* parts_;
    std::string level_;
    GameMode mode_;
    long autoplayMoves_;
    long autoplaySeed_;
    bool autoplayDone_ = false;
    std::unique_ptr<SandboxAutoplay> autoplay_;
    QvGame* game_ = nullptr;  // a child of the holder
    eng::LayerColor* holder_ = nullptr;
    eng::Node* frame_ = nullptr;  // the board view's own window: the holder and the overlay
    eng::LayerColor* panels_[2] = {nullptr, nullptr};  // bottom, top
    QvBoardCursor* cursor_ = nullptr;
    eng::Size native_;  // the window the board view was built for
    int nativeBottom_ = 0, nativeTop_ = 0;
    int bandBottom_ = 0, bandTop_ = 0;
    long score_ = 0;
    int chains_ = 0;
    long moves_ = 0;
    long boardsRequested_ = 0;
    bool refreshPending_ = false;
    PlayReport* report_ = nullptr;
};
