#pragma once
// The canvas of an open print document, in device pixels, origin at the top-left
// corner of the printable area. Every draw puts the image into the page at once.
#include "Printer.h"

#include <functional>

class PdfPage;

class PdfPageCanvas : public PageCanvas {
public:
    // printable: the printable area in device pixels on the paper. idle is called
    // while a large image is being prepared.
    PdfPageCanvas(PdfPage& page, const Rect& printable, const std::function<void()>& idle);

    // The whole bitmap into dest: the image goes into the document once, at its own
    // size, and the device scales it.
    void DrawScaled(const Rect& dest, const TBitmap& bitmap) override;
    // src of the bitmap to dest, cut to the bitmap and to the printable area. When
    // dest and src differ in size the part is stretched (cut to the printable area only).
    void CopyUnscaled(const Rect& dest, const TBitmap& bitmap, const Rect& src) override;

private:
    void Draw(const Rect& dest, const TBitmap& bitmap, const Rect& part, bool clipToPage);

    PdfPage& page_;
    Rect printable_;  // on the paper
    Rect area_;       // the same, from the canvas' origin
    const std::function<void()>& idle_;  // the printer's own, not a copy: it must outlive the canvas
};
