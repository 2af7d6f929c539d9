/*
 * Image data goes straight to disk as each image is drawn, while the drawing operators that place
 * it gather in memory. The constructor writes the file header and the matrix from device pixels to
 * points; each DrawImage call then adds one image object and appends its placement to content_;
 * Finish writes that text, the page tree and the cross-reference table. Writes pass through Write,
 * which keeps offset_ equal to the file position, because the table at the end is built from the
 * offsets BeginObject took from it.
 */
#include "PdfPage.h"

#include "Cores.h"
#include "Exception.h"
#include "ImageForPdf.h"
#include "SystemMessage.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>

namespace {

[[noreturn]] void ThrowSystemError(int error)
{
    throw Exception(SystemMessage(error));
}

// Numbers in PDF syntax, whatever the C locale says.
std::string Number(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
    return std::string(text, result.ptr);
}

// Callers cast to std::int64_t because a plain int converts equally well to double, which would
// make the call ambiguous.
std::string Number(std::int64_t value)
{
    return std::to_string(value);
}

// How FlateDecode undoes the rows' predictor: PNG's filters (Predictor 10 and above,
// each row after its filter-type byte; 11 names Sub, 12 Up), over rows of Columns
// pixels of Colors samples of BitsPerComponent bits.
std::string DecodeParms(const PdfImageData& image)
{
    if (image.zlib.predictor == RowPredictor::Plain)
        return "";
    return " /DecodeParms << /Predictor " + Number(std::int64_t(image.zlib.predictor == RowPredictor::Sub ? 11 : 12)) +
           " /Colors " + Number(std::int64_t(image.grey ? 1 : 3)) + " /BitsPerComponent " +
           Number(std::int64_t(image.bitsPerComponent)) + " /Columns " + Number(std::int64_t(image.width)) + " >>";
}

PdfImageData PackImage(const TBitmap& bitmap, const Rect& part, bool greyDevice)
{
    try {
        return PackForPdf(bitmap, part, greyDevice, UsableCores());
    } catch (const std::bad_alloc&) {
        throw Exception(kOutOfMemory);
    }
}

}  // namespace

PdfPage::PdfPage(const std::string& path, int paperWidth, int paperHeight, int dpi, bool greyDevice)
    : file_(std::fopen(path.c_str(), "wb")),
      path_(path),
      paperWidth_(paperWidth),
      paperHeight_(paperHeight),
      dpi_(dpi),
      greyDevice_(greyDevice)
{
    if (!file_)
        ThrowSystemError(errno);
    // A binary comment after the header tells transfer programs the file is binary.
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // Device pixels to points, y downwards from the top of the paper.
    const double scale = 72.0 / dpi_;
    // The negative y factor flips the axis. At 600 dpi on paper 842 points high the scale is 0.12,
    // so device row 100 lands at 842 - 12 = 830 points.
    content_ = Number(scale) + " 0 0 " + Number(-scale) + " 0 " + Number(std::int64_t(paperHeight_)) + " cm\n";
}

PdfPage::~PdfPage() = default;

void PdfPage::Write(const void* data, std::size_t size)
{
    // A short write may leave errno at zero, so EIO stands in to give the exception a real error.
    if (size > 0 && std::fwrite(data, 1, size, file_.get()) != size)
        ThrowSystemError(errno ? errno : EIO);
    offset_ += size;
}

void PdfPage::Write(const std::string& text)
{
    Write(text.data(), text.size());
}

int PdfPage::BeginObject()
{
    // The offset is taken before the object's first byte is written, as the table must point at
    // its number. The first object starts at 15, right after the header. The caller writes the
    // body and endobj.
    objects_.push_back(offset_);
    const int number = int(objects_.size());
    Write(Number(std::int64_t(number)) + " 0 obj\n");
    return number;
}

