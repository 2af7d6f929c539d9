#pragma once
// The loader on a file already in memory, within limits of the caller's choosing: what
// LoadTiffBitmap does once it has read the file. The program always loads from a file;
// this entry is for the core's tests and the fuzz target.
#include "Bitmap.h"
#include "ImageLimits.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes the TIFF file held in data[0, size), naming it nameForMessages in the open
// message, within limits; throws as LoadTiffBitmap does.
void LoadTiffBitmapFromMemory(const std::uint8_t* data, std::size_t size, const std::string& nameForMessages,
                              TBitmap& bitmap, const ImageLimits& limits = kImageLimits);
