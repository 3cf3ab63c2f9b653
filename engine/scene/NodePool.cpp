#include "scene/NodePool.h"

#include <new>
#include <vector>

namespace eng::nodepool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = true;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kLine = 64;  // the grain, and the alignment of every block
constexpr std::size_t kClasses = kLargest / kLine;
constexpr std::size_t kChunk = 128 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* free[kClasses] = {};
    char* cursor = nullptr;
    char* end = nullptr;
    // Never given back: nodes may still be released while statics go.
    std::vector<char*> chunks;

    void* take(std::size_t size) {
        const std::size_t c = (size + kLine - 1) / kLine - 1;
        if (FreeBlock* b = free[c]) {
            free[c] = b->next;
            return b;
        }
        const std::size_t bytes = (c + 1) * kLine;
        if (static_cast<std::size_t>(end - cursor) < bytes) {
            cursor = static_cast<char*>(::operator new (kChunk, std::align_val_t{kLine}));
            end = cursor + kChunk;
            chunks.push_back(cursor);
        }
        void* block = cursor;
        cursor += bytes;
        return block;
    }
    void give(void* block, std::size_t size) {
        const std::size_t c = (size + kLine - 1) / kLine - 1;
        auto* b = static_cast<FreeBlock*>(block);
        b->next = free[c];
        free[c] = b;
    }
};

Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

}  // namespace

void* allocate(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    return pool().take(size);
}

void release(void* block, std::size_t size) {
    if (!block) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    pool().give(block, size);
}

}  // namespace eng::nodepool
