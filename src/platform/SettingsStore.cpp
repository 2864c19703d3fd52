#include "platform/SettingsStore.h"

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

SettingsStore::SettingsStore(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
    std::string error;
    if (!backend_->Load(values_, error)) {
        values_.clear();
        Log::Error("store", "could not read the saved settings, starting with an empty store: " + error);
    }
}

const StoredValue* SettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    const StoredValue* value = Find(key);
    const std::string* text = value ? value->TextIf() : nullptr;
    return text ? *text : std::string(def);
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t def) const {
    const StoredValue* value = Find(key);
    const int32_t* number = value ? value->IntIf() : nullptr;
    return number ? *number : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    const StoredValue* value = Find(key);
    const float* number = value ? value->FloatIf() : nullptr;
    return number ? *number : def;
}

bool SettingsStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, StoredValue::Text(std::string(value)));
}
void SettingsStore::SetInt(std::string_view key, int32_t value) { Set(key, StoredValue::Int(value)); }
void SettingsStore::SetFloat(std::string_view key, float value) { Set(key, StoredValue::Float(value)); }

void SettingsStore::Set(std::string_view key, StoredValue value) {
    Assign(changed_, key, value);
    auto gone = deleted_.find(key);
    if (gone != deleted_.end()) deleted_.erase(gone);
    Assign(values_, key, value);
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    auto pending = changed_.find(key);
    if (pending != changed_.end()) changed_.erase(pending);
    // After DeleteAll() the key is removed by that anyway.
    if (!deletedAll_ && deleted_.find(key) == deleted_.end()) deleted_.emplace(key);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    changed_.clear();
    deleted_.clear();
    deletedAll_ = true;
}

bool SettingsStore::Save() {
    if (changed_.empty() && deleted_.empty() && !deletedAll_) return true;
    std::string error;
    if (!backend_->Commit(changed_, deleted_, deletedAll_, error)) {
        const size_t pending = changed_.size() + deleted_.size() + (deletedAll_ ? 1 : 0);
        Log::Error("store",
                   "save failed, " + std::to_string(pending) + " pending change(s) kept for the next save: " + error);
        return false;
    }
    changed_.clear();
    deleted_.clear();
    deletedAll_ = false;
    return true;
}

}  // namespace pt
