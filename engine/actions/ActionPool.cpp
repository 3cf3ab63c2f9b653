#include "actions/ActionPool.h"

#include <new>
#include <vector>

namespace eng::actionpool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;  // also the alignment of every block
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunk = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* free[kClasses] = {};
    char* cursor = nullptr;
    char* end = nullptr;
    // Never given back: the chunks last as long as the process, like the
    // director whose actions they hold.
    std::vector<char*> chunks;

    void* take(std::size_t size) {
        const std::size_t c = (size + kGrain - 1) / kGrain - 1;
        if (FreeBlock* b = free[c]) {
            free[c] = b->next;
            return b;
        }
        const std::size_t bytes = (c + 1) * kGrain;
        if (static_cast<std::size_t>(end - cursor) < bytes) {
            cursor = static_cast<char*>(::operator new (kChunk, std::align_val_t{kGrain}));
            end = cursor + kChunk;
            chunks.push_back(cursor);
        }
        void* block = cursor;
        cursor += bytes;
        return block;
    }
    void give(void* block, std::size_t size) {
        const std::size_t c = (size + kGrain - 1) / kGrain - 1;
        auto* b = static_cast<FreeBlock*>(block);
        b->next = free[c];
        free[c] = b;
    }
};

Pool& pool() {
    // Never destroyed: actions may still be released while statics go.
    static Pool* p = new Pool;
    return *p;
}

Pool& statePool() {
    static Pool* p = new Pool;
    return *p;
}

void* take(Pool& from, std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    return from.take(size);
}

void give(Pool& to, void* block, std::size_t size) {
    if (!block) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    to.give(block, size);
}

}  // namespace

void* allocate(std::size_t size) {
    return take(pool(), size);
}

void release(void* block, std::size_t size) {
    give(pool(), block, size);
}

void* allocateState(std::size_t size) {
    return take(statePool(), size);
}

void releaseState(void* block, std::size_t size) {
    give(statePool(), block, size);
}

}  // namespace eng::actionpool
