#pragma once
// Blocks cut one after another from large chunks, with no allocator headers
// between them: what is made together (a layer and its children, a repeat
// and the moves inside it) sits side by side, and a frame walking thousands
// of them reads memory in order. Sizes are rounded up to whole grains, and a
// block starts on a grain; a freed block goes back to a list of its size and
// is handed out again first. Chunks are never given back: what they hold may
// still be released while statics go. Blocks of more than Largest bytes, and
// every block in a build with AddressSanitizer (which must see each
// allocation on its own to catch a use after free), come from the ordinary
// heap.
//
// A pool belongs to the main thread, like the director that steps what it
// holds.
#include <cstddef>
#include <new>
#include <vector>

namespace eng {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kBlockPoolsUseHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kBlockPoolsUseHeap = true;
#else
inline constexpr bool kBlockPoolsUseHeap = false;
#endif
#else
inline constexpr bool kBlockPoolsUseHeap = false;
#endif

template <std::size_t Grain, std::size_t Largest, std::size_t Chunk>
class BlockPool {
    static_assert(Largest % Grain == 0 && Chunk % Grain == 0 && Largest <= Chunk);

public:
    void* allocate(std::size_t size) {
        if (kBlockPoolsUseHeap || size == 0 || size > Largest) return ::operator new(size);
        const std::size_t c = sizeClass(size);
        if (FreeBlock* b = free_[c]) {
            free_[c] = b->next;
            return b;
        }
        const std::size_t bytes = (c + 1) * Grain;
        if (static_cast<std::size_t>(end_ - cursor_) < bytes) {
            cursor_ = static_cast<char*>(::operator new (Chunk, std::align_val_t{Grain}));
            end_ = cursor_ + Chunk;
            chunks_.push_back(cursor_);
        }
        void* block = cursor_;
        cursor_ += bytes;
        return block;
    }

    void release(void* block, std::size_t size) {
        if (!block) return;
        if (kBlockPoolsUseHeap || size == 0 || size > Largest) {
            ::operator delete(block);
            return;
        }
        auto* b = static_cast<FreeBlock*>(block);
        const std::size_t c = sizeClass(size);
        b->next = free_[c];
        free_[c] = b;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t sizeClass(std::size_t size) {
        return (size + Grain - 1) / Grain - 1;
    }

    FreeBlock* free_[Largest / Grain] = {};
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    std::vector<char*> chunks_;
};

}  // namespace eng
