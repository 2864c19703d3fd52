#include "saves/SavesCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/Currency.h"
#include "core/GameKeys.h"
#include "platform/Clock.h"
#include "platform/ShownText.h"
#include "platform/SqliteStoreBackend.h"
#include "saves/SaveFile.h"
#include "saves/SaveFileReader.h"
#include "session/ImportStaging.h"
#include "session/StoreLock.h"
#include "session/StoreSnapshots.h"
#include "session/WordParser.h"

namespace {

using FileState = pt::SqliteStoreBackend::FileState;

// Far above any real store; a bigger file is not a save, and reading it would only take memory.
constexpr off_t kLargestSaveFile = 64 << 20;

// Gives the exit status for a failure, so that callers can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "pizza-tower saves: %s\n", message.c_str());
    return 2;
}

std::string Shown(std::string_view text) { return ShownText::Of(text); }

std::string LocalTime(int64_t utcSeconds) {
    std::string text = pt::Clock::FormatLocal(pt::Clock::UtcSecondsToLocal(utcSeconds));
    // Overwrites the eleventh character, so the formatted time must be longer than ten.
    text[10] = ' ';
    return text;
}

// Gold and floors of a game, read by name as plain stored values: the wallet keeps its gold as
// a float, the tower its floor count as an int.
struct GameSummary {
    std::optional<float> gold;
    std::optional<int32_t> floors;
    size_t keys = 0;
    void Note(const std::string& key, const pt::StoredValue& value) {
        ++keys;
        if (key == "Gold" && value.FloatIf()) gold = *value.FloatIf();
        if (key == "SHAFTS_COUNT" && value.IntIf()) floors = *value.IntIf();
    }
    // "gold G, floors F, K keys", each part only when the game has it.
    std::string Listed() const {
        std::string summary;
        if (gold) summary += "gold " + Currency::ToFCurrency(*gold) + ", ";
        if (floors) summary += "floors " + std::to_string(*floors) + ", ";
        return summary + std::to_string(keys) + (keys == 1 ? " key" : " keys");
    }
    std::string GoldAndFloors() const {
        return "gold " + (gold ? Currency::ToFCurrency(*gold) : std::string("none")) + ", floors " +
               (floors ? std::to_string(*floors) : std::string("none"));
    }
};

std::string Summary(const std::string& path) {
    GameSummary game;
    std::string detail;
    const FileState state = pt::SqliteStoreBackend::ForEach(
        path, [&](const std::string& key, const pt::StoredValue& value) { game.Note(key, value); }, detail);
    if (state != FileState::Valid) return "cannot be read" + (detail.empty() ? std::string() : ": " + detail);
    return game.Listed();
}

// The save file to import, opened for reading: a regular file (non-blocking, so a FIFO given by
// mistake is refused instead of waited on) within the size a save can have. -1 with `error`.
int OpenSaveFile(const std::string& path, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + Shown(path) + ": " + std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0)
        error = "cannot read " + Shown(path) + ": " + std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        error = Shown(path) + " is not a file";
    else if (info.st_size > kLargestSaveFile)
        error = Shown(path) + " is too large to be a save file";
    if (error.empty()) return fd;
    close(fd);
    return -1;
}

// A player at a terminal is asked before a game is replaced, with both games' gold and floors;
// a script (no terminal) goes on, and the line printed after says what was replaced and how to
// get it back.
bool Confirmed(const std::string& current, const GameSummary& incoming) {
    if (!isatty(STDIN_FILENO)) return true;
    std::printf(
        "This replaces the saved game (%s) with the file's (%s, %zu keys).\n"
        "The replaced game is kept as snapshot 1 (pizza-tower saves restore 1 brings it back).\n"
        "Replace it? [y/N] ",
        current.c_str(), incoming.GoldAndFloors().c_str(), incoming.keys);
    std::fflush(stdout);
    char answer[16] = {};
    if (!std::fgets(answer, sizeof answer, stdin)) return false;
    return answer[0] == 'y' || answer[0] == 'Y';
}

