/*
 * Lays out a TIFF in memory from a field list and raw image bytes. GreyFields describes a grey
 * image with strip offsets counted from the start of its data, SetField can then falsify single
 * fields, and BuildTiff turns the list into bytes, adding the data's final position to those
 * offsets. Nothing checks the fields against the data, so contradictory files come out as asked.
 */
#include "HandMadeTiff.h"

#include <algorithm>

namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

std::size_t TypeSize(TiffType type)
{
    return type == kShort ? 2 : 4;
}

// Saturates instead of wrapping, so an oversized offset stays far out of range rather than turning
// into a small, plausible one.
std::uint32_t Clamp32(std::uint64_t v)
{
    return std::uint32_t(std::min<std::uint64_t>(v, 0xFFFFFFFFu));
}

}  // namespace

TiffLayout BuildTiff(std::vector<TiffField> fields, const std::vector<std::uint8_t>& data, NextDirectory next)
{
    // TIFF wants directory entries in ascending tag order, so callers such as SetField may append
    // in any order.
    std::sort(fields.begin(), fields.end(), [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
    TiffLayout layout;
    layout.directory = 8;
    layout.nextPointer = layout.directory + 2 + 12 * fields.size();
    std::size_t outOfLine = layout.nextPointer + 4;
    // The out-of-line arrays are measured before anything is written, because data-relative values
    // need the final data offset. Nine fields put the next pointer at 118 and the arrays at 122;
    // two arrays of three longs take 24 bytes, so the data starts at 146.
    std::size_t arrays = 0;
    for (const TiffField& f : fields) {
        const std::size_t size = TypeSize(f.type) * f.values.size();
        if (size > 4)
            arrays += (size + 1) & ~std::size_t(1);
    }
    layout.data = outOfLine + arrays;

    std::vector<std::uint8_t>& out = layout.bytes;
    out.assign(layout.data, 0);
    out[0] = out[1] = 'I';
    Put16(out, 2, 42);
    Put32(out, 4, std::uint32_t(layout.directory));
    Put16(out, layout.directory, std::uint32_t(fields.size()));
    std::size_t entry = layout.directory + 2;
    for (const TiffField& f : fields) {
        Put16(out, entry, f.tag);
        Put16(out, entry + 2, f.type);
        Put32(out, entry + 4, std::uint32_t(f.values.size()));
        const std::size_t size = TypeSize(f.type) * f.values.size();
        std::size_t at = entry + 8;
        // Values of up to four bytes sit in the entry itself; longer ones leave only their offset
        // there. The rounding must match the measuring loop above, or the arrays would run into
        // the image data.
        if (size > 4) {
            Put32(out, entry + 8, std::uint32_t(outOfLine));
            at = outOfLine;
            outOfLine += (size + 1) & ~std::size_t(1);
        }
        for (std::uint32_t v : f.values) {
            if (f.dataRelative)
                v = Clamp32(std::uint64_t(v) + layout.data);
            if (f.type == kShort) {
                Put16(out, at, v);
                at += 2;
            } else {
                Put32(out, at, v);
                at += 4;
            }
        }
        entry += 12;
    }
    const std::uint32_t nextValue = next == NextDirectory::Self     ? std::uint32_t(layout.directory)
                                    : next == NextDirectory::Header ? 2u
                                                                    : 0u;
    Put32(out, layout.nextPointer, nextValue);
    out.insert(out.end(), data.begin(), data.end());
    return layout;
}

std::uint8_t GreyRamp(std::uint32_t x, std::uint32_t y)
{
    return std::uint8_t(x * 7 + y * 29 + 3);
}

std::vector<std::uint8_t> GreyRampData(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> data;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            data.push_back(GreyRamp(x, y));
    return data;
}

std::vector<TiffField> GreyFields(std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip)
{
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
    const std::uint64_t stripBytes = std::uint64_t(width) * rowsPerStrip;
    const std::uint64_t total = std::uint64_t(width) * height;
    // Rounds up for a partial last strip; rowsPerStrip must not be 0 unless height is.
    const std::uint64_t strips = height == 0 ? 1 : (std::uint64_t(height) + rowsPerStrip - 1) / rowsPerStrip;
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> counts;
    for (std::uint64_t i = 0; i < strips; ++i) {
        const std::uint64_t start = i * stripBytes;
        offsets.push_back(Clamp32(start));
        // The last strip gets only what remains: 10 x 5 pixels at 2 rows per strip give counts of
        // 20, 20 and 10.
        counts.push_back(Clamp32(std::min(stripBytes, total - std::min(start, total))));
    }
    return {
        {256, kLong, {width}},
        {257, kLong, {height}},
        {258, kShort, {8}},
        {259, kShort, {1}},               // no compression
        {262, kShort, {1}},               // black is zero
        {273, kLong, offsets, true},      // StripOffsets
        {277, kShort, {1}},               // SamplesPerPixel
        {278, kLong, {rowsPerStrip}},
        {279, kLong, counts},             // StripByteCounts
    };
}

std::vector<std::uint8_t> HandMadeGreyTiff(std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip,
                                           const std::vector<std::uint8_t>& pixels)
{
    return BuildTiff(GreyFields(width, height, rowsPerStrip), pixels).bytes;
}

void SetField(std::vector<TiffField>& fields, TiffField field)
{
    // Replaces only the first field with this tag.
    const auto found = std::find_if(fields.begin(), fields.end(), [&](const TiffField& f) { return f.tag == field.tag; });
    if (found != fields.end())
        *found = std::move(field);
    else
        fields.push_back(std::move(field));
}
