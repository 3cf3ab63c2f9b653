#pragma once
// A large job split into pieces that run at once, each on a thread of its own
// and the first on the caller's: encoding a screenshot, making a board's
// pictures.
#include <algorithm>
#include <thread>
#include <vector>

namespace eng {

// How many pieces to run for `wanted` pieces of work: no more than the
// processors and `most`, and at least one.
inline int sideBySidePieces(int wanted, int most) {
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(std::min(processors, wanted), 1, most);
}

// Runs piece(0) … piece(pieces - 1) at once and returns when all are done.
template <class Piece>
void runSideBySide(int pieces, const Piece& piece) {
    std::vector<std::thread> workers;
    for (int p = 1; p < pieces; ++p) workers.emplace_back(piece, p);
    piece(0);
    for (std::thread& t : workers) t.join();
}

}  // namespace eng
