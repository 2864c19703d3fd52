/*
 * Holds every setting in memory and gathers changes until they go to the backend. The constructor
 * fills values_, which the typed reads search through Find; a write updates values_ at once and
 * records the same change in changed_, deleted_ or deletedAll_. Save either commits through
 * SaveNow or only sets asked_, which CommitHeldSaves or SetBackToBack(false) later turns into a
 * commit. SaveNow empties the pending sets only after the backend reports success.
 */
#include "platform/SettingsStore.h"

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "platform/Log.h"

namespace pt {
namespace {

// Assigns in place when the key exists, so rewriting a key (the wallet does it on every
// delivery) builds no new std::string for it.
void Assign(StoredValues& map, std::string_view key, const StoredValue& value) {
    auto it = map.find(key);
    if (it != map.end()) {
        it->second = value;
    } else {
        map.emplace(std::string(key), value);
    }
}

}  // namespace

SettingsStore::SettingsStore(std::unique_ptr<StoreBackend> backend, SecondsClock clock)
    : backend_(std::move(backend)), clock_(std::move(clock)) {
    // An empty std::function would throw when called, and every commit reads the clock.
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    std::string error;
    if (!backend_->Load(values_, error)) {
        // Drops whatever a failed load had already put into the map, so no partial state is
        // played.
        values_.clear();
        Log::Error("store", "could not read the saved settings, starting with an empty store: " + error);
    }
}

// The pointer leads into values_, so it must not be kept past a delete of that key.
const StoredValue* SettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    const StoredValue* value = Find(key);
    if (!value) return std::string(def);
    if (const std::string* text = value->TextIf()) return *text;
    ReportKind(key, *value, StoredKind::Text, "reading the default");
    return std::string(def);
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t def) const {
    const StoredValue* value = Find(key);
    if (!value) return def;
    if (const int32_t* number = value->IntIf()) return *number;
    if (const float* real = value->FloatIf()) {
        // 2^31 is the first float above the range; the range's low end is a float itself.
        if (std::isfinite(*real) && *real == std::trunc(*real) && *real >= -2147483648.0f && *real < 2147483648.0f) {
            // The checks above keep this cast defined: 3.0 gives 3, while 2.5, NaN and
            // 2147483648.0 read as the default.
            const auto whole = static_cast<int32_t>(*real);
            ReportKind(key, *value, StoredKind::Int, "reading it as " + std::to_string(whole));
            return whole;
        }
        ReportKind(key, *value, StoredKind::Int, "it is no whole number in range; reading the default");
        return def;
    }
    ReportKind(key, *value, StoredKind::Int, "reading the default");
    return def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    const StoredValue* value = Find(key);
    if (!value) return def;
    if (const float* number = value->FloatIf()) return *number;
    if (const int32_t* whole = value->IntIf()) {
        ReportKind(key, *value, StoredKind::Float, "reading it as " + std::to_string(*whole));
        // Beyond 2^24 the float may be rounded: 16777217 comes back as 16777216, though the log
        // line names the exact number.
        return static_cast<float>(*whole);
    }
    ReportKind(key, *value, StoredKind::Float, "reading the default");
    return def;
}

bool SettingsStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::optional<StoredKind> SettingsStore::KindOf(std::string_view key) const {
    const StoredValue* value = Find(key);
    if (!value) return std::nullopt;
    return value->Kind();
}

void SettingsStore::ReportKind(std::string_view key, const StoredValue& value, StoredKind read,
                               std::string_view outcome) const {
    if (reportedKinds_.find(key) != reportedKinds_.end()) return;
    reportedKinds_.emplace(key);
    // Indexed by the number of the StoredKind, so the order here must follow that enum.
    static constexpr const char* kNames[] = {"text", "int", "float"};
    Log::Warn("store", "\"" + std::string(key) + "\" is kept as " + kNames[static_cast<int>(value.Kind())] +
                           " but read as " + kNames[static_cast<int>(read)] + "; " + std::string(outcome));
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, StoredValue::Text(std::string(value)));
}
void SettingsStore::SetInt(std::string_view key, int32_t value) { Set(key, StoredValue::Int(value)); }
void SettingsStore::SetFloat(std::string_view key, float value) { Set(key, StoredValue::Float(value)); }

