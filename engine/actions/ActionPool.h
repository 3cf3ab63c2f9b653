#pragma once
// Where actions (and the action manager's per-node entries) live: blocks cut
// one after another from large chunks, so that the actions a node is given
// together (a repeat, its sequence, the moves inside) sit side by side, with
// no allocator headers between them, and a frame stepping thousands of them
// walks memory in order. A freed block goes back to a list of its size and
// is handed out again first. Blocks of more than kLargest bytes, and every
// block in a build with AddressSanitizer (which must see each allocation on
// its own to catch a use after free), come from the ordinary heap.
//
// Actions belong to the main thread, like everything that steps them.
#include <cstddef>

namespace eng::actionpool {

constexpr std::size_t kLargest = 256;

void* allocate(std::size_t size);
void release(void* block, std::size_t size);

// The same for what the action manager reads every frame (its per-node
// entries and the running state of the common actions): kept apart from the
// action objects, so that a frame walks these alone, one after another.
void* allocateState(std::size_t size);
void releaseState(void* block, std::size_t size);

}  // namespace eng::actionpool
