#include "simulate/SimulateCommand.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "ads/AdsManager.h"
#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/boost.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/ShownText.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "scenes/TowerScene.h"
#include "session/DataDirStore.h"
#include "session/GameSession.h"
#include "session/WordParser.h"
#include "simulate/MiniGameVisitor.h"
#include "simulate/SimulationAdService.h"
#include "simulate/SimulationAudit.h"
#include "upgrades/ElevatorUpgrade.h"
#include "upgrades/ShaftUpgrade.h"

namespace {

// A fixed start, so that a seed alone decides the run: 2026-01-05 09:00 UTC, a Monday morning.
constexpr int64_t kStartUtcMicros = 1'767'603'600'000'000;
// The bound is inclusive: 8760 hours pass Parse, anything above is refused.
constexpr double kMaxHours = 24.0 * 365;

// Makes an owned string of a view, because the error messages are joined with +, which std::string
// does not offer for a string_view here.
std::string Text(std::string_view s) { return std::string(s); }

// The shared gate for numeric options: unreadable text, infinities, NaN, zero and negative numbers
// all come back as nullopt. NaN needs the isfinite test, since comparing it with 0 would let it
// through.
std::optional<double> Positive(std::string_view text) {
    const auto v = WordParser::Double(text);
    if (!v || !std::isfinite(*v) || *v <= 0) return std::nullopt;
    return v;
}

// "1/60" or "0.0166".
std::optional<double> FrameLength(std::string_view text) {
    // Both sides of the slash must be positive, so "1/0" is refused before the division. "1/60"
    // gives about 0.016667; the upper limit is left to Parse.
    if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
        const auto a = Positive(text.substr(0, slash));
        const auto b = Positive(text.substr(slash + 1));
        if (!a || !b) return std::nullopt;
        return *a / *b;
    }
    return Positive(text);
}

// Counts zero while no ShaftManager exists, so callers that may run outside the tower have to keep
// an earlier value themselves.
int FloorCount() {
    return ShaftManager::HasInstance() ? static_cast<int>(ShaftManager::Instance().Shafts().size()) : 0;
}

// `floors` is the sum of the floors' levels and not their number: three floors at levels 5, 3 and
// 1 give 9.
struct Levels {
    int floors = 0;
    int elevator = 0;
};

// Whatever is missing, be it the manager, an upgrade component or the elevator, adds nothing and
// leaves its zero in place.
Levels ReadLevels(pt::Engine& engine) {
    Levels l;
    if (ShaftManager::HasInstance())
        for (const auto& floor : ShaftManager::Instance().Shafts())
            if (const auto* up = floor->Object().GetComponent<ShaftUpgrade>()) l.floors += up->CurrentLevel();
    if (const Elevetor* e = engine.FindObjectOfType<Elevetor>())
        if (const ElevatorUpgrade* up = e->upgrade.Get()) l.elevator = up->CurrentLevel();
    return l;
}

// Gold is booked by taking this before and after a step and subtracting. Both readings need a live
// GoldManager, since a missing one reads as 0 and would look like a loss or a gain.
double Wallet() { return GoldManager::HasInstance() ? static_cast<double>(GoldManager::Instance().CurrentGold()) : 0; }

// The one game the simulation plays, set up as the headless app sets itself up.
struct Game {
    // False with `error` when the data directory cannot be played (not a directory, locked).
    bool Open(const SimulateCommand::Options& o, std::string& error) {
        GameSession::Options options;
        if (!o.dataDir.empty()) {
            // Backups are the player's; a simulation takes none of its own.
            options.storage = DataDirStore::Open(o.dataDir, false, error);
            if (!options.storage) return false;
        }
        options.simulatedStartUtcMicros = kStartUtcMicros;
        options.seed = o.seed;
        options.frameSeconds = pt::RealSeconds(o.frameSeconds);
        options.wrapAds = [this](ReopenableAdService& inner) {
            auto counted = std::make_unique<SimulationAdService>(inner);
            ads = counted.get();
            return counted;
        };
        session = GameSession::Open(std::move(options));
        if (!o.sets.empty()) {
            // The tower is built as the scene says and then given the designer's values, before any
            // of its on-load steps reads them (the rebuild of stored floors prices them with the
            // multiplier in force). Only the first build can fail: later ones are the same scene.
            session->Engine().RegisterScene(0, [this, sets = o.sets](pt::Engine& engine) {
                TowerScene::Build(engine);
                for (const SceneValue& set : sets) {
                    std::string why;
                    if (!set.Apply(engine, why) && setError.empty()) setError = why;
                }
            });
        }
        // Nothing waits between the frames of a simulation: its saves are spaced by real time,
        // and every close commits what they held.
        session->Store().SetBackToBack(true);
        session->Start();
        if (!setError.empty()) {
            error = setError;
            return false;
        }
        return true;
    }
    pt::Engine& Engine() { return session->Engine(); }
    // The player closes the app ...
    void Close() { session->Close(); }
    // ... and opens it again `seconds` later.
    void Reopen(pt::RealSeconds away) { session->Reopen(away); }

