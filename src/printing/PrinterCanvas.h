#pragma once
// The canvas of an open print document: a QPainter on the printer, in device pixels,
// origin at the top-left corner of the printable area.
#include "Printer.h"

class QPainter;

class TPrinterCanvas : public TCanvas {
public:
    // pageWidth x pageHeight: the printable area in device pixels.
    TPrinterCanvas(QPainter& painter, int pageWidth, int pageHeight);

    // One drawImage of the whole bitmap into dest: the image goes into the document
    // once, at its own size, and the device scales it.
    void StretchDIBits(const TRect& dest, const TBitmap& bitmap) override;
    // src of the bitmap to dest, cut to the bitmap and to the printable area. When
    // dest and src differ in size the part is stretched (cut to the printable area only).
    void CopyRect(const TRect& dest, const TBitmap& bitmap, const TRect& src) override;

private:
    void Draw(const TRect& dest, const TBitmap& bitmap, const TRect& part);

    QPainter& painter_;
    TRect page_;
};
