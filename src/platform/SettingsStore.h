// The game's settings store: typed reads with defaults, writes in memory, saves as one transaction.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/StoreBackend.h"
#include "platform/StoreKey.h"
#include "platform/StoredValue.h"

namespace pt {

// Reads and writes touch memory only; a commit hands what changed since the last
// successful one to the backend as one transaction. A failed commit keeps every pending
// change, so the next one retries all of them: the game never has to resend a value.
//
// What a save promises. The game asks with Save(). Outside a frame that commits at once.
// Inside a frame (the engine holds saves from the frame's start to its save phase, see
// Engine.h) it only asks, and the save phase commits once for every save asked in the
// frame, after all of the frame's hooks, routines and tweens have run: so every commit is
// one consistent state of the game as a whole frame left it, never a committed one is lost,
// and a tower that pays hundreds of times a second writes once a frame. SaveNow() commits
// at once whatever the frame: the driver's `store save`, the end of a scene, the app's
// close and pause, a backup about to copy the file.
//
// Frames at real speed (the window, any host that waits between frames) commit at every
// save phase that has saves to commit, so a kill loses at most the frame in progress.
// Frames run back to back faster than real time (the driver's `frames`, `seconds` and
// `until`, a simulation) are marked so by their host with SetBackToBack: their save phase
// then commits at most once per kBackToBackSeconds of the clock, and the saves of the
// frames in between wait for the next save phase that commits, which still commits one
// whole frame's end state; a save asked for between two such frames waits with them. The
// host turns it off, which commits whatever waits, before it
// waits for anything (the next command, the display); a pause, a scene end and the close
// commit at once anyway. A kill then loses at most the frame in progress or the last
// kBackToBackSeconds of real time: what one frame at 60 frames a second would lose.
class SettingsStore {
public:
    // Seconds on a clock that never goes back; the failure lines of saves are spaced by it.
    using SecondsClock = std::function<double()>;

    // Loads the backend's values at once, trying a second time when the first read fails. A
    // backend that still cannot be read is never written over: one log line, an empty store
    // that plays on in memory, and a notice for the screen saying the saved game was left as it
    // is and nothing is being saved (a backend that can set the unread store aside and save a
    // fresh game elsewhere does so itself, and says so through its LoadNotice). Without a clock
    // the process's steady clock is used.
    explicit SettingsStore(std::unique_ptr<StoreBackend> backend, SecondsClock clock = nullptr);
    // StoreKeys remember entries of this store's maps (see stamps below): a moved store would
    // take them along and leave the keys pointing at the wrong one.
    SettingsStore(SettingsStore&&) = delete;
    SettingsStore& operator=(SettingsStore&&) = delete;
    ~SettingsStore() = default;

    // A value kept under another kind than the one read gives one log line naming the key
    // and both kinds (once, until the key is written again). A number of the other number
    // kind reads as that number (an int as the nearest float, a float holding a whole number
    // in range as that int); anything else reads as the default, like an absent key.
    std::string GetString(std::string_view key, std::string_view def = "") const;
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    bool HasKey(std::string_view key) const;
    // The kind of the value under the key, if there is one.
    std::optional<StoredKind> KindOf(std::string_view key) const;

    // A write replaces the key's value whatever its previous kind.
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    // A text key holding StoredValue::ShortestText(value), made only when read as text (see
    // StoredValue::NumberText): every read, dump and commit sees that text.
    void SetNumberText(std::string_view key, double value);
    // The same writes through a key that remembers its entries: for figures written at every
    // change, which then cost no lookup.
    void SetFloat(const StoreKey& key, float value);
    void SetNumberText(const StoreKey& key, double value);
    // A value of any kind, as a dump or an imported file holds it.
    void SetValue(std::string_view key, const StoredValue& value) { Set(key, value); }
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // The game's save (see the class comment). True when everything written so far is
    // durable (also when there was nothing to save) or, inside a frame, once a save phase
    // will commit it. On false the changes stay pending and one log line says why, at
    // most one a minute while the commits keep failing (a full disk fails every one: without
    // the limit, over a thousand lines an hour); the first that works again says so in one line.
    bool Save();
    // Commits now, also inside a frame.
    bool SaveNow();
    // The engine's frame: from HoldSaves to CommitHeldSaves a Save() only asks; the latter
    // commits once if any save was asked for since the last commit (and is true when nothing
    // failed), unless frames run back to back and the last commit is too recent.
    void HoldSaves() { holding_ = true; }
    bool CommitHeldSaves();
    // Frames run back to back from SetBackToBack(true) to SetBackToBack(false); the latter
    // commits what the save phases held (see the class comment).
    void SetBackToBack(bool on);
    static constexpr double kBackToBackSeconds = 1.0 / 60;
    // While saves fail, a save phase with nothing new to commit tries the pending ones again
    // this long after the last try.
    static constexpr double kRetrySeconds = 1;

