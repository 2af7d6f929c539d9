#include "MemoryTiff.h"

#include <cstring>
#include <limits>

namespace {

MemoryFile& FileOf(thandle_t handle)
{
    return *static_cast<MemoryFile*>(handle);
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryFile& file = FileOf(handle);
    if (count <= 0 || file.position >= file.size)
        return 0;
    const std::uint64_t left = file.size - file.position;
    const std::uint64_t n = std::uint64_t(count) < left ? std::uint64_t(count) : left;
    std::memcpy(buffer, file.data + file.position, std::size_t(n));
    file.position += n;
    return tmsize_t(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile& file = FileOf(handle);
    std::uint64_t base = 0;
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = file.position;
        break;
    case SEEK_END:
        base = file.size;
        break;
    default:
        return toff_t(-1);
    }
    if (offset > std::numeric_limits<std::uint64_t>::max() - base)
        return toff_t(-1);
    // Seeking past the end is allowed, as with a file; reads there give nothing.
    file.position = base + offset;
    return file.position;
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return FileOf(handle).size;
}

int MapProc(thandle_t handle, void** base, toff_t* size)
{
    MemoryFile& file = FileOf(handle);
    *base = const_cast<std::uint8_t*>(file.data);  // libtiff only reads through it
    *size = file.size;
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t)
{
}

int DropMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;  // handled: the global handlers are not called either
}

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace

TiffHandle OpenMemoryTiff(MemoryFile& file, const std::string& name, std::uint64_t maxSingleAlloc)
{
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        return nullptr;
    const std::uint64_t limit = maxSingleAlloc < std::uint64_t(std::numeric_limits<tmsize_t>::max())
                                    ? maxSingleAlloc
                                    : std::uint64_t(std::numeric_limits<tmsize_t>::max());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(limit));
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), DropMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), DropMessage, nullptr);
    file.position = 0;
    // Mode "r": read only, and libtiff uses MapProc to look at the data in place.
    return TiffHandle(TIFFClientOpenExt(name.c_str(), "r", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                        MapProc, UnmapProc, options.get()));
}