// One write may take only part of the text; what it took is cut off the front and the rest is
// tried again. On false errno still tells the caller why.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        text.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

// Through a temporary file in the same directory, synced, then renamed: the file at `path` is
// always either the old one or the whole new one. Appended text is written out in blocks.
class StreamedFile {
public:
    explicit StreamedFile(std::string path)
        : path_(std::move(path)), temp_(path_ + ".tmp-" + std::to_string(getpid())) {}
    ~StreamedFile() {
        if (fd_ >= 0) close(fd_);
        if (!done_) unlink(temp_.c_str());
    }
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    bool Open(std::string& error) {
        unlink(temp_.c_str());
        fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0) return Failed(error);
        return true;
    }
    void Append(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kBlock) Flush();
    }
    bool Commit(std::string& error) {
        Flush();
        if (!ok_ || fsync(fd_) != 0) return Failed(error);
        const int fd = std::exchange(fd_, -1);
        if (close(fd) != 0 || std::rename(temp_.c_str(), path_.c_str()) != 0) return Failed(error);
        done_ = true;
        const std::string parent = std::filesystem::path(path_).parent_path().string();
        const int dir = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
        return true;
    }

private:
    static constexpr size_t kBlock = 1 << 16;
    void Flush() {
        if (ok_ && !WriteAll(fd_, buffer_)) {
            ok_ = false;
            errno_ = errno;
        }
        buffer_.clear();
    }
    bool Failed(std::string& error) {
        error = "cannot write " + Shown(path_) + ": " + std::strerror(errno_ ? errno_ : errno);
        return false;
    }

    std::string path_, temp_, buffer_;
    int fd_ = -1;
    bool ok_ = true, done_ = false;
    int errno_ = 0;
};

// Overwriting is for an earlier export (or an empty file): a mistyped path must not turn the
// store itself, a snapshot or any other file into a save.
bool MayOverwrite(const std::string& path, std::string& error) {
    struct stat info;
    // Nothing can be looked up at this path, so there is nothing to protect; if the path itself is
    // bad, the write that follows reports it.
    if (stat(path.c_str(), &info) != 0) return true;
    if (S_ISDIR(info.st_mode)) {
        error = Shown(path) + " is a directory";
        return false;
    }
    std::string head;
    if (S_ISREG(info.st_mode) && info.st_size == 0) return true;
    // Pipes, devices and the like are not opened at all. They leave `head` empty and so end in the
    // refusal below, as does a file that cannot be opened.
    const int fd = S_ISREG(info.st_mode) ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd >= 0) {
        char buffer[32];
        // The magic word has 16 characters and the space makes 17, which fits the 32 bytes of the
        // buffer. A longer magic word would need a larger buffer.
        const ssize_t got = read(fd, buffer, SaveFile::kMagic.size() + 1);
        if (got > 0) head.assign(buffer, static_cast<size_t>(got));
        close(fd);
    }
    // The version is not compared, so an export in another format version may be overwritten too.
    // The space keeps a longer first word that merely begins the same from matching.
    if (head == std::string(SaveFile::kMagic) + " ") return true;
    error = Shown(path) + " exists and is not a save file; not overwriting it";
    return false;
}

// A game running on the store would write its own values back over the new ones.
int HoldExclusively(StoreLock& lock, const char* what) {
    // Returns 0 when the lock is held, otherwise the exit status to leave with. The caller owns
    // the lock and has to keep it alive until the store has been replaced.
    std::string error;
    if (lock.TryExclusive(error) == StoreLock::Result::Held) return 0;
    return Fail(error + " (nothing was " + what + ")");
}

// What became of the game a restore or import replaced.
enum class Kept { AsSnapshot, NothingToKeep, MovedAside };

