#pragma once
// The 32-bit bitmap every image passes through: Width x Height pixel words in one
// contiguous block, top row first, each row Width words with no gap. A word holds
// alpha in its top byte, then red, green and blue in the lowest byte (the layout of
// QImage::Format_RGB32), so the pixels can be handed to Qt without a copy.
//
// Beside the pixels a bitmap keeps what its file says of them: whether the alpha byte
// is a real alpha channel (and whether its colours are premultiplied by it) and
// the file's horizontal and vertical resolution, which tell the shape of a pixel.
#include "LargeBlock.h"

#include <cstdint>

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    TBitmap(TBitmap&&) noexcept = default;
    TBitmap& operator=(TBitmap&&) noexcept = default;

    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Resizes to width x height, every pixel white (0xFFFFFFFF), whitened in runs of
    // rows on up to `threads` threads: the first touch of a large bitmap's fresh memory
    // is most of what filling it costs (on a virtual machine whose host has taken back
    // the pages, many times the fill itself). Throws std::bad_alloc when the block
    // cannot be had; the bitmap is then unchanged.
    void SetSize(std::uint32_t width, std::uint32_t height, unsigned threads = 1);
    // The same with the pixels as the memory came, for a caller that writes every one
    // of them before anything reads them (a decode in bands fills its own rows white
    // side by side instead).
    void SetSizeUnfilled(std::uint32_t width, std::uint32_t height);

    std::uint32_t* Pixels() { return static_cast<std::uint32_t*>(pixels_.Data()); }
    const std::uint32_t* Pixels() const { return static_cast<const std::uint32_t*>(pixels_.Data()); }
    std::uint32_t* ScanLine(std::uint32_t row) { return Pixels() + std::size_t(row) * width_; }
    const std::uint32_t* ScanLine(std::uint32_t row) const { return Pixels() + std::size_t(row) * width_; }
    std::size_t ByteSize() const { return std::size_t(width_) * height_ * 4; }

    // True when the alpha bytes are an alpha channel. False: the alpha byte means
    // nothing (it is 255 for a decoded image).
    bool HasAlpha() const { return hasAlpha_; }
    // With an alpha channel: true when the colour bytes are not scaled by it (straight
    // alpha, as libtiff gives 8-bit grey with unassociated alpha); false when they are
    // already (premultiplied, as libtiff gives every other image with alpha).
    bool StraightAlpha() const { return hasAlpha_ && straightAlpha_; }
    void SetHasAlpha(bool hasAlpha, bool straight = false)
    {
        hasAlpha_ = hasAlpha;
        straightAlpha_ = hasAlpha && straight;
    }
    // The file's resolution across and down, in any one unit; 0 where the file states
    // none. Only their ratio matters: it is the shape of a pixel.
    double XResolution() const { return xResolution_; }
    double YResolution() const { return yResolution_; }
    void SetResolution(double x, double y)
    {
        xResolution_ = x;
        yResolution_ = y;
    }

private:
    LargeBlock pixels_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    bool hasAlpha_ = false;
    bool straightAlpha_ = false;
    double xResolution_ = 0;
    double yResolution_ = 0;
};
