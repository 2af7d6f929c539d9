#pragma once
#include "Bitmap.h"
#include "Printer.h"
#include "Rect.h"

// Draws the whole bitmap stretched into rect on the canvas, in one call.
void DrawBitmapStretched(PageCanvas& canvas, const Rect& rect, const TBitmap& bitmap);

// Copies the bitmap one pixel per device pixel to the top-left corner of the canvas.
void CopyBitmapUnscaled(PageCanvas& canvas, const TBitmap& bitmap);