// Keeps the current game as a snapshot when there is one.
bool KeepCurrent(const std::string& dataDir, StoreSnapshots::Reason reason, Kept& kept, std::string& error) {
    const StoreSnapshots snapshots(dataDir);
    std::string detail;
    kept = Kept::NothingToKeep;
    // Checked row by row, not read into memory: the store may hold a million keys.
    switch (pt::SqliteStoreBackend::ForEach(
        snapshots.StorePath(), [](const std::string&, const pt::StoredValue&) {}, detail)) {
        case FileState::Missing:
        case FileState::Empty:
            return true;
        // The store renames a damaged file aside itself when it opens (with its own log
        // line), so that one is not lost either.
        case FileState::Damaged:
            kept = Kept::MovedAside;
            return true;
        case FileState::Unavailable:
            error = "cannot read the current game: " + detail;
            return false;
        case FileState::Valid:
            break;
    }
    StoreSnapshots::Entry made;
    if (!snapshots.Take(reason, made, error)) {
        error = "cannot keep the current game as a snapshot first: " + error;
        return false;
    }
    kept = Kept::AsSnapshot;
    return true;
}

// The snapshot just taken is the newest, hence number 1, and the older ones have moved up by one.
std::string Replaced(Kept kept) {
    switch (kept) {
        case Kept::AsSnapshot:
            return "the game it replaced is kept as snapshot 1";
        case Kept::MovedAside:
            return "the damaged store it replaced was renamed aside";
        case Kept::NothingToKeep:
            break;
    }
    return "there was no saved game to keep";
}

}  // namespace

// Options may stand before, between or after the words. For "--data-dir /x restore 2" the
// directory is /x and the words are restore and 2, which become action and argument. On false
// `out` may be partly filled and only `error` counts.
bool SavesCommand::Parse(std::span<const std::string_view> args, Options& out, std::string& error) {
    out = Options{};
    std::vector<std::string_view> words;
    bool optionsEnd = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Only --long options and -h: "-1" is a (bad) snapshot number, "-" a file name.
        if (optionsEnd || (!arg.starts_with("--") && arg != "-h")) {
            words.push_back(arg);
        } else if (arg == "--") {
            // Later arguments are plain words, which allows a file name that begins with two
            // dashes.
            optionsEnd = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--data-dir") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                error = "--data-dir needs a directory";
                return false;
            }
            // Takes the next argument as it is, even one that looks like an option, and steps over
            // it. If the option is given twice, the last one wins.
            out.dataDir = std::string(args[++i]);
        } else {
            error = "unknown option '" + Shown(arg) + "' (see saves --help)";
            return false;
        }
    }
    // Help needs no command, so it returns before the words are checked. An unknown option still
    // fails, because that is found in the loop above.
    if (out.help) return true;
    if (words.empty()) {
        error = "say what to do: list, restore N, export FILE or import FILE (see saves --help)";
        return false;
    }
    out.action = std::string(words[0]);
    // An unknown command also gets 2 here, but it is refused before the number is used.
    const size_t wanted = out.action == "list" ? 1 : 2;
    if (out.action != "list" && out.action != "restore" && out.action != "export" && out.action != "import") {
        error = "unknown command '" + Shown(words[0]) + "': list, restore N, export FILE or import FILE";
        return false;
    }
    // Extra words are refused as well as missing ones, so a file name with an unquoted space is
    // not cut at the space.
    if (words.size() != wanted) {
        const char* usage = out.action == "list"      ? "list"
                            : out.action == "restore" ? "restore N"
                            : out.action == "export"  ? "export FILE"
                                                      : "import FILE";
        error = "usage: saves " + std::string(usage);
        return false;
    }
    if (wanted == 2) {
        if (words[1].empty()) {
            error = out.action + " needs a " + (out.action == "restore" ? "snapshot number" : "file");
            return false;
        }
        out.argument = std::string(words[1]);
    }
    return true;
}

