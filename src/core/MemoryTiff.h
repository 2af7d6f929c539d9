#pragma once
// Opening a TIFF held in memory. libtiff reads it through client procedures over the
// buffer and sees it as a mapped file, so strips and tiles are taken straight from
// the buffer (valid uncompressed tiled files decode, which libtiff's unmapped path
// rejects for some tile sizes) while the file itself was read with ordinary reads.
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
