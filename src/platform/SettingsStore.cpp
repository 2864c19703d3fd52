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

// A cause short enough for one line on a phone's screen, cut at a character's start.
std::string ShortCause(const std::string& error) {
    if (error.empty()) return "unknown cause";
    // What a player can act on, without the path and the codes around it.
    if (error.find("the disk is full") != std::string::npos) return "the disk is full";
    if (error.size() <= SettingsStore::kNoticeCauseBytes) return error;
    size_t cut = SettingsStore::kNoticeCauseBytes;
    while (cut > 0 && (static_cast<unsigned char>(error[cut]) & 0xC0) == 0x80) --cut;
    return error.substr(0, cut) + "...";
}

}  // namespace

SettingsStore::SettingsStore(std::unique_ptr<StoreBackend> backend, SecondsClock clock)
    : backend_(std::move(backend)), clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    std::string error;
    // A read that fails once (an I/O error of the moment) is tried again before anything is decided.
    bool loaded = backend_->Load(values_, error);
    if (!loaded) {
        values_.clear();
        Log::Warn("store", "could not read the saved settings, trying once more: " + error);
        error.clear();
        loaded = backend_->Load(values_, error);
    }
    if (!loaded) {
        values_.clear();
        unreadable_ = true;
        Log::Error("store", "could not read the saved settings: " + error +
                                "; they are left as they are and nothing of this game will be saved");
        loadNotice_ = "Your saved game could not be read (" + ShortCause(error) +
                      "); it is left untouched and this game is not being saved";
        return;
    }
    loadNotice_ = backend_->LoadNotice();
}

std::string SettingsStore::Notice() const {
    if (failing_) return "Progress is not being saved: " + failureCause_;
    return loadNotice_;
}

void SettingsStore::SetFailing(bool failing, const std::string& cause) {
    const std::string shortCause = failing ? ShortCause(cause) : std::string();
    if (failing == failing_ && shortCause == failureCause_) return;
    failing_ = failing;
    failureCause_ = shortCause;
    ++noticeVersion_;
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

void SettingsStore::SetNumberText(std::string_view key, double value) { Set(key, StoredValue::NumberText(value)); }
void SettingsStore::SetFloat(const StoreKey& key, float value) { Set(key, StoredValue::Float(value)); }
void SettingsStore::SetNumberText(const StoreKey& key, double value) { Set(key, StoredValue::NumberText(value)); }

void SettingsStore::AssignAt(StoredValues& map, uint64_t stamp, const std::string& key, StoreKey::Place& place,
                             const StoredValue& value) {
    auto it = map.find(key);
    if (it != map.end()) {
        it->second = value;
    } else {
        it = map.emplace(key, value).first;
    }
    place.stamp = stamp;
    place.at = it;
}

uint64_t SettingsStore::NewStamp() {
    static uint64_t last = 0;
    return ++last;
}

void SettingsStore::Set(const StoreKey& key, const StoredValue& value) {
    ++version_;
    asked_ = true;
    Forget(key.Name());
    Put(changed_, changedStamp_, key.Name(), key.changed_, value);
    if (!deleted_.empty()) {
        auto gone = deleted_.find(key.Name());
        if (gone != deleted_.end()) deleted_.erase(gone);
    }
    Put(values_, valuesStamp_, key.Name(), key.value_, value);
}

void SettingsStore::Set(std::string_view key, const StoredValue& value) {
    ++version_;
    asked_ = true;
    Forget(key);
    Assign(changed_, key, value);
    auto gone = deleted_.find(key);
    if (gone != deleted_.end()) deleted_.erase(gone);
    Assign(values_, key, value);
}

void SettingsStore::DeleteKey(std::string_view key) {
    ++version_;
    asked_ = true;
    Forget(key);
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        valuesStamp_ = NewStamp();
    }
    auto pending = changed_.find(key);
    if (pending != changed_.end()) {
        changed_.erase(pending);
        changedStamp_ = NewStamp();
    }
    // After DeleteAll() the key is removed by that anyway.
    if (!deletedAll_ && deleted_.find(key) == deleted_.end()) deleted_.emplace(key);
}

void SettingsStore::DeleteAll() {
    ++version_;
    asked_ = true;
    reportedKinds_.clear();
    values_.clear();
    changed_.clear();
    valuesStamp_ = NewStamp();
    changedStamp_ = NewStamp();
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

bool SettingsStore::CommitHeldSaves() {
    holding_ = false;
    // Saves that failed are tried again even when nothing new asks, so the notice goes as soon
    // as the cause does; a second apart, as a full disk fails every try.
    if (!asked_ && failing_ && clock_() - lastCommit_ >= kRetrySeconds) return SaveNow();
    if (!asked_) return true;
    // Still asked for: the next save phase that commits takes it along.
    if (backToBack_ && clock_() - lastCommit_ < kBackToBackSeconds) return true;
    return SaveNow();
}

void SettingsStore::SetBackToBack(bool on) {
    backToBack_ = on;
    if (!on && asked_) SaveNow();
}

bool SettingsStore::SaveAsked() {
    if (!asked_ && !failing_) return true;
    return SaveNow();
}

bool SettingsStore::SaveAtClose() {
    // Said again, so the close's own failure is never hidden behind an earlier line.
    lastFailureLine_ = -std::numeric_limits<double>::infinity();
    const bool ok = SaveNow();
    if (unreadable_ && Unsaved())
        Log::Error("store", "nothing of this game was saved: the saved settings could not be read at the start");
    return ok;
}

bool SettingsStore::SaveNow() {
    // Whatever a held save asked for is in this commit too.
    asked_ = false;
    if (changed_.empty() && deleted_.empty() && !deletedAll_) return true;
    // Never over a store that could not be read: the player's game may still be in it.
    if (unreadable_) return false;
    std::string error;
    if (watcher_) watcher_(false, false);
    const bool ok = backend_->Commit(changed_, deleted_, deletedAll_, error);
    if (watcher_) watcher_(true, ok);
    const double now = clock_();
    lastCommit_ = now;
    const bool wasFailing = failing_;
    if (!ok) {
        ++failures_;
        SetFailing(true, error);
        if (wasFailing && now - lastFailureLine_ < kFailureLineSeconds) {
            ++failuresUnsaid_;
            return false;
        }
        const size_t pending = changed_.size() + deleted_.size() + (deletedAll_ ? 1 : 0);
        const std::string unsaid =
            failuresUnsaid_ ? " (" + std::to_string(failuresUnsaid_) + " more failed since the last line)" : "";
        Log::Error("store", "save failed, " + std::to_string(pending) + " pending change(s) kept for the next save" +
                                unsaid + ": " + error);
        lastFailureLine_ = now;
        failuresUnsaid_ = 0;
        return false;
    }
    if (wasFailing)
        Log::Warn("store", "saves work again: everything kept since is saved, after " + std::to_string(failures_) +
                               " failed save(s)");
    SetFailing(false, {});
    failures_ = 0;
    failuresUnsaid_ = 0;
    changed_.clear();
    changedStamp_ = NewStamp();
    deleted_.clear();
    deletedAll_ = false;
    return true;
}

}  // namespace pt