std::string SavesCommand::Usage() {
    return R"(usage: pizza-tower saves [--data-dir DIR] list
       pizza-tower saves [--data-dir DIR] restore N
       pizza-tower saves [--data-dir DIR] export FILE
       pizza-tower saves [--data-dir DIR] import FILE

The store keeps snapshots of the game: one after each hour of play and one before every
restore or import, the newest ten. Snapshot 1 is the newest.

  list         one line per snapshot: number, local time taken, why, gold and floors
  restore N    makes the game snapshot N again (the game it replaces becomes a snapshot)
  export FILE  writes every saved key to FILE as plain text (pizza-tower-save 1)
  import FILE  replaces the whole game with FILE's keys, once all of FILE has been checked
               (the game it replaces becomes a snapshot)

options:
  --data-dir DIR  the store to use; default: the player's data directory
  --help          print this and exit

Restore and import refuse while a game, a simulation or another restore or import holds
the store. Exit status: 0, or 2 with one line on standard error and the store left as it
was.
)";
}

int SavesCommand::Main(std::span<const std::string_view> args) {
    Options options;
    std::string error;
    if (!Parse(args, options, error)) return Fail(error);
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    // An empty dataDir means the option was not given, since Parse refuses an empty directory.
    const std::string dataDir = options.dataDir.empty() ? pt::SqliteStoreBackend::DefaultDataDir() : options.dataDir;
    std::error_code ec;
    const auto status = std::filesystem::status(dataDir, ec);
    // A path that does not exist yet is let through: import creates it, and the other actions
    // report that there is nothing in it.
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return Fail("--data-dir " + Shown(dataDir) + " is not a directory");
    if (options.action == "list") return List(dataDir);
    if (options.action == "restore") return Restore(dataDir, options.argument);
    if (options.action == "export") return Export(dataDir, options.argument);
    // Parse accepts only four actions, so what is left is import. A new action needs its own line
    // above this one.
    return Import(dataDir, options.argument);
}

// A file that looks like a snapshot but is not named as the game names them hides nothing: one line each.
static void SayIgnored(const std::vector<std::string>& ignored) {
    for (const std::string& path : ignored)
        std::fprintf(stderr, "pizza-tower: %s is not a name this game gives its snapshots; ignored\n",
                     Shown(path).c_str());
}

// A file named as a snapshot that is not one is never restored, and never takes a number.
static void SayRejected(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "pizza-tower: %s is not a snapshot of this game (%s); skipped, never restored\n",
                 Shown(path).c_str(), Shown(why).c_str());
}

int SavesCommand::List(const std::string& dataDir) {
    const StoreSnapshots snapshots(dataDir);
    std::vector<std::string> ignored;
    const std::vector<StoreSnapshots::Entry> entries = snapshots.List(&ignored);
    SayIgnored(ignored);
    size_t number = 0;
    for (const StoreSnapshots::Entry& e : entries) {
        // Checked and summed up in one read.
        GameSummary game;
        std::string why;
        const auto found = StoreSnapshots::Examine(
            e.path, [&](const std::string& key, const pt::StoredValue& value) { game.Note(key, value); }, why);
        if (found == StoreSnapshots::Found::NotASnapshot) {
            SayRejected(e.path, why);
            continue;
        }
        std::printf("%2zu  %s  %-14s  %s\n", ++number, LocalTime(e.takenUtcSeconds).c_str(),
                    std::string(StoreSnapshots::ReasonName(e.reason)).c_str(),
                    found == StoreSnapshots::Found::Snapshot ? game.Listed().c_str() : why.c_str());
    }
    if (number == 0) std::printf("no snapshots in %s yet\n", Shown(snapshots.Directory()).c_str());
    return 0;
}