    std::unique_ptr<GameSession> session;
    SimulationAdService* ads = nullptr;
    std::string setError;  // the first `--set` the tower refused
};

// What the player does besides shopping, each second: starts the cooks of a first run with a
// tap, ends whatever ad covers the screen, asks for the boost and the gold ad, takes the pay
// for the time away.
struct Habits {
    // The order matters. Ads already showing are ended before new ones are requested, so an ad
    // asked for at the end of this call can stay up through the next second's frames. The pay for
    // the time away is collected here, before the visitor moves, because the visitor will not
    // leave the tower while such pay is waiting.
    void Act(Game& g, const SimulateCommand::Options& o, SimulationReport::Earnings& earned) {
        pt::Engine& engine = g.Engine();
        // The cooks are gathered into a list of their own before the first tap, so a tap cannot
        // disturb the floor and chef lists while they are being walked.
        for (pt::Behaviour* b : FirstRunCooks()) engine.Tap(b->Object());
        // The flag handed to FinishShowing is false for the interstitial slot and true for every
        // other slot.
        for (const auto& [slot, state] : g.ads->Inner().Current().Status())
            if (state == "showing") g.ads->Inner().Current().FinishShowing(slot != "interstitial");
        if (OfflineEarningManager::HasInstance()) {
            OfflineEarningManager& offline = OfflineEarningManager::Instance();
            if (offline.Earnings() > 0) {
                // Books what the wallet really gained rather than the amount Earnings() announced.
                const double before = Wallet();
                offline.CollectEarnings();
                earned.offline += Wallet() - before;
            }
        }
        AdsManager* ads = engine.FindObjectOfType<AdsManager>();
        if (!ads) return;
        // Needs both the ad's countdown at zero or below and no boost running, so a boost is not
        // asked for again while one lasts.
        if (o.boost && ads->CurrentrewardBoostAdTime <= 0)
            if (boost* b = engine.FindObjectOfType<boost>(); b && !b->IsBoosting()) b->Boost();
        // The gold ad is watched in the tower, where it pays gold (in a mini-game it revives).
        if (o.watchAds && ads->CurrentrewardAdTime <= 0 && engine.ActiveScene() == 0) ads->ShowReward();
    }
    // A first run's cooks wait for the player's tap; the first run only.
    static std::vector<pt::Behaviour*> FirstRunCooks() {
        // Picks chefs that are active and not yet clicked, and skips empty references. Once all
        // are clicked the list is empty and the tapping costs nothing more.
        std::vector<pt::Behaviour*> out;
        if (!ShaftManager::HasInstance()) return out;
        for (const auto& floor : ShaftManager::Instance().Shafts())
            for (const auto& chef : floor->Chefs())
                if (chef && !chef->IsClicked() && chef->Object().ActiveInHierarchy()) out.push_back(chef.Get());
        return out;
    }
};

// Redraws a single line: the carriage return goes back to its start, and the flush is needed
// because no newline follows. For 1800 of 3600 seconds done in 2 wall seconds, f is 0.5, 15 of the
// 30 cells are filled and the speed reads 900x.
void DrawProgress(std::FILE* out, double done, double total, double wallSeconds) {
    const double f = total > 0 ? std::min(1.0, done / total) : 1;
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(f * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '-');
    const double speed = wallSeconds > 0 ? done / wallSeconds : 0;
    std::fprintf(out, "\r[%s] %3.0f%%  %.1f of %.1f h  %.0fx real time ", bar.c_str(), f * 100, done / 3600,
                 total / 3600, speed);
    std::fflush(out);
}

}  // namespace

std::string SimulateCommand::Usage() {
    return "usage: pizza-tower simulate --hours H [--seed N] [--strategy cheapest|payback|none] [--boost] "
           "[--watch-ads] [--away MINUTES[/EVERY_HOURS]] [--minigames [MINUTES]] [--check] [--dt SECONDS] [--data-dir "
           "DIR] "
           "[--csv FILE] [--plot FILE.svg] [--set EXPR=VALUE]...\n";
}