void PdfPage::DrawImage(const TBitmap& bitmap, const Rect& part, const Rect& dest, const Rect* clip)
{
    // Packing comes first: /Length needs the compressed size, and a failure here leaves no
    // half-written object in the file.
    const PdfImageData image = PackImage(bitmap, part, greyDevice_);

    const int object = BeginObject();
    Write("<< /Type /XObject /Subtype /Image /Width " + Number(std::int64_t(image.width)) + " /Height " +
          Number(std::int64_t(image.height)) + " /ColorSpace " + (image.grey ? "/DeviceGray" : "/DeviceRGB") +
          " /BitsPerComponent " + Number(std::int64_t(image.bitsPerComponent)) + " /Filter /FlateDecode" +
          DecodeParms(image) + " /Length " + Number(std::int64_t(image.zlib.Size())) + " >>\nstream\n");
    Write(image.zlib.header);
    for (const DeflatedBand& band : image.zlib.bands)
        Write(band.block.Data(), band.size);
    Write(image.zlib.trailer);
    Write("\nendstream\nendobj\n");
    images_.push_back(object);

    // The image's unit square onto dest: its first row at the top.
    content_ += "q\n";
    if (clip)
        content_ += Number(std::int64_t(clip->Left)) + " " + Number(std::int64_t(clip->Top)) + " " +
                    Number(std::int64_t(clip->Width())) + " " + Number(std::int64_t(clip->Height())) + " re W n\n";
    // For a dest from (100, 50) to (300, 150) this gives 200 0 0 -100 100 150, which puts the
    // image's top edge at y = 50. Clip and matrix end at Q.
    content_ += Number(std::int64_t(dest.Width())) + " 0 0 " + Number(-std::int64_t(dest.Height())) + " " +
                Number(std::int64_t(dest.Left)) + " " + Number(std::int64_t(dest.Bottom)) + " cm /Im" +
                Number(std::int64_t(object)) + " Do\nQ\n";
}

void PdfPage::Finish()
{
    if (!file_)
        return;
    const int content = BeginObject();
    Write("<< /Length " + Number(std::int64_t(content_.size())) + " >>\nstream\n");
    Write(content_);
    Write("\nendstream\nendobj\n");

    // The page names its parent before that is written, so numbers are worked out ahead and must
    // match the order of the BeginObject calls below. After two images: content 3, page 4, pages
    // 5, catalog 6.
    const int page = content + 1;
    const int pages = content + 2;
    const int catalog = content + 3;
    BeginObject();
    std::string resources;
    for (const int image : images_)
        resources += " /Im" + Number(std::int64_t(image)) + " " + Number(std::int64_t(image)) + " 0 R";
    Write("<< /Type /Page /Parent " + Number(std::int64_t(pages)) + " 0 R /MediaBox [0 0 " +
          Number(std::int64_t(paperWidth_)) + " " + Number(std::int64_t(paperHeight_)) +
          "] /Resources << /XObject <<" + resources + " >> >> /Contents " + Number(std::int64_t(content)) +
          " 0 R >>\nendobj\n");
    BeginObject();
    Write("<< /Type /Pages /Kids [" + Number(std::int64_t(page)) + " 0 R] /Count 1 >>\nendobj\n");
    BeginObject();
    Write("<< /Type /Catalog /Pages " + Number(std::int64_t(pages)) + " 0 R >>\nendobj\n");

    const std::uint64_t xref = offset_;
    std::string table = "xref\n0 " + Number(std::int64_t(objects_.size() + 1)) + "\n0000000000 65535 f \n";
    for (const std::uint64_t at : objects_) {
        char entry[32];
        // Readers find entries by position, so each must be exactly 20 bytes, including the space
        // before the newline.
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(at));
        table += entry;
    }
    table += "trailer\n<< /Size " + Number(std::int64_t(objects_.size() + 1)) + " /Root " +
             Number(std::int64_t(catalog)) + " 0 R >>\nstartxref\n" + Number(std::int64_t(xref)) + "\n%%EOF\n";
    Write(table);
    // Buffered data may fail to reach the disk only now. The pointer is released first since
    // fclose ends the stream even on failure, and a second Finish then returns at once.
    if (std::fclose(file_.release()) != 0)
        ThrowSystemError(errno);
}
