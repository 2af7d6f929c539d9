/*
 * Owns one block of raw memory: large blocks are mapped in whole 2 MiB pages, smaller ones come
 * from the heap. mapped_ records which way was taken, holding the mapping's length or 0 for the
 * heap, and Free goes by it. A move hands over all three fields and empties the source, so a block
 * is released only once.
 */
#include "LargeBlock.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every block comes from the heap, where its checks for overruns apply.
constexpr bool kMapLargeBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif
#else
constexpr bool kMapLargeBlocks = true;
#endif

// A mapping of length bytes (a multiple of kHugePage) that starts on a kHugePage
// boundary: map one huge page more and give back what lies before and after.
void* MapAligned(std::size_t length)
{
    // With 4 MiB wanted and raw at 3 MiB, 3 to 9 is mapped, aligned is 4 and end is 8; 3 to 4 and
    // 8 to 9 are given back.
    const std::size_t span = length + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::uintptr_t end = aligned + length;
    if (start + span > end)
        ::munmap(reinterpret_cast<void*>(end), start + span - end);
    // Only advice: without huge pages the block works all the same.
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

LargeBlock::LargeBlock(std::size_t bytes)
{
    if (bytes == 0)
        return;
    // Leaves room for rounding up to a huge page and for the extra page MapAligned adds, so
    // neither sum can wrap round.
    if (bytes > SIZE_MAX - 2 * kHugePage)
        throw std::bad_alloc();
    if (kMapLargeBlocks && bytes >= kHugePage) {
        // 5 MiB becomes 6 MiB. Fresh mappings are zeroed but heap memory is not, so callers can't
        // count on the contents.
        const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        data_ = MapAligned(length);
        mapped_ = length;
    } else {
        data_ = std::aligned_alloc(64, (bytes + 63) / 64 * 64);
    }
    if (!data_) {
        mapped_ = 0;
        throw std::bad_alloc();
    }
    // The size asked for, not the rounded one.
    size_ = bytes;
}

LargeBlock::~LargeBlock()
{
    Free();
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0))
{
}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept
{
    // Freeing first on self-assignment would destroy the very block to be kept.
    if (this != &other) {
        Free();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

void LargeBlock::Free() noexcept
{
    // munmap needs the rounded length, not size_. An empty block takes the other branch, where
    // free does nothing with a null pointer.
    if (mapped_ != 0)
        ::munmap(data_, mapped_);
    else
        std::free(data_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}
