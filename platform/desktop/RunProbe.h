#pragma once
// What the screen being played tells the run about itself: its board (for
// the state hash) and its counters (for the run's report). A screen sets
// itself as the probe while it is on stage; a run without one reports and
// hashes only what every screen shares (level progress, stored settings).
class QvGameLogic;
struct RunReport;

class RunProbe {
public:
    virtual ~RunProbe() = default;
    // The rules of the board on screen, or null.
    virtual const QvGameLogic* probeBoard() const = 0;
    // Fills mode, stage, moves, chains, score, level points, levels completed
    // and the result; the run adds frames, times and the state hash.
    virtual void fillReport(RunReport& report) const = 0;
};

// Not owned. A screen that leaves calls clearRunProbe(this), which clears the
// probe only while it is still this screen's.
void setRunProbe(RunProbe* probe);
void clearRunProbe(const RunProbe* probe);
RunProbe* currentRunProbe();
