/*
 * Computes holder positions, scale and row count from the numbers passed in, keeping no state.
 */
#include "QvGamePlacement.h"

#include <algorithm>

#include "QvLevelDropMatrix.h"

QvGameKeyPositions QvGamePlacement::keyPositions(const QvGameFrame& f) {
    const int W = f.width, H = f.height, B = f.bottom, T = f.top;
    const int fw = f.fieldWidth, fh = f.fieldHeight;
    const int M = H - T;  // what lies above the band
    QvGameKeyPositions k;
    k.xL = static_cast<float>(-(W / 2));
    k.xR = static_cast<float>(W / 2 - fw);
    k.xC = static_cast<float>(-(fw / 2));
    k.yT = static_cast<float>(H / 2 - fh - M);
    k.yB = static_cast<float>(B - H / 2);
    // With H 960, band 100 to 800 and board height 480, M is 160: yT = -160, yB = -380 and yC = 50
    // - 240 - 80 = -270, midway between them.
    k.yC = static_cast<float>(B / 2 - fh / 2 - M / 2);
    return k;
}

eng::Vec2 QvGamePlacement::holderPosition(const QvGameFrame& f) {
    return {-static_cast<float>(f.fieldWidth) * 0.5f,
            static_cast<float>(f.bottom + (f.top - f.bottom) / 2) -
                static_cast<float>(f.height) * 0.5f - static_cast<float>(f.fieldHeight) * 0.5f};
}

float QvGamePlacement::holderScale(int elementSize, int screenWidth) {
    if (screenWidth <= 0) return 1.0f;
    return static_cast<float>(8 * elementSize) / static_cast<float>(screenWidth);
}

int QvGamePlacement::rowsForBand(int bottom, int top, int elementSize) {
    // An empty or inverted band gives 0 rows; a band of 700 with cells of 80 gives 8, leaving 60
    // pixels over.
    if (elementSize <= 0 || top <= bottom) return 0;
    return std::min((top - bottom) / elementSize, QvLevelDropMatrix::kMaxSide);
}
