// The balance simulator's invariant checks: each simulated minute the gold ledger, stock, finite figures, levels, the
// frame loop's routines and tweens, and the process's memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulate/GoldFigures.h"
#include "simulate/GoldLedger.h"

namespace pt {
class Engine;
}

// Observes the game from outside: it reads figures and never calls an operation that changes
// one, so a run with the checks plays exactly the game a run without them plays.
class SimulationAudit {
public:
    // Faults beyond this many are counted but not described.
    static constexpr size_t kFaultsKept = 20;

    explicit SimulationAudit(pt::Engine& engine) : engine_(engine) {}

    // After every frame: `sceneBefore` is the scene the frame began in, `adGold` what the ads
    // paid during it, `offlineGold` what a short time away was paid at once during it.
    void AfterFrame(int sceneBefore, double adGold, double offlineGold = 0);
    // Gold a player's action brought in or took out, measured across the action.
    void Credit(GoldLedger::Source source, double amount) { ledger_.Credit(source, amount); }
    // After the player's actions of a second: the next frame starts from what they left.
    void AfterActions();
    // Once per simulated second: the timed routines and tweens the frame loop holds.
    void CountRoutines();
    // The app is closing: called after Shutdown (the scene's end has run, its objects are still
    // there) and before they are destroyed. The store must now hold exactly what the tower held.
    void Closed();
    // The end of a simulated minute in which the game was open.
    void CheckMinute(int64_t minute);

    int Checks() const { return checks_; }
    size_t FaultCount() const { return faultCount_; }
    const std::vector<std::string>& Faults() const { return faults_; }
    const GoldLedger& Ledger() const { return ledger_; }
    // Resident memory of this process in kB, 0 where the system does not tell.
    static long ResidentKb();
    // One line of key=value pairs: what was checked and the largest figures seen.
    std::string Summary(int64_t minutes, int64_t awayMinutes, int trips) const;

private:
    void Fault(const std::string& what);
    void Read(GoldFigures& out);
    void CheckStock(const GoldFigures& now);
    void CheckFinite();
    void CheckLevels();
    void Remember(const GoldFigures& now);

    pt::Engine& engine_;
    GoldLedger ledger_;
    GoldFigures::Cache cache_;
    GoldFigures last_, next_;
    GoldFigures::StoredCounters keys_;
    bool started_ = false;
    double adsUnseen_ = 0;  // ad gold of a frame whose reading was skipped
    int64_t minute_ = 0;    // the minute being played, for the fault texts

    int checks_ = 0;
    int exactChecks_ = 0;  // checks at which no rounding was allowed and the ledger held exactly
    // The first minutes whose checks had to allow rounding: any, and in the tower's transfers
    // (0: none yet), with the largest gold figure seen by then.
    int64_t roundingFrom_ = 0, towerRoundingFrom_ = 0;
    double largestAtTowerRounding_ = 0;
    int closes_ = 0;
    size_t faultCount_ = 0;
    std::vector<std::string> faults_;
    double maxDrift_ = 0;
    // The previous check's drift and rounding allowance: each minute's change of the drift must
    // lie within that minute's own allowance, a far tighter test late in a long run.
    double lastDrift_ = 0, lastAccumulated_ = 0, lastReadingError_ = 0;
    double maxMinuteDrift_ = 0;
    double toleranceAtEnd_ = 0;
    double heldAtEnd_ = 0;

    size_t routinesMax_ = 0, routinesBound_ = 0, tweensMax_ = 0, tweensBound_ = 0;

    // Levels and counts never go back, across restarts too.
    std::vector<int32_t> floorLevels_;
    int32_t elevatorLevel_ = 0;
    size_t floorsSeen_ = 0;

    // Memory, once per check, with the tower's size then (floors, cooks and men): the summary
    // shows the growth over the second half of the run and since the tower last grew.
    struct MemorySample {
        long rssKb;
        size_t towerSize;
    };
    std::vector<MemorySample> memory_;
    long rssPeak_ = 0;
    size_t towerSize_ = 0;
    long rssSettled_ = 0, rssSettledPeak_ = 0;
    int64_t settledSince_ = 0;
};
