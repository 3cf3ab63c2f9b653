#pragma once
// A screen outside the game's own scenes (the level sandbox) that shows a
// board sets itself as the probe while it is on stage, so that the state hash
// covers its board; the game's play screens are found by their scene.
class QvGameLogic;

class RunProbe {
public:
    virtual ~RunProbe() = default;
    // The rules of the board on screen, or null.
    virtual const QvGameLogic* probeBoard() const = 0;
};

// Not owned. A screen that leaves calls clearRunProbe(this), which clears the
// probe only while it is still this screen's.
void setRunProbe(RunProbe* probe);
void clearRunProbe(const RunProbe* probe);
RunProbe* currentRunProbe();
