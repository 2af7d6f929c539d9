#pragma once
// Memory for the big buffers a page passes through: the file as read, the bitmap, the
// samples packed for the printer. Blocks from 2 MiB on are mapped from the kernel,
// aligned to 2 MiB and marked for transparent huge pages, so the first write costs
// one page fault per 2 MiB instead of one per 4 KiB; on a virtual machine those
// faults are most of the time a 600-dpi page takes to load. Smaller blocks, and all
// blocks in builds with AddressSanitizer (which watches only the heap), come from the
// ordinary heap. The contents of a new block are undefined.
#include <cstddef>
#include <cstdint>

class LargeBlock {
public:
    LargeBlock() = default;
    // Throws std::bad_alloc when the memory cannot be had.
    explicit LargeBlock(std::size_t bytes);
    ~LargeBlock();
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    // At least 64-byte aligned; null for an empty block.
    void* Data() const { return data_; }
    std::uint8_t* Bytes() const { return static_cast<std::uint8_t*>(data_); }
    std::size_t Size() const { return size_; }

private:
    void Free() noexcept;

    void* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;  // length of the mapping, 0 for a heap block
};
