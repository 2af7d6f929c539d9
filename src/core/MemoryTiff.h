#pragma once
// Opening a TIFF held in memory. libtiff reads it through client procedures over the
// buffer and sees it as a mapped file, so strips and tiles are taken straight from
// the buffer (valid uncompressed tiled files decode, which libtiff's unmapped path
// rejects for some tile sizes) while the file itself was read with ordinary reads.
// Before a file is read, its first directory can be looked at through its descriptor,
// with the same limits, so that the memory an image needs is known first.
#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <string>

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// The bytes libtiff reads. Must outlive every handle opened over it.
struct MemoryFile {
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
};

// Opens the first image of file for reading; a null handle when libtiff cannot.
// Every allocation libtiff makes for this handle is limited to maxSingleAlloc bytes,
// and the handle's errors and warnings are dropped.
TiffHandle OpenMemoryTiff(MemoryFile& file, const std::string& name, std::uint64_t maxSingleAlloc);

// A file that libtiff reads through its descriptor with reads at offsets (the
// descriptor's position is left alone), as if it were size bytes long.
struct DescriptorFile {
    int fd = -1;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
};

// Opens the first image of file for reading its directory, as OpenMemoryTiff opens
// the same bytes held in memory (same limit, messages dropped; it opens where that
// opens), reading only the header and that directory with its arrays. Not mapped:
// for looking at, not for decoding.
TiffHandle OpenDescriptorTiff(DescriptorFile& file, const std::string& name, std::uint64_t maxSingleAlloc);
