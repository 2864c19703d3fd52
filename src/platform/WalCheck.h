// Reads a SQLite write-ahead log the way SQLite recovers it, to say when recovery will drop commits that are there.
#pragma once

#include <string>

namespace pt {

// SQLite replays a WAL up to its first frame that fails its checksum and drops the rest
// without a word: a damaged log loses saves silently. This walks the same checks first.
// Frames of an earlier generation (another salt, left behind when the log restarted) and a
// transaction that never wrote its commit frame (a process killed mid-save) are normal and
// not damage; a bad header on a log that has frames, or a frame of the current generation
// that fails its checksum, is.
class WalCheck {
public:
    // True when the log at `path` is sound or absent; false with `detail` saying what is wrong.
    static bool Sound(const std::string& path, std::string& detail);
};

}  // namespace pt
