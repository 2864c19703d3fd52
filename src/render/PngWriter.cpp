/*
 * Turns a picture whose colours are stored multiplied by alpha into straight RGBA bytes and hands
 * them to stb_image_write; an empty picture or a failed write is logged and gives false.
 */
#include "render/PngWriter.h"

#include <stb_image_write.h>

#include <vector>

#include "platform/Log.h"

namespace pt {

bool PngWriter::Write(const Bitmap& image, const std::string& path) {
    if (image.Empty()) {
        Log::Warn("render", "not writing " + path + ": the picture is empty");
        return false;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(image.Pixels().size() * 4);
    for (Pixel p : image.Pixels()) {
        const uint32_t a = Bitmap::A(p);
        // Divides the alpha back out, rounding to nearest: colour 64 at alpha 128 gives (16320 +
        // 64) / 128 = 128. A pixel with zero alpha becomes black, which avoids the division by
        // zero.
        auto straight = [a](uint32_t c) { return static_cast<unsigned char>(a == 0 ? 0 : (c * 255 + a / 2) / a); };
        bytes.push_back(straight(Bitmap::R(p)));
        bytes.push_back(straight(Bitmap::G(p)));
        bytes.push_back(straight(Bitmap::B(p)));
        bytes.push_back(static_cast<unsigned char>(a));
    }
    if (!stbi_write_png(path.c_str(), image.Width(), image.Height(), 4, bytes.data(), image.Width() * 4)) {
        Log::Warn("render", "could not write " + path);
        return false;
    }
    return true;
}

}  // namespace pt
