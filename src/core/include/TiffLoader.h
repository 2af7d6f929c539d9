#pragma once
#include "Bitmap.h"

#include <cstdint>
#include <string>

// The loader's message for a bitmap that cannot be had.
inline constexpr const char* kCannotCreateBitmap = "Unable to create TJclBitmap32 buffer";

// Silences libtiff's global error and warning handlers, which get the messages libtiff
// gives before a file's handle (with handlers of its own) exists. Every program that
// loads images calls it once at start, before any load.
void SilenceTiffMessages();

// Decodes the first image of the TIFF file fileName into bitmap (top row first).
// Throws Exception "Unable to open file '<fileName>'" when the file cannot be opened
// as a TIFF (bitmap untouched) and "Unable to create TJclBitmap32 buffer" when the
// bitmap cannot be sized. Damaged data still yields every row; a conversion that
// libtiff refuses leaves the bitmap white. Always returns true.
bool LoadTiffBitmap(const std::string& fileName, TBitmap& bitmap);

// Exchanges the lowest and the third byte of each of width x height words, in place.
void SwapRedBlue(std::uint32_t width, std::uint32_t height, std::uint32_t* pixels);
