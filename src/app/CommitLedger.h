// An outside record of what every commit of the store held: the gold of the running tower, one line before each
// commit and one after it.
#pragma once

#include <cstdint>
#include <string>

#include "simulate/GoldFigures.h"

namespace pt {
class Engine;
class SettingsStore;
}  // namespace pt

// Lines, appended with write(2) so that a SIGKILL keeps every line written before it:
//   before N Gold:W Deposit0:S,L ... end   read from the live objects, not the store: the wallet,
//                   and for each counter its stock S and the loads on their way that belong
//                   to it L (its cooks', or the elevator's and the men's); nothing after N
//                   while the tower is not running
//   after N ok      the commit returned (or "failed")
// The kill test compares the store a kill left with the last commit these lines describe.
// Asked for with PT_COMMIT_LEDGER=FILE in the environment of a headless game.
class CommitLedger {
public:
    CommitLedger(pt::Engine& engine, pt::SettingsStore& store, const std::string& path);
    ~CommitLedger();
    CommitLedger(const CommitLedger&) = delete;
    CommitLedger& operator=(const CommitLedger&) = delete;

private:
    void Write(const std::string& line) const;

    pt::Engine& engine_;
    pt::SettingsStore& store_;
    int fd_ = -1;
    uint64_t commits_ = 0;
    GoldFigures::Cache cache_;
};
