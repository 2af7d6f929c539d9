#pragma once
// Gives a bitmap's memory back; a large one off the window's thread, as unmapping
// hundreds of megabytes takes a while.
#include "Bitmap.h"
#include "WorkRunner.h"

void ReleaseBitmap(WorkRunner& runner, TBitmap& bitmap);