bool SimulateCommand::Parse(std::span<const std::string_view> args, Options& out, std::string& error) {
    bool haveHours = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        auto value = [&](std::string_view& v) {
            if (i + 1 >= args.size()) {
                error = Text(a) + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string_view v;
        if (a == "--boost") {
            out.boost = true;
        } else if (a == "--watch-ads") {
            out.watchAds = true;
        } else if (a == "--minigames") {
            // An optional number of minutes in the tower between two trips.
            out.miniGameMinutes = 40;
            if (i + 1 < args.size())
                if (const auto minutes = Positive(args[i + 1])) {
                    out.miniGameMinutes = *minutes;
                    ++i;
                }
        } else if (a == "--check") {
            out.check = true;
        } else if (a == "--hours") {
            if (!value(v)) return false;
            const auto h = Positive(v);
            if (!h || *h > kMaxHours) {
                error = "--hours wants a number of hours above 0 and at most a year, not '" + Text(v) + "'";
                return false;
            }
            out.hours = *h;
            haveHours = true;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            const auto s = WordParser::Unsigned(v);
            if (!s) {
                error = "--seed wants a whole number, not '" + Text(v) + "'";
                return false;
            }
            out.seed = *s;
        } else if (a == "--strategy") {
            if (!value(v)) return false;
            const auto s = SimulationPlayer::StrategyNamed(v);
            if (!s) {
                error = "--strategy is cheapest, payback or none, not '" + Text(v) + "'";
                return false;
            }
            out.strategy = *s;
        } else if (a == "--away") {
            if (!value(v)) return false;
            const size_t slash = v.find('/');
            const auto minutes = Positive(v.substr(0, slash));
            const auto every =
                slash == std::string_view::npos ? std::optional<double>(1.0) : Positive(v.substr(slash + 1));
            if (!minutes || !every || *minutes >= *every * 60) {
                error = "--away wants MINUTES or MINUTES/EVERY_HOURS, the minutes shorter than the period, not '" +
                        Text(v) + "'";
                return false;
            }
            out.awayMinutes = *minutes;
            out.awayEveryHours = *every;
        } else if (a == "--dt") {
            if (!value(v)) return false;
            const auto dt = FrameLength(v);
            if (!dt || *dt > 1) {
                error =
                    "--dt wants a frame length in seconds above 0 and at most 1 (such as 1/60), not '" + Text(v) + "'";
                return false;
            }
            out.frameSeconds = *dt;
        } else if (a == "--set") {
            if (!value(v)) return false;
            SceneValue set;
            if (!SceneValue::Parse(v, set, error)) return false;
            out.sets.push_back(std::move(set));
        } else if (a == "--data-dir" || a == "--csv" || a == "--plot") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = Text(a) + " needs a path";
                return false;
            }
            (a == "--data-dir" ? out.dataDir : a == "--csv" ? out.csv : out.plot) = Text(v);
        } else {
            error = "unknown option '" + Text(a) + "'";
            return false;
        }
    }
    if (!haveHours) {
        error = "--hours is required";
        return false;
    }
    return true;
}

std::string SimulateCommand::Heading(const Options& o) {
    const char* strategy = o.strategy == SimulationPlayer::Strategy::Cheapest  ? "cheapest"
                           : o.strategy == SimulationPlayer::Strategy::Payback ? "payback"
                                                                               : "none";
    char buf[256];
    std::snprintf(buf, sizeof buf, "Simulated %g h, strategy %s, seed %llu, dt %.6g s%s%s%s", o.hours, strategy,
                  static_cast<unsigned long long>(o.seed), o.frameSeconds, o.boost ? ", boost" : "",
                  o.watchAds ? ", gold ads" : "", o.miniGameMinutes > 0 ? ", mini-games" : "");
    std::string s = buf;
    if (o.awayEveryHours > 0) {
        std::snprintf(buf, sizeof buf, ", away %g min every %g h", o.awayMinutes, o.awayEveryHours);
        s += buf;
    }
    for (const SceneValue& set : o.sets) s += ", set " + ShownText::Of(set.Text());
    return s;
}

namespace {

// Declared ahead so that Run can call it. Both unnamed namespace blocks are one and the same
// within this source file, so the definition further down matches.
SimulationReport RunGame(Game& g, const SimulateCommand::Options& o, std::FILE* progress,
                         SimulateCommand::CheckOutcome* check);

}  // namespace

bool SimulateCommand::TrySets(const std::vector<SceneValue>& sets, std::string& error) {
    Options o;
    o.sets = sets;
    Game g;
    return g.Open(o, error);
}

