#pragma once
// A PDF document of one page that holds images only, written straight into a file.
// Positions are in device pixels of the printer's grid, origin at the top-left corner
// of the paper, as QPdfEngine lays them out: one pixel is 72/dpi points. Every image
// goes into the file once, at its own size, as it is drawn; the page maps it onto its
// rectangle, and the device scales it.
#include "Bitmap.h"
#include "Rect.h"
#include "StdioFile.h"

#include <cstdint>
#include <string>
#include <vector>

class PdfPage {
public:
    // Creates (truncates) the file. paper: width and height in points; dpi: the device
    // grid; greyDevice: colour images are written as grey. Throws Exception with the
    // system's message when the file cannot be written.
    PdfPage(const std::string& path, int paperWidth, int paperHeight, int dpi, bool greyDevice);
    ~PdfPage();
    PdfPage(const PdfPage&) = delete;
    PdfPage& operator=(const PdfPage&) = delete;

    // Draws part of the bitmap (inside it) into dest; with clip, only what lies within
    // clip shows. The samples are packed and compressed on every core. Throws
    // Exception("Zu wenig Arbeitsspeicher") when memory runs out, or with the system's
    // message when the file cannot be written.
    void DrawImage(const TBitmap& bitmap, const Rect& part, const Rect& dest, const Rect* clip);
    // Writes the page and closes the file.
    void Finish();

private:
    void Write(const void* data, std::size_t size);
    void Write(const std::string& text);
    int BeginObject();

    StdioFile file_;
    std::string path_;
    int paperWidth_;
    int paperHeight_;
    int dpi_;
    bool greyDevice_;
    std::uint64_t offset_ = 0;
    std::vector<std::uint64_t> objects_;  // file offset of object i + 1
    std::vector<int> images_;             // object numbers of the images
    std::string content_;                 // the page's content stream
};
