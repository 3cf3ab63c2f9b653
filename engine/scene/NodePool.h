#pragma once
// Where nodes live: a block pool (base/BlockPool.h) of whole cache lines, so
// that nodes created one after another (a layer, its groups, their children)
// sit side by side and a frame walking thousands of them reads memory in
// order. Blocks of more than kLargest bytes come from the ordinary heap.
#include <cstddef>

namespace eng::nodepool {

constexpr std::size_t kLargest = 1024;

void* allocate(std::size_t size);
void release(void* block, std::size_t size);

}  // namespace eng::nodepool
