// The tower's big pictures: the kitchen of each level band, the backdrop of sky and street, and the roof.
#pragma once

#include "render/Bitmap.h"

namespace pt {

class GlyphAtlas;

class KitchenArt {
public:
    // Pixels per scene unit of the kitchens and the roof.
    static constexpr float kScale = 500;
    // One floor's kitchen; `band` 0 to 5 gets finer with the floor's level band.
    static Bitmap Kitchen(int band);
    // Sky, distant city, street and the tower's ground-floor shop, behind everything.
    static Bitmap Backdrop(GlyphAtlas& glyphs);
    static constexpr float kBackdropScale = 270;
    // The top of the tower: parapet, sign and water tank.
    static Bitmap Roof();
    // The roof's "PIZZA TOWER" sign, drawn apart from the roof (sprite "roof_sign").
    static Bitmap RoofSign(GlyphAtlas& glyphs);
};

}  // namespace pt
