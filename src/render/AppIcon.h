// The game's icon for a phone's home screen: a pizza of the game's own art on the tower's brick red.
#pragma once

#include "render/Bitmap.h"

namespace pt {

class AppIcon {
public:
    // A square of `size` pixels, opaque. The pizza keeps inside the middle 80 %, the part a
    // launcher's round or squircle mask never cuts.
    static Bitmap Paint(int size);
};

}  // namespace pt
