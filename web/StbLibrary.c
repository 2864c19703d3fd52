/* The stb functions the render code uses; the desktop links Debian's libstb, the browser build compiles them. */
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#include "stb_truetype.h"
