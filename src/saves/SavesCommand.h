// `pizza-tower saves`: lists the store's snapshots, restores one, and exports or imports the whole store as text.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Replacing the store (restore, import) first checks everything it will write, then keeps
// the current game as a snapshot, then replaces every key in one transaction: the result is
// wholly the old game or wholly the new one, never a mix. Both refuse while a game runs on
// the store (StoreLock). Listing and exporting only read, so they may run beside a game.
class SavesCommand {
public:
    struct Options {
        bool help = false;
        std::string action;    // list, restore, export or import
        std::string argument;  // restore's number, export's and import's file
        std::string dataDir;   // empty: the player's data directory
    };

    // `args` follow the word "saves". 0 on success; 2 with one line on standard error for
    // bad arguments or anything refused or failed, with the store as it was.
    static int Main(std::span<const std::string_view> args);
    static bool Parse(std::span<const std::string_view> args, Options& out, std::string& error);
    static std::string Usage();

private:
    static int List(const std::string& dataDir);
    static int Restore(const std::string& dataDir, std::string_view number);
    static int Export(const std::string& dataDir, const std::string& file);
    static int Import(const std::string& dataDir, const std::string& file);
};
