/*
 * Moves a game between the settings store and a text file in the data directory. The Ask methods
 * just set flags; Run clears them, does the work and hands back the notice to show. An import
 * takes two presses: the first parses and checks the file and parks its values in pending_, the
 * second snapshots the current game, shuts the engine down, swaps the values in and loads scene 0
 * again. The file is not read at the second press, so what is applied is exactly what was checked.
 */
#include "app/DesktopSaveTransfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/Currency.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "saves/SaveFile.h"
#include "session/GameSession.h"
#include "session/StoreSnapshots.h"

namespace {

// Far above any real save, as `saves import` has it.
constexpr std::streamoff kLargestSaveFile = 64 << 20;

// Each figure falls back to "none" when its key is missing or holds another type, so a nearly
// empty store still gives a full line.
std::string GoldAndFloors(const pt::StoredValues& values) {
    std::string text = "gold ";
    const auto gold = values.find("Gold");
    text += gold != values.end() && gold->second.FloatIf() ? Currency::ToFCurrency(*gold->second.FloatIf()) : "none";
    const auto floors = values.find("SHAFTS_COUNT");
    text += ", floors ";
    text += floors != values.end() && floors->second.IntIf() ? std::to_string(*floors->second.IntIf()) : "none";
    return text;
}

// Through a temporary file and a rename: the file at `path` is the old one or the whole new one.
bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
    // The temporary file sits beside the target because a rename replaces a file in one step only
    // within one file system. The process id keeps two running games from writing to the same one.
    const std::string temp = path + ".tmp-" + std::to_string(getpid());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    // write may take just a part: if 60 of 100 bytes went out, the next turn starts at byte 60. An
    // interrupted call is tried again, while a result of zero counts as failure so the loop cannot
    // spin.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        ok = put > 0;
        if (ok) done += static_cast<size_t>(put);
    }
    // Flushed before the rename, or a power cut could leave the new name on data that had not
    // reached the disk.
    ok = ok && fsync(fd) == 0;
    // Kept now because close may overwrite errno.
    const int cause = errno;
    if (fd >= 0) close(fd);
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    // If ok is still true, the rename is what failed and errno is its own; otherwise the cause was
    // saved above.
    error = std::strerror(ok ? errno : cause);
    unlink(temp.c_str());
    return false;
}

}  // namespace

DesktopSaveTransfer::DesktopSaveTransfer(GameSession& session, std::string dataDir)
    : session_(session), dataDir_(std::move(dataDir)) {}

std::string DesktopSaveTransfer::FilePath() const {
    std::string path = dataDir_.empty() ? std::string(".") : dataDir_;
    if (path.back() != '/') path += '/';
    return path + kFileName;
}

std::string DesktopSaveTransfer::Run(double now) {
    std::string notice;
    // The flag is cleared before the work, so one press runs once. With both asked, the export
    // comes first and the import's notice is the one shown.
    if (std::exchange(export_, false)) notice = Export();
    if (std::exchange(import_, false)) notice = Import(now);
    return notice;
}

std::string DesktopSaveTransfer::Export() {
    pt::SettingsStore& store = session_.Store();
    store.SaveNow();
    std::string error;
    if (!WriteWhole(FilePath(), SaveFile::Write(store.Values()), error))
        return "Export failed: cannot write " + FilePath() + ": " + error;
    return "Save exported to " + FilePath();
}

std::string DesktopSaveTransfer::Import(double now) {
    pt::SettingsStore& store = session_.Store();
    // Asked at second 100, a press at 108 or even 110 confirms; one at 111 reads the file afresh
    // and asks again.
    if (!pending_ || now - askedAt_ > kConfirmSeconds) {
        // The first press only reads, checks and asks.
        pending_.reset();
        // Opened at its end so that tellg gives the size; the seek back to 0 must come before the
        // reading.
        std::ifstream file(FilePath(), std::ios::binary | std::ios::ate);
        if (!file) return "No save to import: put one at " + FilePath();
        if (file.tellg() > kLargestSaveFile) return "Import refused: " + FilePath() + " is too large to be a save";
        file.seekg(0);
        std::ostringstream text;
        text << file.rdbuf();
        pt::StoredValues values;
        SaveFile::Lines lines;
        std::string error;
        if (!SaveFile::Parse(text.str(), values, error, &lines) || !SaveFile::CheckForGame(values, lines, error))
            return "Import refused: " + error;
        std::string question = "Press Import again to replace this game (" + GoldAndFloors(store.Values()) +
                               ") with the file's (" + GoldAndFloors(values) + ")";
        pending_ = std::move(values);
        askedAt_ = now;
        return question;
    }
    // Confirmed: the game as it is now is kept as the newest snapshot first.
    pt::StoredValues values = std::move(*pending_);
    // Emptied before anything can fail, so a refused import needs two new presses.
    pending_.reset();
    store.SaveNow();
    const StoreSnapshots snapshots(dataDir_);
    StoreSnapshots::Entry made;
    std::string error;
    std::ifstream existing(snapshots.StorePath());
    // With no store file there is nothing to keep and the import goes on. A file that cannot be
    // kept stops it here, while the running game is still untouched.
    const bool kept = existing.good() && snapshots.Take(StoreSnapshots::Reason::BeforeImport, made, error);
    if (existing.good() && !kept) return "Import refused: the current game could not be kept first: " + error;
    // The scene ends before the store is replaced, so its last save cannot land over the file's values.
    pt::Engine& engine = session_.Engine();
    engine.Shutdown();
    engine.DestroyEverything();
    // Emptied first, or keys the file lacks would survive from the replaced game.
    store.DeleteAll();
    for (const auto& [key, value] : values) store.SetValue(key, value);
    store.SaveNow();
    session_.Ads().Reopen();
    engine.LoadSceneNow(0);
    return "Save imported (" + GoldAndFloors(values) + ")" +
           (kept ? "; the game it replaced is snapshot 1: pizza-tower saves restore 1 brings it back" : "");
}
