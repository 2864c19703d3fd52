// The desktop settings panel's Export and Import: a save file beside the store, its path on screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/StoredValue.h"

class GameSession;

// Export writes the running game to <data dir>/pizza-tower-save.txt (the text of `saves export`).
// Import reads that file and first only asks: the notice names both games' gold and floors, and
// a second press within kConfirmSeconds replaces the game, keeping the replaced one as the
// newest snapshot (`pizza-tower saves restore 1` brings it back). The buttons only ask; the
// work is done between frames (Run), since an import starts the game again.
class DesktopSaveTransfer {
public:
    static constexpr const char* kFileName = "pizza-tower-save.txt";
    static constexpr double kConfirmSeconds = 10;

    DesktopSaveTransfer(GameSession& session, std::string dataDir);

    void AskExport() { export_ = true; }
    void AskImport() { import_ = true; }
    // Does what was asked since the last call; `now` is seconds on a steady clock. The text is
    // the notice to show, empty when nothing was asked.
    std::string Run(double now);

    std::string FilePath() const;

private:
    std::string Export();
    std::string Import(double now);

    GameSession& session_;
    std::string dataDir_;
    bool export_ = false, import_ = false;
    // The file's values, read and checked at the first press, until the second.
    std::optional<pt::StoredValues> pending_;
    double askedAt_ = 0;
};
