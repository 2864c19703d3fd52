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
//
// A saved game is never written over unless it was read whole or kept aside first:
// - storage that cannot be read (getItem throws) is tried kReadAttempts times; then Load fails
//   and every commit is refused while the text stays unknown (a commit reads again first: a save
//   found absent by then may be written, one found present is left for the next start);
// - a text that is not a store of this version (broken, another version, nested too deep) is
//   copied under a side key at once, and the new game then saves in its place;
// - a text with records of an unknown shape loads in part and is copied aside the same way.
// A copy the browser refuses is tried again at each commit, and nothing is saved before it
// is kept. LoadNotice() tells the player which of these happened.
class WebStoreBackend final : public StoreBackend {
public:
    // `read` gives the stored text ("" when there is none), or false with the browser's reason
    // when storage cannot be read; `write` stores a text, or false with the reason it was
    // refused (storage full, private window, another tab may be writing).
    using Read = std::function<bool(std::string& text, std::string& cause)>;
    using Write = std::function<bool(const std::string& text, std::string& cause)>;
    // Copies a text the game could not read whole under a side key of its own, beside the
    // store, and names that key; false when the browser refused the copy.
    using SetAside = std::function<bool(const std::string& text, std::string& where)>;

    WebStoreBackend(Read read, Write write, SetAside setAside = {})
        : read_(std::move(read)), write_(std::move(write)), setAside_(std::move(setAside)) {}

    bool Load(StoredValues& out, std::string& error) override;
    bool Commit(const StoredValues& changed, const StoredKeys& deleted, bool deletedAll, std::string& error) override;
    std::string LoadNotice() const override { return loadNotice_; }

    static constexpr int kVersion = 1;
    static constexpr int kReadAttempts = 3;
    // Deeper than any text this version writes (three levels) by far; a deeper one is refused
    // before it is parsed, so no reader of it recurses without bound.
    static constexpr int kMaxDepth = 32;
    static std::string Encode(const StoredValues& values);
    // False with a reason for a text that is not a store of this version. A record of an
    // unknown shape is left out, with a line naming its key in `malformed`.
    static bool Decode(const std::string& text, StoredValues& out, std::string& error,
                       std::vector<std::string>* malformed = nullptr);
    // The first key whose name or text is not UTF-8 (JSON, and so this store, holds only UTF-8
    // text), or null when every one is.
    static const std::string* FirstNotUtf8(const StoredValues& values);

private:
    // Copies `unread_` aside if it waits to be; false (with `error`) while it cannot be.
    bool KeepUnread(std::string& error);

    Read read_;
    Write write_;
    SetAside setAside_;
    StoredValues saved_;  // what the page holds now
    // A stored text that did not load whole, until it is kept under a side key.
    std::string unread_;
    bool keepUnread_ = false;
    std::string unreadWhy_;  // what was wrong with it, for the notice
    bool partial_ = false;   // some of its records loaded
    // Storage could not be read at all: what it holds is unknown, so nothing is written.
    bool readFailed_ = false;
    std::string loadNotice_;
};

}  // namespace pt
