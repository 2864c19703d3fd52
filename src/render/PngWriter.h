// Writes a Bitmap as a PNG file with stb_image_write.
#pragma once

#include <string>

#include "render/Bitmap.h"

namespace pt {

class PngWriter {
public:
    // False (with one log line) when the file cannot be written. Alpha is written straight.
    static bool Write(const Bitmap& image, const std::string& path);
};

}  // namespace pt
