// One saved setting: a text, a 32-bit signed integer or a 32-bit float.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>

namespace pt {

// The order matches the alternatives of StoredValue's variant.
enum class StoredKind { Text, Int, Float };

class StoredValue {
public:
    StoredValue() = default;  // an empty text

    static StoredValue Text(std::string value) { return StoredValue(std::move(value)); }
    static StoredValue Int(int32_t value) { return StoredValue(value); }
    static StoredValue Float(float value) { return StoredValue(value); }

    StoredKind Kind() const { return static_cast<StoredKind>(value_.index()); }

    // Null when the value is of another kind: a read names the kind it expects.
    const std::string* TextIf() const { return std::get_if<std::string>(&value_); }
    const int32_t* IntIf() const { return std::get_if<int32_t>(&value_); }
    const float* FloatIf() const { return std::get_if<float>(&value_); }

    // Floats compare by bit pattern: equal means "saves as the same bytes", so a NaN
    // equals itself and -0 differs from +0.
    friend bool operator==(const StoredValue& a, const StoredValue& b) {
        if (a.value_.index() != b.value_.index()) return false;
        if (const float* fa = a.FloatIf()) return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(*b.FloatIf());
        return a.value_ == b.value_;
    }

private:
    explicit StoredValue(std::string value) : value_(std::move(value)) {}
    explicit StoredValue(int32_t value) : value_(value) {}
    explicit StoredValue(float value) : value_(value) {}

    std::variant<std::string, int32_t, float> value_;
};

// std::less<> lets reads look up a std::string_view without building a std::string.
using StoredValues = std::map<std::string, StoredValue, std::less<>>;

}  // namespace pt
