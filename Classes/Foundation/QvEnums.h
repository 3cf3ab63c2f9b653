#pragma once
// The numbers every part of the game agrees on. They are stored in level files
// and compared across the board rules, the board view and the mode layers, so
// an enumerator's value must never change.
#include <cstdint>

// Which game is being played: picks the level file, the colouring, the refill
// rule and the layer class.
enum GameMode : std::int32_t {
    MODE_NONE = -1,          // no game (scenes other than the game scene)
    MODE_STAGES = 0,         // the levels of the selected stage, one after another
    MODE_WHITE = 1,          // endless, every element white: only shapes tell them apart
    MODE_HARDCORE = 2,       // endless, colours drawn at random, independent of shape
    MODE_CASUAL = 3,         // endless, shape and colour go together
    MODE_WHITE_STEP = 4,     // as white, ended after 20 moves
    MODE_HARDCORE_STEP = 5,  // as hardcore, ended after 20 moves
    MODE_CASUAL_STEP = 6,    // as casual, ended after 20 moves
    MODE_ZOMBIE = 7,         // set by a level file: elements turn into zombies over time
    MODE_TUTORIAL = 9,       // first-start boards: no refill, no boosts from chains
};

// The kind of finger interaction the board accepts; only sliding chains exist.
enum GameType : std::int32_t {
    GAME_TYPE_SLIDE = 2,
};

// Which scene the scene factory builds; any other value builds nothing.
enum GameScreen : std::int32_t {
    SCREEN_START = 0,
    SCREEN_MENU = 1,
    SCREEN_GAME = 3,
};

// An element's colour, an index into the palette.
enum ColorType : std::int32_t {
    COLOR_RED = 0,
    COLOR_PURPLE = 1,
    COLOR_GREEN = 2,
    COLOR_YELLOW = 3,
    COLOR_ORANGE = 4,
    COLOR_BLUE = 5,
    COLOR_WHITE = 6,
    // Only the eighth texture variant of every picture; never given to an element.
    COLOR_UNTINTED = 7,
};

// An element's shape; chains are formed by shape.
enum ElementType : std::int32_t {
    // Matches nothing and cannot be touched; any negative type counts as a zombie.
    ELEMENT_ZOMBIE = -1,
    ELEMENT_RECT = 0,
    ELEMENT_CIRCLE = 1,
    ELEMENT_RHOMBUS = 2,
    ELEMENT_HEXAGON = 3,
    ELEMENT_PENTAGON = 4,
    ELEMENT_STAR = 5,
};

// The power an element carries and the cells it removes when it fires.
enum BoostType : std::int32_t {
    BOOST_NONE = -1,
    BOOST_BOMB = 0,              // the 3 x 3 square around it
    BOOST_ROW = 1,               // its row
    BOOST_SAME_SHAPE = 2,        // every element of its shape
    BOOST_CROSS = 3,             // its row and its column
    BOOST_DIAGONAL_CROSS = 4,    // both diagonals through it
    BOOST_DIAGONAL_BACK = 5,     // the diagonal running up-left / down-right
    BOOST_DIAGONAL_FORWARD = 6,  // the diagonal running up-right / down-left
    BOOST_COLUMN = 7,            // its column
    // Removes nothing; worth one coin. The board never places it: random boost
    // draws take a value mod 9 and draw again on 8.
    BOOST_MONEY = 8,
};

// Per cell: where elements slide after a removal and where new ones enter.
// Rows count upward from the bottom, columns rightward from the left.
enum DropType : std::int32_t {
    DROP_SHIFTED = -2,   // moving-element list only: slid here from inside the board
    DROP_CONFLICT = -1,  // two drop lines claim the cell with different directions
    DROP_NONE = 0,       // nothing slides; the emptied cell refills in place
    DROP_DOWN = 1,       // toward row 0; new elements come from above the top row
    DROP_LEFT = 2,       // toward column 0; new elements come from the right
    DROP_UP = 3,         // toward the top row; new elements come from below
    DROP_RIGHT = 4,      // toward the last column; new elements come from the left
};

// The direction of one link of a chain: the new element relative to the previous.
enum ChainTransitionType : std::int32_t {
    TRANSITION_REMOVED = -10,         // taken back by stepping back; ignored everywhere
    TRANSITION_DIAGONAL_BACK = 0,     // (+1, -1) or (-1, +1)
    TRANSITION_DIAGONAL_FORWARD = 1,  // (+1, +1) or (-1, -1)
    TRANSITION_HORIZONTAL = 2,        // (+-1, 0)
    TRANSITION_VERTICAL = 3,          // (0, +-1)
};