// When the game cannot be opened, the reason goes to stderr, the caller gets an empty report and
// `check` is left untouched.
SimulationReport SimulateCommand::Run(const Options& o, std::FILE* progress, CheckOutcome* check) {
    Game g;
    std::string error;
    if (!g.Open(o, error)) {
        std::fprintf(stderr, "pizza-tower simulate: %s\n", error.c_str());
        return {};
    }
    return RunGame(g, o, progress, check);
}

namespace {

SimulationReport RunGame(Game& g, const SimulateCommand::Options& o, std::FILE* progress,
                         SimulateCommand::CheckOutcome* check) {
    SimulationPlayer player(o.strategy);
    Habits habits;
    MiniGameVisitor visitor(o.seed, static_cast<int64_t>(std::llround(o.miniGameMinutes * 60)));
    std::unique_ptr<SimulationAudit> audit;
    if (o.check) audit = std::make_unique<SimulationAudit>(g.Engine());
    SimulationReport report;
    SimulationReport::Earnings earned;
    const auto wallStart = std::chrono::steady_clock::now();

    const auto total = static_cast<int64_t>(std::llround(o.hours * 3600));
    const auto awayPeriod = static_cast<int64_t>(std::llround(o.awayEveryHours * 3600));
    const auto awayLength = static_cast<int64_t>(std::llround(o.awayMinutes * 60));
    // Frames run by whole simulated seconds; the frame count is kept in whole numbers so that
    // no second gains or loses a frame to rounding.
    uint64_t frames = 0;
    double openSeconds = 0;  // seconds of play so far, which the frames have to keep up with
    bool presentThisMinute = true;
    bool boostThisMinute = false;
    int64_t awayMinutes = 0;
    // The tower as last seen: a minute spent in a mini-game still shows its floors and levels.
    Levels levels;
    int floors = 0;
    auto tower = [&] {
        if (!ShaftManager::HasInstance()) return;
        levels = ReadLevels(g.Engine());
        floors = FloorCount();
    };
    report.ReachedFloors(FloorCount(), 0);

    for (int64_t second = 0; second < total;) {
        if (awayPeriod > 0 && second > 0 && second % awayPeriod == 0) {
            const int64_t away = std::min(awayLength, total - second);
            // The minutes away are still minutes of the record: the wallet stands still.
            tower();
            for (int64_t s = second; s < second + away; ++s) {
                if ((s + 1) % 60 != 0) continue;
                report.Add({(s + 1) / 60, Wallet(), floors, levels.floors, levels.elevator, false, false, earned});
                if (s + 1 - 60 >= second) ++awayMinutes;  // wholly away: no check for it
            }
            second += away;
            g.Close();
            if (audit) audit->Closed();
            g.Reopen(pt::RealSeconds(static_cast<double>(away)));
            visitor.Reopened(second);
            // A minute cut by the return was partly away.
            presentThisMinute = second % 60 == 0;
            if (second >= total) break;
        }
        openSeconds += 1;
        const double walletBefore = Wallet();
        const double adsBefore = g.ads->AdGold();
        // A short time away is paid at once as the tower starts, inside a frame.
        const double atOnceBefore = OfflineEarningManager::PaidAtOnce();
        while (static_cast<double>(frames + 1) * o.frameSeconds <= openSeconds + 1e-9) {
            const int sceneBefore = g.Engine().ActiveScene();
            const double adsBeforeFrame = g.ads->AdGold();
            const double atOnceBeforeFrame = OfflineEarningManager::PaidAtOnce();
            g.Engine().RunFrame();
            ++frames;
            if (audit)
                audit->AfterFrame(sceneBefore, g.ads->AdGold() - adsBeforeFrame,
                                  OfflineEarningManager::PaidAtOnce() - atOnceBeforeFrame);
        }
        const double adGold = g.ads->AdGold() - adsBefore;
        const double catcherGold = o.miniGameMinutes > 0 ? visitor.CatcherWins(g.Engine()) : 0;
        const double offlineGold = OfflineEarningManager::PaidAtOnce() - atOnceBefore;
        earned.ads += adGold;
        earned.miniGames += catcherGold;
        earned.offline += offlineGold;
        earned.cooks += Wallet() - walletBefore - adGold - catcherGold - offlineGold;

        const double offlineBefore = earned.offline;
        habits.Act(g, o, earned);
        if (audit) audit->Credit(GoldLedger::Source::Offline, earned.offline - offlineBefore);
        if (o.miniGameMinutes > 0) {
            double won = 0;
            visitor.Act(g.Engine(), second + 1, won);
            earned.miniGames += won;
            if (audit) audit->Credit(GoldLedger::Source::MiniGames, won);
        }
        // No shopping on the way to a mini-game: the tower is about to close.
        if (!visitor.Away()) {
            const double walletBeforeShopping = Wallet();
            if (player.Act(g.Engine()) > 0) report.ReachedFloors(FloorCount(), static_cast<double>(second + 1));
            if (audit) audit->Credit(GoldLedger::Source::Spent, walletBeforeShopping - Wallet());
        }
        if (g.Engine().TimeScale() > 1) boostThisMinute = true;
        if (audit) {
            audit->AfterActions();
            audit->CountRoutines();
        }

        ++second;
        if (second % 60 == 0) {
            tower();
            report.Add({second / 60, Wallet(), floors, levels.floors, levels.elevator, presentThisMinute,
                        boostThisMinute, earned});
            if (audit) audit->CheckMinute(second / 60);
            presentThisMinute = true;
            boostThisMinute = false;
            if (progress && (second / 60) % 10 == 0)
                DrawProgress(progress, static_cast<double>(second), static_cast<double>(total),
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
        }
    }
    if (progress) {
        DrawProgress(progress, static_cast<double>(total), static_cast<double>(total),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
        std::fputc('\n', progress);
    }
    g.Close();
    if (audit) {
        // The last close is checked like every other: the store keeps what the tower held.
        audit->Closed();
        if (check) {
            check->summary = audit->Summary(total / 60, awayMinutes, visitor.Trips());
            check->faultCount = audit->FaultCount();
            check->faults = audit->Faults();
        }
    }
    return report;
}

}  // namespace

// Returns 0 on success, 2 for bad arguments, a store that cannot be opened or an output that
// cannot be written, and 1 when the checks found faults. Help is recognised only as the sole
// argument.
int SimulateCommand::Main(std::span<const std::string_view> args) {
    Options o;
    std::string error;
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (!Parse(args, o, error)) {
        std::fprintf(stderr, "pizza-tower simulate: %s\n", error.c_str());
        return 2;
    }
    // A simulation on a real store plays it as a game does, so it holds the store alone as a
    // game does: neither a game nor a restore or import may write it meanwhile.
    Game g;
    if (!g.Open(o, error)) {
        std::fprintf(stderr, "pizza-tower simulate: %s\n", error.c_str());
        return 2;
    }
    // Said before hours of play rather than after: an output that cannot be written.
    for (const std::string* path : {&o.csv, &o.plot}) {
        if (path->empty()) continue;
        std::error_code ec;
        // A bare file name has an empty parent and means the current directory, so it skips the
        // first test. The error_code overloads report failure as false instead of throwing.
        const std::filesystem::path parent = std::filesystem::path(*path).parent_path();
        if ((!parent.empty() && !std::filesystem::is_directory(parent, ec)) ||
            std::filesystem::is_directory(*path, ec)) {
            std::fprintf(stderr, "pizza-tower simulate: cannot write %s: no such directory or it is one\n",
                         path->c_str());
            return 2;
        }
    }
    // The game's own diagnostic lines would bury the progress bar; warnings still show.
    pt::Log::SetMinimumLevel(pt::LogLevel::Warning);
    CheckOutcome outcome;
    // The bar is drawn only if stderr is a terminal, which keeps its carriage returns out of
    // redirected logs.
    const SimulationReport report =
        RunGame(g, o, isatty(STDERR_FILENO) ? stderr : nullptr, o.check ? &outcome : nullptr);
    std::fputs(report.Table(Heading(o)).c_str(), stdout);
    if (o.check) {
        std::printf("%s\n", outcome.summary.c_str());
        for (const std::string& f : outcome.faults) std::printf("fault: %s\n", f.c_str());
        // `faults` may hold fewer entries than were counted: with 25 counted and 20 kept, the last
        // line says 5 more.
        if (outcome.faultCount > outcome.faults.size())
            std::printf("fault: ... and %zu more\n", outcome.faultCount - outcome.faults.size());
    }
    // The table is already printed by now, so a failed write loses the file but not the result. If
    // the CSV fails, the plot is not attempted.
    if (!o.csv.empty() && !report.WriteCsv(o.csv, error)) {
        std::fprintf(stderr, "pizza-tower simulate: %s\n", error.c_str());
        return 2;
    }
    if (!o.plot.empty() && !report.WritePlot(o.plot, Heading(o), error)) {
        std::fprintf(stderr, "pizza-tower simulate: %s\n", error.c_str());
        return 2;
    }
    // Without --check the count keeps its initial 0, so such a run ends in success.
    return outcome.faultCount > 0 ? 1 : 0;
}
