#pragma once
#include <QFont>

// The window's font, "MS Sans Serif", at a height in pixels of the window's design:
// 11 for every control's caption, 13 (bold) for the progress bar's percentage.
QFont WindowFont(int pixelHeight, bool bold = false);