    // Told before each commit that has changes to hand over (`done` false) and after it, with
    // its result: for an outside record of what each commit held. Null removes it.
    using CommitWatcher = std::function<void(bool done, bool ok)>;
    void SetCommitWatcher(CommitWatcher watcher) { watcher_ = std::move(watcher); }
    static constexpr double kFailureLineSeconds = 60;

    // Commits at once when a write since the last commit has not been committed yet (every
    // write asks for a save: a figure kept in memory only would be lost to a kill), or while
    // saves fail. The driver calls it before it answers and before it waits for its next
    // command. True when nothing failed.
    bool SaveAsked();
    // Whether a save is asked for and not committed yet, and a way to take a write's ask back:
    // the driver's `store set` writes without a save, as its command language says.
    bool SaveIsAsked() const { return asked_; }
    void WithdrawAsk() { asked_ = false; }
    // The close of the game: as SaveNow, but a failure is always said, however soon after the
    // last line about one.
    bool SaveAtClose();

    // For the game's interface, the same on every backend: what the player is to be told about
    // the store. While saves fail, "Progress is not being saved: CAUSE" (gone after the next
    // save that works); otherwise what the start found (the backend's LoadNotice, or the
    // saved game that could not be read). Empty when all is well.
    std::string Notice() const;
    // The player has read what the start found: it is not shown again. A notice about failing
    // saves stays for as long as they fail.
    void DismissNotice() {
        if (loadNotice_.empty()) return;
        loadNotice_.clear();
        ++noticeVersion_;
    }
    // Ticks whenever Notice() may have changed, so a display compares one number a frame.
    uint64_t NoticeVersion() const { return noticeVersion_; }
    // True while writes are kept in memory only because saving them failed (or the saved game
    // could not be read): what the close must report as lost.
    bool Unsaved() const {
        return (failing_ || unreadable_) && (!changed_.empty() || !deleted_.empty() || deletedAll_);
    }
    static constexpr size_t kNoticeCauseBytes = 120;

    // Sorted by key, for dumps.
    const StoredValues& Values() const { return values_; }
    // Ticks at every write and delete: a reader that keeps what it read may use it for as long
    // as this stays the same (a display reads its totals every frame, and they seldom change).
    uint64_t Version() const { return version_; }

private:
    void Set(std::string_view key, const StoredValue& value);
    void Set(const StoreKey& key, const StoredValue& value);
    // Writes through where `place` says the key sits while the map's stamp is the one it saw;
    // otherwise (AssignAt) finds or inserts the key and remembers where.
    static void Put(StoredValues& map, uint64_t stamp, const std::string& key, StoreKey::Place& place,
                    const StoredValue& value) {
        if (place.stamp == stamp) {
            assert(place.at->first == key && "store: a key's remembered entry is another key's");
            place.at->second.Replace(value);
            return;
        }
        AssignAt(map, stamp, key, place, value);
    }
    static void AssignAt(StoredValues& map, uint64_t stamp, const std::string& key, StoreKey::Place& place,
                         const StoredValue& value);
    const StoredValue* Find(std::string_view key) const;
    // The log line for a read of the wrong kind, once per key until it is written again.
    void ReportKind(std::string_view key, const StoredValue& value, StoredKind read, std::string_view outcome) const;
    void Forget(std::string_view key) {
        if (reportedKinds_.empty()) return;
        const auto it = reportedKinds_.find(key);
        if (it != reportedKinds_.end()) reportedKinds_.erase(it);
    }

    void SetFailing(bool failing, const std::string& cause);

    std::unique_ptr<StoreBackend> backend_;
    SecondsClock clock_;
    // The saved game could not be read: nothing is handed to the backend, so it is never written over.
    bool unreadable_ = false;
    std::string loadNotice_;
    std::string failureCause_;  // of the last failed save, while saves fail
    uint64_t noticeVersion_ = 1;
    bool failing_ = false;
    double lastFailureLine_ = 0;
    size_t failuresUnsaid_ = 0;  // failed saves since the last line said
    size_t failures_ = 0;        // failed saves in a row
    StoredValues values_;
    // Pending since the last successful save. `changed_` and `deleted_` never share a
    // key; `deletedAll_` comes first, so keys written after DeleteAll() sit in `changed_`.
    StoredValues changed_;
    StoredKeys deleted_;
    bool deletedAll_ = false;
    mutable StoredKeys reportedKinds_;
    CommitWatcher watcher_;
    bool holding_ = false;
    bool asked_ = false;  // a save asked for and not committed yet
    bool backToBack_ = false;
    double lastCommit_ = -std::numeric_limits<double>::infinity();  // on the clock
    uint64_t version_ = 1;
    // What a StoreKey remembers of `values_` and `changed_` holds while the map's stamp is the
    // one it saw. A map's stamp is made anew whenever an entry of it may be erased (a delete, a
    // clear, a commit that empties `changed_`); a std::map's other entries never move. Stamps
    // come from one count for every store, so a key never mistakes one store for another.
    static uint64_t NewStamp();
    uint64_t valuesStamp_ = NewStamp();
    uint64_t changedStamp_ = NewStamp();
};

}  // namespace pt