// Counts as a change even when the value is the same. A key waiting in deleted_ leaves it, since
// the new value replaces whatever the backend holds.
void SettingsStore::Set(std::string_view key, const StoredValue& value) {
    ++version_;
    Forget(key);
    Assign(changed_, key, value);
    auto gone = deleted_.find(key);
    if (gone != deleted_.end()) deleted_.erase(gone);
    Assign(values_, key, value);
}

// Set followed by DeleteKey leaves the key only in deleted_. A pending write left in changed_
// would bring the key back, because the backend applies deletes before writes. The delete is
// recorded even when values_ lacks the key.
void SettingsStore::DeleteKey(std::string_view key) {
    ++version_;
    Forget(key);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    auto pending = changed_.find(key);
    if (pending != changed_.end()) changed_.erase(pending);
    // After DeleteAll() the key is removed by that anyway.
    if (!deletedAll_ && deleted_.find(key) == deleted_.end()) deleted_.emplace(key);
}

// The flag covers all earlier pending changes, so both sets can be emptied; later writes are
// applied after it.
void SettingsStore::DeleteAll() {
    ++version_;
    reportedKinds_.clear();
    values_.clear();
    changed_.clear();
    deleted_.clear();
    deletedAll_ = true;
}

bool SettingsStore::Save() {
    // Between frames run back to back the game's state is as whole as at a frame's end, and
    // the next save phase comes within the next frame.
    if (!holding_ && !backToBack_) return SaveNow();
    asked_ = true;
    return true;
}

// In back-to-back mode with a commit at 10.000 s, a save phase at 10.010 returns with asked_ still
// set, and one at 10.020 commits. lastCommit_ starts at minus infinity, so the first commit never
// waits.
bool SettingsStore::CommitHeldSaves() {
    holding_ = false;
    if (!asked_) return true;
    // Still asked for: the next save phase that commits takes it along.
    if (backToBack_ && clock_() - lastCommit_ < kBackToBackSeconds) return true;
    return SaveNow();
}

void SettingsStore::SetBackToBack(bool on) {
    backToBack_ = on;
    if (!on && asked_) SaveNow();
}

bool SettingsStore::SaveNow() {
    // Whatever a held save asked for is in this commit too.
    asked_ = false;
    // With nothing pending, neither the watcher nor lastCommit_ is touched.
    if (changed_.empty() && deleted_.empty() && !deletedAll_) return true;
    std::string error;
    if (watcher_) watcher_(false, false);
    const bool ok = backend_->Commit(changed_, deleted_, deletedAll_, error);
    if (watcher_) watcher_(true, ok);
    const double now = clock_();
    // Failed commits count too, so back-to-back frames space out their retries as well.
    lastCommit_ = now;
    if (!ok) {
        ++failures_;
        // The first failure is logged at once. If others follow 30 and 60 seconds later, the first
        // of them is only counted and the second is logged with "1 more failed".
        if (failing_ && now - lastFailureLine_ < kFailureLineSeconds) {
            ++failuresUnsaid_;
            return false;
        }
        // A pending DeleteAll counts as one change, however many keys it removes.
        const size_t pending = changed_.size() + deleted_.size() + (deletedAll_ ? 1 : 0);
        const std::string unsaid =
            failuresUnsaid_ ? " (" + std::to_string(failuresUnsaid_) + " more failed since the last line)" : "";
        Log::Error("store", "save failed, " + std::to_string(pending) + " pending change(s) kept for the next save" +
                                unsaid + ": " + error);
        failing_ = true;
        lastFailureLine_ = now;
        failuresUnsaid_ = 0;
        return false;
    }
    if (failing_)
        Log::Warn("store", "saves work again: everything kept since is saved, after " + std::to_string(failures_) +
                               " failed save(s)");
    failing_ = false;
    failures_ = 0;
    failuresUnsaid_ = 0;
    changed_.clear();
    deleted_.clear();
    deletedAll_ = false;
    return true;
}

}  // namespace pt
