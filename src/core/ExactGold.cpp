/*
 * Keeps a gold amount twice in the store: a rounded float that decides, and the exact figure as
 * text that only refines it. Write sets both without saving. The two readers accept the text only
 * if rounding it again reproduces the figure the caller read, and otherwise return that figure, so
 * a stale or damaged text cannot override it.
 */
#include "core/ExactGold.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/NumberText.h"
#include "platform/SameBits.h"
#include "platform/SettingsStore.h"
#include "platform/StoredValue.h"

std::string ExactGold::KeyFor(std::string_view floatKey) { return "Exact" + std::string(floatKey); }

float ExactGold::Rounded(GoldAmount amount) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // Tested first, or the clamps below would turn an infinity into the largest float.
    if (!std::isfinite(amount)) return static_cast<float>(amount);  // NaN and the infinities as they are
    if (amount > kMax) return std::numeric_limits<float>::max();
    if (amount < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(amount);
}

std::string ExactGold::Text(GoldAmount amount) { return pt::StoredValue::ShortestText(amount); }

bool ExactGold::Parse(std::string_view text, GoldAmount& out) {
    // strtod: the browser build's C++ library has no floating-point from_chars.
    if (text.empty() || text.size() > 40) return false;
    const char first = text.front();
    // strtod alone would skip leading blanks and accept "+5" or "inf".
    if (!(first == '-' || (first >= '0' && first <= '9'))) return false;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Trailing characters stop strtod early, and an overflow returns infinity; both are refused
    // with `out` untouched.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

void ExactGold::Write(pt::SettingsStore& store, GoldAmount amount) const {
    store.SetFloat(floatKey_, Rounded(amount));
    // The same text as Text(amount), made when something reads it.
    store.SetNumberText(exactKey_, amount);
}

GoldAmount ExactGold::Read(const pt::SettingsStore& store, std::string_view floatKey, float floatValue) {
    const std::string key = KeyFor(floatKey);
    GoldAmount exact = 0;
    if (!store.HasKey(key) || !Parse(store.GetString(key), exact)) return floatValue;
    // An exact 16777217 rounds to 16777216 and is returned while the float key still holds that;
    // any other float there wins.
    if (!pt::SameBits(Rounded(exact), floatValue)) return floatValue;
    return exact;
}

// Compares 7-digit texts instead of bits: 1234567.8 matches a record of 1234568, though their
// floats differ.
GoldAmount ExactGold::ReadBeside(const pt::SettingsStore& store, const std::string& exactKey, float recordValue) {
    GoldAmount exact = 0;
    if (!store.HasKey(exactKey) || !Parse(store.GetString(exactKey), exact)) return recordValue;
    // An older build rewrote the record without the text: the record wins.
    if (NumberText::FormatFloat(Rounded(exact)) != NumberText::FormatFloat(recordValue)) return recordValue;
    return exact;
}
