// The home-screen icon: opaque at every size, the pizza in the middle, the brick red at the edges.
#include <gtest/gtest.h>

#include "render/AppIcon.h"

namespace {

using pt::Bitmap;

TEST(AppIconTest, IsAnOpaqueSquareWithThePizzaInsideTheMaskSafeMiddle) {
    for (const int size : {192, 512}) {
        SCOPED_TRACE(size);
        const Bitmap icon = pt::AppIcon::Paint(size);
        ASSERT_EQ(icon.Width(), size);
        ASSERT_EQ(icon.Height(), size);
        for (const pt::Pixel p : icon.Pixels()) ASSERT_EQ(Bitmap::A(p), 255);
        // Brick red in the corners (the gradient), the pizza's yellow cheese over much of the
        // middle, and nothing of the pizza beyond the middle 80 %.
        const auto reddish = [](pt::Pixel p) { return Bitmap::R(p) > 150 && Bitmap::G(p) < 110; };
        EXPECT_TRUE(reddish(icon.At(1, 1)));
        EXPECT_TRUE(reddish(icon.At(size - 2, size - 2)));
        int cheese = 0, middle = 0;
        for (int y = size * 3 / 10; y < size * 7 / 10; ++y)
            for (int x = size * 3 / 10; x < size * 7 / 10; ++x, ++middle)
                cheese += Bitmap::R(icon.At(x, y)) > 200 && Bitmap::G(icon.At(x, y)) > 170 ? 1 : 0;
        EXPECT_GT(cheese, middle / 4);
        const int edge = size / 10 - 1;
        for (int i = 0; i < size; ++i) {
            EXPECT_TRUE(reddish(icon.At(i, edge))) << i;
            EXPECT_TRUE(reddish(icon.At(edge, i))) << i;
        }
    }
}

}  // namespace
