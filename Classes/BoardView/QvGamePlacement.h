#pragma once
// Where the board holder goes on screen. All positions are those of the
// holder's lower-left corner relative to the screen centre; halves written
// "/ 2" are integer halves, as the board always lands on whole pixels.
#include "base/Geometry.h"

// The corners and centres the board travels between.
struct QvGameKeyPositions {
    float xL = 0;  // board's left edge on the screen's left edge
    float xR = 0;  // board's right edge on the screen's right edge
    float xC = 0;  // centred across
    float yT = 0;  // board's top on the band's top
    float yB = 0;  // board's bottom on the band's bottom
    float yC = 0;  // centred in the band
};

// Screen and band in pixels: W, H, the free band's lower and upper edge
// (screen y), and the board's size.
struct QvGameFrame {
    int width = 0;
    int height = 0;
    int bottom = 0;
    int top = 0;
    int fieldWidth = 0;
    int fieldHeight = 0;
};

class QvGamePlacement {
public:
    static QvGameKeyPositions keyPositions(const QvGameFrame& f);
    // The resting place of the holder: centred across and in the band.
    static eng::Vec2 holderPosition(const QvGameFrame& f);
    // A board of 8 elements fills the screen's width.
    static float holderScale(int elementSize, int screenWidth);
    // Rows of a generated board: as many whole cells as the band holds, never
    // more than a board can have and never negative.
    static int rowsForBand(int bottom, int top, int elementSize);
};
