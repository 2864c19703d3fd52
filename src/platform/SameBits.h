// Whether two plain values hold the same bytes: what a cache of derived state must treat as "unchanged".
#pragma once

#include <cstring>
#include <type_traits>

namespace pt {

// Stricter than ==: a NaN written over itself is the same, -0 written over 0 is a change, so a
// kept result is never reused for a value that differs at all. Only for types without padding
// (floats and structs of them), whose bytes are all value.
template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

}  // namespace pt