int SavesCommand::Restore(const std::string& dataDir, std::string_view number) {
    const auto n = WordParser::Unsigned(number);
    if (!n || *n == 0) return Fail("restore: '" + Shown(number) + "' is not a snapshot number (1 is the newest)");
    const StoreSnapshots snapshots(dataDir);
    std::error_code ec;
    if (!std::filesystem::is_directory(snapshots.Directory(), ec))
        return Fail("restore: there are no snapshots in " + Shown(snapshots.Directory()));
    StoreLock lock(dataDir);
    if (const int refused = HoldExclusively(lock, "restored")) return refused;

    // Listed under the lock: no other restore or import can rotate the numbers meanwhile.
    const std::vector<StoreSnapshots::Entry> entries = snapshots.List();
    if (entries.empty()) return Fail("restore: there are no snapshots in " + Shown(snapshots.Directory()));
    // Numbered as list numbers them. The chosen one is copied, row by row as it is checked, into
    // a working file beside the store, in bounded memory; and before the current game is kept,
    // as that new snapshot could rotate the chosen one away.
    std::optional<ImportStaging> staging;
    const StoreSnapshots::Entry* chosen = nullptr;
    uint64_t counted = 0;
    size_t keys = 0;
    std::string error;
    for (const StoreSnapshots::Entry& e : entries) {
        std::string why;
        if (counted + 1 < *n) {
            const std::string notOne = StoreSnapshots::WhyNotASnapshot(e.path);
            if (notOne.empty())
                ++counted;
            else
                SayRejected(e.path, notOne);
            continue;
        }
        // Anew for each candidate: one that failed half way may have left rows behind.
        staging.reset();
        staging.emplace(dataDir);
        if (!staging->Open(error)) return Fail("restore: " + error + "; nothing was restored");
        keys = 0;
        const auto copy = [&](const std::string& key, const pt::StoredValue& value) {
            size_t first = 0;
            if (error.empty() && staging->Add(key, value, ++keys, first, error) != ImportStaging::Added::Yes &&
                error.empty())
                error = "the key " + SaveFile::QuotedKey(key) + " twice";
        };
        const StoreSnapshots::Found found = StoreSnapshots::Examine(e.path, copy, why);
        if (!error.empty())
            return Fail("restore: snapshot " + std::to_string(*n) + ": " + error + "; nothing was restored");
        if (found == StoreSnapshots::Found::Unreadable)
            return Fail("restore: snapshot " + std::to_string(*n) + " " + why + "; nothing was restored");
        if (found == StoreSnapshots::Found::Snapshot) {
            chosen = &e;
            break;
        }
        SayRejected(e.path, why);
    }
    if (!chosen)
        return Fail("restore: there is no snapshot " + std::to_string(*n) + "; saves list shows " +
                    (counted == 0 ? std::string("none") : "1 to " + std::to_string(counted)));
    if (!staging->Finish(error)) return Fail("restore: " + error + "; nothing was restored");

    Kept kept = Kept::NothingToKeep;
    if (!KeepCurrent(dataDir, StoreSnapshots::Reason::BeforeRestore, kept, error))
        return Fail("restore: " + error + "; nothing was restored");
    pt::SqliteStoreBackend backend(dataDir);
    if (!backend.ReplaceAllFrom(staging->Path(), error)) return Fail("restore: " + error + "; the game is as it was");
    std::printf("restored snapshot %llu, taken %s (%zu keys); %s\n", static_cast<unsigned long long>(*n),
                LocalTime(chosen->takenUtcSeconds).c_str(), keys, Replaced(kept).c_str());
    return 0;
}

int SavesCommand::Export(const std::string& dataDir, const std::string& file) {
    const StoreSnapshots snapshots(dataDir);
    std::string error;
    if (!MayOverwrite(file, error)) return Fail("export: " + error);
    // Written a line at a time as the rows are read, so a store of any size takes a line's memory.
    StreamedFile out(file);
    if (!out.Open(error)) return Fail("export: " + error);
    out.Append(SaveFile::Header());
    size_t count = 0;
    std::string bad;
    const auto row = [&](const std::string& key, const pt::StoredValue& value) {
        if (!bad.empty()) return;
        const std::string line = SaveFile::Line(key, value);
        // A file that would not import again is no backup: each line is read back before it is written.
        std::string readKey, message;
        pt::StoredValue readValue;
        size_t ignored = 0;
        if (SaveFile::ParseLine(std::string_view(line).substr(0, line.size() - 1), readKey, readValue, ignored,
                                message) != SaveFile::LineKind::Entry ||
            readKey != key || !(readValue == value)) {
            bad = "the written text does not read back to the same values (under " + SaveFile::QuotedKey(key) +
                  (message.empty() ? "" : ": " + message) + ")";
            return;
        }
        out.Append(line);
        ++count;
    };
    std::string detail;
    switch (pt::SqliteStoreBackend::ForEach(snapshots.StorePath(), row, detail)) {
        case FileState::Missing:
        case FileState::Empty:
            return Fail("export: there is no saved game in " + Shown(dataDir));
        case FileState::Damaged:
        case FileState::Unavailable:
            return Fail("export: the saved game " + Shown(snapshots.StorePath()) + " cannot be read: " + detail);
        case FileState::Valid:
            break;
    }
    if (!bad.empty()) return Fail("export: " + bad);
    out.Append(SaveFile::End(count));
    if (!out.Commit(error)) return Fail("export: " + error);
    std::printf("exported %zu keys to %s\n", count, Shown(file).c_str());
    return 0;
}

