/*
 * Saves a 3 by 2 bitmap as a PNG, decodes it with stb_image and compares bytes, then checks that
 * writing fails for a missing directory and for an empty bitmap.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <string>

#include "render/Bitmap.h"
#include "render/PngWriter.h"

TEST(PngWriter, WritesPixelsThatReadBackWithStraightAlpha) {
    pt::Bitmap b(3, 2, pt::Bitmap::Rgba(10, 20, 30));
    b.Set(1, 0, pt::Bitmap::Pack({1, 0.5f, 0, 0.5f}));  // premultiplied in memory
    const std::string path = ::testing::TempDir() + "pt_png_writer_test.png";
    ASSERT_TRUE(pt::PngWriter::Write(b, path));
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(data[0], 10);
    EXPECT_EQ(data[2], 30);
    EXPECT_EQ(data[3], 255);
    EXPECT_EQ(data[4], 255);  // red back to full strength
    // Stored green is about 64, half of 128, so undoing the alpha doubles any rounding error.
    EXPECT_NEAR(data[5], 128, 2);
    EXPECT_NEAR(data[7], 128, 1);  // alpha one half
    stbi_image_free(data);
    std::remove(path.c_str());

    EXPECT_FALSE(pt::PngWriter::Write(b, "/nonexistent-dir/x.png"));
    // This path was writable above, so only the empty bitmap can cause the failure.
    EXPECT_FALSE(pt::PngWriter::Write(pt::Bitmap(), path));
}
