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

// The order matches the first alternatives of StoredValue's variant.
enum class StoredKind { Text, Int, Float };

class StoredValue {
public:
    StoredValue() = default;  // an empty text

    static StoredValue Text(std::string value) { return StoredValue(std::move(value)); }
    static StoredValue Int(int32_t value) { return StoredValue(value); }
    static StoredValue Float(float value) { return StoredValue(value); }
    // A text: ShortestText(value). It is kept as the number and made only when something reads
    // it as text (a commit handing it to a backend, a dump, a read), so a figure rewritten at
    // every load moved is formatted once per commit, not once per write.
    static StoredValue NumberText(double value) {
        StoredValue made;
        made.value_.emplace<double>(value);
        return made;
    }
    // The shortest text that reads back to the same double ("12", "1e+20", "123.5", "-0").
    static std::string ShortestText(double value);

    StoredKind Kind() const {
        const size_t index = value_.index();
        return index == kUnmade ? StoredKind::Text : static_cast<StoredKind>(index);
    }

    // Null when the value is of another kind: a read names the kind it expects.
    const std::string* TextIf() const {
        if (value_.index() == kUnmade) value_.emplace<std::string>(ShortestText(std::get<double>(value_)));
        return std::get_if<std::string>(&value_);
    }
    const int32_t* IntIf() const { return std::get_if<int32_t>(&value_); }
    const float* FloatIf() const { return std::get_if<float>(&value_); }

    // Assignment, with the store's commonest write first: a number over a number of the same
    // kind (a figure rewritten at every change), copied without the variant's general dispatch.
    void Replace(const StoredValue& other) {
        const size_t index = value_.index();
        if (index == other.value_.index()) {
            if (index == kUnmade) {
                *std::get_if<double>(&value_) = *std::get_if<double>(&other.value_);
                return;
            }
            if (index == static_cast<size_t>(StoredKind::Float)) {
                *std::get_if<float>(&value_) = *std::get_if<float>(&other.value_);
                return;
            }
        }
        value_ = other.value_;
    }

    // Floats compare by bit pattern: equal means "saves as the same bytes", so a NaN
    // equals itself and -0 differs from +0. A number text equals the text it makes.
    friend bool operator==(const StoredValue& a, const StoredValue& b) {
        if (a.Kind() != b.Kind()) return false;
        if (const float* fa = a.FloatIf()) return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(*b.FloatIf());
        if (a.Kind() == StoredKind::Text) return *a.TextIf() == *b.TextIf();
        return a.value_ == b.value_;
    }

private:
    // The variant's index of a number text not made into text yet.
    static constexpr size_t kUnmade = 3;

    explicit StoredValue(std::string value) : value_(std::move(value)) {}
    explicit StoredValue(int32_t value) : value_(value) {}
    explicit StoredValue(float value) : value_(value) {}

    // Mutable: making a number's text changes how the value is held, never what it is.
    mutable std::variant<std::string, int32_t, float, double> value_;
};

// std::less<> lets reads look up a std::string_view without building a std::string.
using StoredValues = std::map<std::string, StoredValue, std::less<>>;

}  // namespace pt
