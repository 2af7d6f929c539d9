#pragma once
#include "Rect.h"

#include <cstdint>

// Where a picture of width x height lands in a view of viewWidth x viewHeight when
// drawn proportionally and centred: shrunk to fit when larger, never enlarged.
Rect PreviewRect(std::uint32_t width, std::uint32_t height, int viewWidth, int viewHeight);
