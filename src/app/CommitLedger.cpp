#include "app/CommitLedger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/SettingsStore.h"

namespace {

// Round-trips the double exactly.
std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

}  // namespace

CommitLedger::CommitLedger(pt::Engine& engine, pt::SettingsStore& store, const std::string& path)
    : engine_(engine), store_(store) {
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    store_.SetCommitWatcher([this](bool done, bool ok) {
        if (done) {
            Write("after " + std::to_string(commits_) + (ok ? " ok" : " failed"));
            return;
        }
        ++commits_;
        GoldFigures figures;
        GoldFigures::ReadLive(engine_, cache_, nullptr, figures);
        std::string line = "before " + std::to_string(commits_);
        if (figures.towerLive) {
            line += " Gold:" + Number(figures.wallet);
            const GoldFigures::StoredCounters keys = GoldFigures::Keys(engine_, cache_);
            for (size_t i = 0; i < keys.floors.size() && i < figures.floors.size(); ++i) {
                if (keys.floors[i].empty()) continue;  // not numbered yet: it holds nothing
                const GoldFigures::Floor& f = figures.floors[i];
                double loads = 0;
                for (uint8_t k = 0; k < f.cookCount; ++k) loads += f.cooks[k];
                line += " " + keys.floors[i] + ":" + Number(f.counter) + "," + Number(loads);
            }
            if (!keys.elevator.empty()) {
                double loads = figures.elevatorLoad;
                for (const GoldAmount man : figures.men) loads += man;
                line += " " + keys.elevator + ":" + Number(figures.elevatorCounter) + "," + Number(loads);
            }
        }
        // A kill can cut a long line short; "end" tells a whole one.
        Write(line + " end");
    });
}

CommitLedger::~CommitLedger() {
    if (fd_ < 0) return;
    store_.SetCommitWatcher(nullptr);
    close(fd_);
}

void CommitLedger::Write(const std::string& line) const {
    const std::string whole = line + "\n";
    // One write per line: O_APPEND puts it whole at the end, and what was written survives a kill.
    if (write(fd_, whole.data(), whole.size()) < 0) return;
}
