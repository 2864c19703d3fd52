/*
 * Keeps an uncollected amount of gold as text under one store key. Write stores only a positive,
 * finite amount and otherwise deletes the key. Read takes a missing key as 0 and hands present
 * text to Parse, whose refusal becomes a logged warning and 0. No state is held between calls.
 */
#include "flow/OwedEarnings.h"

#include <cmath>
#include <cstdlib>

#include "core/ExactGold.h"
#include "core/kTagManager.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

std::optional<double> OwedEarnings::Parse(std::string_view text) {
    if (text.empty() || text.size() > 64) return std::nullopt;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return std::nullopt;
    // strtod, not from_chars: the browser build's C++ library has no float from_chars.
    const std::string copy(text);
    char* end = nullptr;
    const double amount = std::strtod(copy.c_str(), &end);
    // "1.5e" stops strtod before the last character and "1e999" overflows to infinity: both pass
    // the character check and are refused here.
    if (end != copy.c_str() + copy.size() || !std::isfinite(amount) || amount < 0) return std::nullopt;
    return amount;
}

std::string OwedEarnings::Format(double amount) { return ExactGold::Text(amount); }

double OwedEarnings::Read(const pt::SettingsStore& store) {
    const char* key = kTagManager::OFFLINE_OWED_KEY;
    if (!store.HasKey(key)) return 0;
    const std::string text = store.GetString(key);
    if (const std::optional<double> amount = Parse(text)) return *amount;
    // Cut to 40 characters so that a long damaged value cannot flood the log.
    const std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    pt::Log::Warn("flow",
                  std::string(key) + " \"" + shown + "\" is not an amount of gold; offering only the time away");
    return 0;
}

void OwedEarnings::Write(pt::SettingsStore& store, double amount) {
    if (amount > 0 && std::isfinite(amount))
        store.SetString(kTagManager::OFFLINE_OWED_KEY, Format(amount));
    else
        store.DeleteKey(kTagManager::OFFLINE_OWED_KEY);
}
