#pragma once
// Where actions (and the action manager's per-node entries) live: block
// pools (base/BlockPool.h), so that the actions a node is given together (a
// repeat, its sequence, the moves inside) sit side by side and a frame
// stepping thousands of them walks memory in order. Blocks of more than
// kLargest bytes come from the ordinary heap.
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
