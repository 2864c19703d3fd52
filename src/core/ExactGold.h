// Stores a gold amount under its float key, as every build reads it, with its exact figure beside it.
#pragma once

#include <string>
#include <string_view>

#include "core/GoldAmount.h"
#include "platform/StoreKey.h"

namespace pt {
class SettingsStore;
}

// An instance holds one figure's two keys, made once: a counter rewrites its figure at every
// load moved, and through them a write neither builds a key nor looks one up.
class ExactGold {
public:
    ExactGold() = default;
    explicit ExactGold(std::string_view floatKey) : floatKey_(std::string(floatKey)), exactKey_(KeyFor(floatKey)) {}
    const std::string& FloatKey() const { return floatKey_.Name(); }

    // The float key as `Rounded` and the exact text beside it; no save. The text is made when
    // the store is read or committed, as often as that happens, however often the figure moves.
    void Write(pt::SettingsStore& store, GoldAmount amount) const;

    // The text key beside a float key: "Gold" -> "ExactGold", "Deposit3" -> "ExactDeposit3". A
    // prefix of its own, so no reader that takes every "Deposit..." or "SHAFT..." key meets it.
    static std::string KeyFor(std::string_view floatKey);
    // The float the float key holds for an amount: rounded to nearest, the largest float for
    // a finite amount beyond (it must not become infinity); NaN and infinities stay as they are.
    static float Rounded(GoldAmount amount);
    // The shortest text that reads back to the same double ("12", "1e+20", "123.5").
    static std::string Text(GoldAmount amount);
    // A text written by Text; anything else (blanks, trailing words, out of range) is refused.
    static bool Parse(std::string_view text, GoldAmount& out);

    // The exact figure when it is present and agrees with the float key (the float key is the
    // exact figure rounded); otherwise the float key, as an older build, which writes only the
    // float key, last left it. `floatValue` is the float key as the caller read it.
    static GoldAmount Read(const pt::SettingsStore& store, std::string_view floatKey, float floatValue);

    // A figure a record keeps at 7 significant digits, with its exact text under `exactKey`: the
    // exact figure when the record's text is what that figure writes, else the record's.
    static GoldAmount ReadBeside(const pt::SettingsStore& store, const std::string& exactKey, float recordValue);

private:
    pt::StoreKey floatKey_;
    pt::StoreKey exactKey_;
};
