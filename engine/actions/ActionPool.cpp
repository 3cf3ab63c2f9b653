#include "actions/ActionPool.h"

#include "base/BlockPool.h"

namespace eng::actionpool {

namespace {

using Pool = BlockPool<16, kLargest, 64 * 1024>;

// Never destroyed: actions may still be released while statics go.
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

Pool& statePool() {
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

void* allocateState(std::size_t size) {
    return statePool().allocate(size);
}

void releaseState(void* block, std::size_t size) {
    statePool().release(block, size);
}

}  // namespace eng::actionpool
