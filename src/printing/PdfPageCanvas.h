#pragma once
// The canvas of an open print document, in device pixels, origin at the top-left
// corner of the printable area. Every draw puts the image into the page at once.
// A canvas belongs to its document (PrintDocument), which holds the page it draws on,
// and lives as long as that document: until the printer object drops or hands over
// its open document, or a prepared document is dropped. The runner it is given must
// outlive it: the printer object's runner, which is made before the printer object and
// goes after it, for the document BeginDoc opens; for a prepared document, the in-place
// runner the document owns, made before the canvas and gone after it.
#include "Printer.h"
#include "WorkRunner.h"

class PdfPage;

class PdfPageCanvas : public PageCanvas {
public:
    // printable: the printable area in device pixels on the paper. A large image is
    // put into the page through runner, with the user's input held back meanwhile.
    PdfPageCanvas(PdfPage& page, const Rect& printable, WorkRunner& runner);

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
    WorkRunner& runner_;
};
