// Small value types for positions, scales and anchors.
#pragma once

namespace pt {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    // Compares component by component with float equality: -0 equals +0, and a NaN in any
    // component makes a vector unequal even to itself.
    friend bool operator==(const Vec3&, const Vec3&) = default;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // No root is taken: (3, 4, 0) gives 25, so a length limit must be squared before comparing.
    float SquaredLength() const { return x * x + y * y + z * z; }
};

}  // namespace pt
