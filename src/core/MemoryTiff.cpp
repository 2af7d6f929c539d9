/*
 * Lets libtiff read a TIFF from a buffer or a file descriptor through client procedures. The
 * handle each procedure receives points to the caller's MemoryFile or DescriptorFile, whose
 * position field is the read cursor, so two TIFFs opened over one object would share it. Both open
 * functions build the same options, rewind that cursor and hand over their set of procedures. The
 * buffer is offered as a mapping, while the descriptor refuses one and is read with pread.
 */
#include "MemoryTiff.h"

#include <unistd.h>

#include <cerrno>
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
    // Cannot wrap, as position is below size here. With size 100 and position 90, a request for 20
    // bytes copies 10 and leaves position at 100.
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
    // Compared by subtraction because base + offset could wrap around to a small, wrong position;
    // with base 10, offsets up to the maximum minus 10 pass.
    if (offset > std::numeric_limits<std::uint64_t>::max() - base)
        return toff_t(-1);
    // Seeking past the end is allowed, as with a file; reads there give nothing.
    file.position = base + offset;
    return file.position;
}

int CloseProc(thandle_t)
{
    // Nothing to close: the buffer or descriptor remains the caller's after TIFFClose.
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

DescriptorFile& DescriptorOf(thandle_t handle)
{
    return *static_cast<DescriptorFile*>(handle);
}

tmsize_t DescriptorReadProc(thandle_t handle, void* buffer, tmsize_t count)
{
    DescriptorFile& file = DescriptorOf(handle);
    if (count <= 0 || file.position >= file.size)
        return 0;
    const std::uint64_t left = file.size - file.position;
    const std::uint64_t wanted = std::uint64_t(count) < left ? std::uint64_t(count) : left;
    std::uint64_t got = 0;
    // Repeated because pread may deliver fewer bytes than asked: wanting 100 and getting 60, the
    // next call asks for 40 at position + 60.
    while (got < wanted) {
        const ssize_t n = ::pread(file.fd, static_cast<char*>(buffer) + got, std::size_t(wanted - got),
                                  off_t(file.position + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return got == 0 ? -1 : tmsize_t(got);
        if (n == 0)
            break;  // the file shrank meanwhile
        got += std::uint64_t(n);
    }
    file.position += got;
    return tmsize_t(got);
}

toff_t DescriptorSeekProc(thandle_t handle, toff_t offset, int whence)
{
    DescriptorFile& file = DescriptorOf(handle);
    // Borrows SeekProc's arithmetic through a temporary MemoryFile, whose data can stay null
    // because seeking never touches it. The result is copied back only on success, so a failed
    // seek leaves the cursor where it was.
    MemoryFile seen{nullptr, file.size, file.position};
    const toff_t position = SeekProc(&seen, offset, whence);
    if (position != toff_t(-1))
        file.position = position;
    return position;
}

toff_t DescriptorSizeProc(thandle_t handle)
{
    return DescriptorOf(handle).size;
}

int NoMapProc(thandle_t, void**, toff_t*)
{
    // Tells libtiff that no mapping exists, so it falls back to DescriptorReadProc.
    return 0;
}

int DropMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;  // handled: the global handlers are not called either
}

// Lets the open functions free the options on return, which is possible because libtiff copies the
// settings into the TIFF while opening it.
struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

using OptionsHandle = std::unique_ptr<TIFFOpenOptions, OptionsFree>;

// Every allocation limited to maxSingleAlloc bytes, every message dropped.
OptionsHandle OpenOptions(std::uint64_t maxSingleAlloc)
{
    OptionsHandle options(TIFFOpenOptionsAlloc());
    if (!options)
        return nullptr;
    // tmsize_t is signed, so a larger limit is capped at its maximum; converted unchanged, it
    // could turn negative.
    const std::uint64_t limit = maxSingleAlloc < std::uint64_t(std::numeric_limits<tmsize_t>::max())
                                    ? maxSingleAlloc
                                    : std::uint64_t(std::numeric_limits<tmsize_t>::max());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(limit));
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), DropMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), DropMessage, nullptr);
    return options;
}

}  // namespace

TiffHandle OpenMemoryTiff(MemoryFile& file, const std::string& name, std::uint64_t maxSingleAlloc)
{
    const OptionsHandle options = OpenOptions(maxSingleAlloc);
    if (!options)
        return nullptr;
    file.position = 0;
    // Mode "r": read only, and libtiff uses MapProc to look at the data in place.
    return TiffHandle(TIFFClientOpenExt(name.c_str(), "r", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                        MapProc, UnmapProc, options.get()));
}

TiffHandle OpenDescriptorTiff(DescriptorFile& file, const std::string& name, std::uint64_t maxSingleAlloc)
{
    const OptionsHandle options = OpenOptions(maxSingleAlloc);
    if (!options)
        return nullptr;
    file.position = 0;
    // Mode "rm": read only, never mapped. The directory is read in full, strip and
    // tile arrays too, so that it opens exactly where the same bytes in memory open.
    return TiffHandle(TIFFClientOpenExt(name.c_str(), "rm", &file, DescriptorReadProc, WriteProc, DescriptorSeekProc,
                                        CloseProc, DescriptorSizeProc, NoMapProc, UnmapProc, options.get()));
}
