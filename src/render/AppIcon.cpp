/*
 * Paints the icon in layers, a gradient, a glow and then the pizza picture, which is blended in
 * pixel by pixel.
 */
#include "render/AppIcon.h"

#include <algorithm>

#include "render/PixelPainter.h"
#include "render/PropArt.h"

namespace pt {

Bitmap AppIcon::Paint(int size) {
    // Smaller requests, zero and negative ones included, give a 16-pixel icon.
    size = std::max(size, 16);
    Bitmap icon(size, size);
    PixelPainter paint(icon);
    const auto s = static_cast<float>(size);
    paint.VerticalGradient(0, 0, s, s, PixelPainter::Hex(0xE4573D), PixelPainter::Hex(0xA8301F));
    // A warm glow behind the pizza, so it stands off the red.
    paint.Circle(s / 2, s / 2, s * 0.37f, PixelPainter::Hex(0xFFC42E, 0.35f));
    const int side = std::max(8, static_cast<int>(s * 0.66f));
    const Bitmap pizza = PropArt::Pizza(true, side);
    // Centres the picture. If it were larger than the icon, the offset would stop at 0 and the
    // loop limits would cut off the rest.
    const int x0 = std::max(0, (size - pizza.Width()) / 2), y0 = std::max(0, (size - pizza.Height()) / 2);
    for (int y = 0; y < std::min(pizza.Height(), size - y0); ++y) {
        const Pixel* from = pizza.Row(y);
        Pixel* to = icon.Row(y0 + y) + x0;
        for (int x = 0; x < std::min(pizza.Width(), size - x0); ++x) to[x] = Bitmap::Over(from[x], to[x]);
    }
    return icon;
}

}  // namespace pt
