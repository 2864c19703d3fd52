/*
 * Keeps a sorted list of covered column runs for each pixel row and trims other runs against it.
 * Reset sizes the rows for a new walk, after which Uncovered tells what is left of a run and Add
 * merges one in. An empty run, or a row outside the height, comes back unchanged from Uncovered
 * and is ignored by Add.
 */
#include "render/RowCover.h"

#include <algorithm>
#include <cstddef>

namespace pt {
namespace {

// The first run ending after column x; the runs are sorted and apart, so at most it holds x.
std::vector<OcclusionMap::Run>::const_iterator After(const std::vector<OcclusionMap::Run>& runs, int x) {
    return std::upper_bound(runs.begin(), runs.end(), x,
                            [](int column, const OcclusionMap::Run& r) { return column < r.end; });
}

}  // namespace

void RowCover::Reset(int height) {
    // The clearing has to come before the resize, as touched_ holds row numbers that are valid for
    // the old height.
    for (const int y : touched_) rows_[static_cast<size_t>(y)].clear();
    touched_.clear();
    rows_.resize(static_cast<size_t>(std::max(height, 0)));
}

// Only the two ends are trimmed: with [0, 4) covered, [2, 10) becomes [4, 10), but with [4, 6)
// covered it comes back whole.
RowCover::Run RowCover::Uncovered(int y, Run run) const {
    if (run.first >= run.end || y < 0 || static_cast<size_t>(y) >= rows_.size()) return run;
    const std::vector<Run>& runs = rows_[static_cast<size_t>(y)];
    if (runs.empty()) return run;
    if (runs.size() == 1) {
        // The commonest row under a crowd: one covered stretch.
        const Run only = runs.front();
        if (only.end <= run.first || run.end <= only.first) return run;
        if (only.first <= run.first) run.first = std::min(run.end, only.end);
        if (run.end <= only.end && run.first < run.end) run.end = std::max(run.first, only.first);
        return run;
    }
    if (const auto first = After(runs, run.first); first != runs.end() && first->first <= run.first)
        run.first = first->end;
    if (run.first >= run.end) return {run.first, run.first};
    if (const auto last = After(runs, run.end - 1); last != runs.end() && last->first <= run.end - 1)
        run.end = last->first;
    if (run.end < run.first) run.end = run.first;
    return run;
}

void RowCover::Add(int y, Run run) {
    if (run.first >= run.end || y < 0 || static_cast<size_t>(y) >= rows_.size()) return;
    std::vector<Run>& runs = rows_[static_cast<size_t>(y)];
    if (runs.empty()) touched_.push_back(y);
    // Runs that overlap or touch the new one merge into it.
    auto from =
        std::lower_bound(runs.begin(), runs.end(), run.first, [](const Run& r, int column) { return r.end < column; });
    auto to = from;
    // The search began at the first run ending at or after the new start, so touching runs merge
    // too: [0, 4) and [6, 9) plus [4, 6) become [0, 9).
    while (to != runs.end() && to->first <= run.end) {
        run.first = std::min(run.first, to->first);
        run.end = std::max(run.end, to->end);
        ++to;
    }
    if (from == to) {
        runs.insert(from, run);
        return;
    }
    *from = run;
    runs.erase(from + 1, to);
}

}  // namespace pt
