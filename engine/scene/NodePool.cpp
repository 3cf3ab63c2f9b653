#include "scene/NodePool.h"

#include "base/BlockPool.h"

namespace eng::nodepool {

namespace {

// Blocks start on a cache line and are whole lines long, so the fields a
// frame reads (see Node.h) fill the fewest lines.
using Pool = BlockPool<64, kLargest, 128 * 1024>;

Pool& pool() {
    // Never destroyed: nodes may still be released while statics go.
    static Pool* p = new Pool;
    return *p;
}

}  // namespace

void* allocate(std::size_t size) {
    return pool().allocate(size);
}

void release(void* block, std::size_t size) {
    pool().release(block, size);
}

}  // namespace eng::nodepool
