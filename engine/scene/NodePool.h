#pragma once
// Where nodes live: blocks cut one after another from large chunks, so that
// nodes created one after another (a layer, its groups, their children) sit
// side by side and a frame walking thousands of them reads memory in order.
// Blocks start on a cache line and are whole lines long, so the fields a
// frame reads (see Node.h) fill the fewest lines. A freed block goes back to
// a list of its size and is handed out again first. Blocks of more than
// kLargest bytes, and every block in a build with AddressSanitizer (which
// must see each allocation on its own), come from the ordinary heap.
//
// Nodes belong to the main thread, like the director that steps them.
#include <cstddef>

namespace eng::nodepool {

constexpr std::size_t kLargest = 1024;

void* allocate(std::size_t size);
void release(void* block, std::size_t size);

}  // namespace eng::nodepool
