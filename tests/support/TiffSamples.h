#pragma once
// The catalogue of TIFF images the loader must decode: one entry per compression,
// colour model, bit depth and layout. The loader tests compare each with the pixels
// written into it; the fuzz target starts from them.
#include "TiffFixtures.h"

#include <string>
#include <vector>

struct TiffSample {
    std::string name;  // letters, digits and '_' only
    TiffImage image;
    int tolerance = 0;  // largest difference per channel (lossy codecs)
};

std::vector<TiffSample> TiffSamples();
