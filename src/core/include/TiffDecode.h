#pragma once
// A decoder of TIFF files, as the print run takes one in place of LoadTiffBitmap.
#include <functional>
#include <string>

class TBitmap;

// Decodes a TIFF file into a bitmap, as LoadTiffBitmap does.
using TiffDecode = std::function<void(const std::string& fileName, TBitmap& bitmap)>;
