// The settings store in the browser: every value in one versioned JSON text kept by the page (localStorage).
#pragma once

#include <functional>
#include <string>
#include <vector>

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
    // Copies a text the game could not read whole under a side key of its own, beside the
    // store, and names that key; false when the browser refused the copy.
    using SetAside = std::function<bool(const std::string& text, std::string& where)>;

    WebStoreBackend(Read read, Write write, SetAside setAside = {})
        : read_(std::move(read)), write_(std::move(write)), setAside_(std::move(setAside)) {}

    bool Load(StoredValues& out, std::string& error) override;
    bool Commit(const StoredValues& changed, const StoredKeys& deleted, bool deletedAll, std::string& error) override;
    std::string LoadNotice() const override { return loadNotice_; }

    static constexpr int kVersion = 1;
    static std::string Encode(const StoredValues& values);
    // False with a reason for a text that is not a store of this version. A record of an
    // unknown shape is left out, with a line naming its key in `malformed`.
    static bool Decode(const std::string& text, StoredValues& out, std::string& error,
                       std::vector<std::string>* malformed = nullptr);

private:
    Read read_;
    Write write_;
    SetAside setAside_;
    StoredValues saved_;  // what the page holds now
    // A stored text that did not load whole: the first save would overwrite what could not be
    // read, so it is copied aside first, as the desktop renames a damaged file aside.
    std::string unread_;
    bool keepUnread_ = false;
    std::string loadNotice_;
};

}  // namespace pt
