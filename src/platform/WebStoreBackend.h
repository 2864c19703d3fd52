// The settings store in the browser: every value in one versioned JSON text kept by the page (localStorage).
#pragma once

#include <functional>
#include <string>

#include "platform/StoreBackend.h"

namespace pt {

// The page writes the whole text with one setItem, so a save is all or nothing, as a
// transaction is on the desktop. The records keep the desktop's kinds and values: texts as
// they are, integers as numbers, floats in their shortest round-trip text.
class WebStoreBackend final : public StoreBackend {
public:
    // `read` gives the stored text ("" when there is none) and false when storage cannot be
    // read; `write` stores a text and false when the browser refused it (full, or blocked).
    using Read = std::function<bool(std::string& text)>;
    using Write = std::function<bool(const std::string& text)>;

    WebStoreBackend(Read read, Write write) : read_(std::move(read)), write_(std::move(write)) {}

    bool Load(StoredValues& out, std::string& error) override;
    bool Commit(const StoredValues& changed, const StoredKeys& deleted, bool deletedAll, std::string& error) override;

    static constexpr int kVersion = 1;
    static std::string Encode(const StoredValues& values);
    // False with a reason for a text that is not a store of this version.
    static bool Decode(const std::string& text, StoredValues& out, std::string& error);

private:
    Read read_;
    Write write_;
    StoredValues saved_;  // what the page holds now
};

}  // namespace pt