int SavesCommand::Import(const std::string& dataDir, const std::string& file) {
    std::string error;
    const int fd = OpenSaveFile(file, error);
    if (fd < 0) return Fail("import: " + error + "; nothing was imported");
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        close(fd);
        return Fail("import: cannot create the data directory " + Shown(dataDir) + ": " + ec.message());
    }
    // Read a line at a time into a staging table: every line is checked, and a repeated key
    // found, before anything is replaced, in the memory of one line and SQLite's page cache.
    ImportStaging staging(dataDir);
    if (!staging.Open(error)) {
        close(fd);
        return Fail("import: " + error + "; nothing was imported");
    }
    bool anyRead = false;
    GameSummary incoming;
    const auto entry = [&](std::string& key, pt::StoredValue& value, size_t line, std::string& message) {
        size_t first = 0;
        switch (staging.Add(key, value, line, first, message)) {
            case ImportStaging::Added::Again:
                message =
                    "the key " + SaveFile::QuotedKey(key) + " again (first on line " + std::to_string(first) + ")";
                return false;
            case ImportStaging::Added::Failed:
                return false;
            case ImportStaging::Added::Yes:
                break;
        }
        incoming.Note(key, value);
        if (!GameKeys::IsRead(key)) return true;
        anyRead = true;
        if (!GameKeys::IsAmount(key)) return true;
        double amount = 0;
        if (const float* real = value.FloatIf())
            amount = *real;
        else if (const int32_t* whole = value.IntIf())
            amount = *whole;
        else
            return true;  // a text where a number belongs reads as the default, which the game says
        if (std::isfinite(amount) && amount >= 0) return true;
        message = "the amount of gold under " + SaveFile::QuotedKey(key) + " must be finite and not negative";
        return false;
    };
    size_t endLine = 0;
    const bool read = SaveFileReader::Read(fd, entry, error, endLine);
    close(fd);
    if (read && !anyRead)
        error = "line " + std::to_string(endLine) +
                ": the file holds no key the game reads (such as \"Gold\" or \"SHAFTS_COUNT\"): not a saved game";
    if (!read || !anyRead) return Fail("import: " + Shown(file) + ": " + error + "; nothing was imported");
    if (!staging.Finish(error)) return Fail("import: " + error + "; nothing was imported");

    StoreLock lock(dataDir);
    if (const int refused = HoldExclusively(lock, "imported")) return refused;
    const StoreSnapshots snapshots(dataDir);
    if (!Confirmed(Summary(snapshots.StorePath()), incoming))
        return Fail("import: not confirmed; nothing was imported");
    Kept kept = Kept::NothingToKeep;
    if (!KeepCurrent(dataDir, StoreSnapshots::Reason::BeforeImport, kept, error))
        return Fail("import: " + error + "; nothing was imported");
    pt::SqliteStoreBackend backend(dataDir);
    if (!backend.ReplaceAllFrom(staging.Path(), error)) return Fail("import: " + error + "; the game is as it was");
    std::printf("imported %zu keys from %s; %s\n", incoming.keys, Shown(file).c_str(), Replaced(kept).c_str());
    return 0;
}
