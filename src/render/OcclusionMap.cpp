/*
 * Records, per command, the columns painted on each row, then answers whether a box is covered or
 * which parts of a row remain. A command is entered with Begin, its AddRow calls in row order,
 * then End. Select must precede Visible, and its pointers into occluders_ hold only until that
 * list changes.
 */
#include "render/OcclusionMap.h"

#include <algorithm>
#include <climits>

namespace pt {

void OcclusionMap::Clear() {
    occluders_.clear();
    rows_.clear();
    selected_.clear();
}

void OcclusionMap::Begin(size_t index, int y0) {
    Occluder o;
    o.index = index;
    // reach starts inside out and grows as a union; whole starts unbounded and shrinks as an
    // intersection.
    o.reach = {INT_MAX, y0, INT_MIN, y0};
    o.whole = {INT_MIN, y0, INT_MAX, y0};
    o.rows = rows_.size();
    occluders_.push_back(o);
}

void OcclusionMap::AddRow(Run run) {
    Occluder& o = occluders_.back();
    rows_.push_back(run);
    ++o.reach.y1;
    if (run.first < run.end) {
        o.reach.x0 = std::min(o.reach.x0, run.first);
        o.reach.x1 = std::max(o.reach.x1, run.end);
    }
    if (run.first < run.end) {
        o.whole.x0 = std::max(o.whole.x0, run.first);
        o.whole.x1 = std::min(o.whole.x1, run.end);
    } else {
        o.broken = true;  // a row without paint: no rectangle is painted throughout
    }
}

void OcclusionMap::End() {
    Occluder& o = occluders_.back();
    o.whole.y1 = o.reach.y1;
    if (o.broken) o.whole = {};
    // No row had paint, so its rows are taken back too.
    if (o.reach.Empty()) {
        rows_.resize(o.rows);
        occluders_.pop_back();
    }
}

bool OcclusionMap::Hides(const Box& box, size_t index, bool anyCommand) const {
    for (const Occluder& o : occluders_)
        if ((anyCommand || o.index > index) && o.whole.Contains(box)) return true;
    return false;
}

void OcclusionMap::Select(const Box& box, size_t index) {
    selected_.clear();
    for (const Occluder& o : occluders_)
        if (o.index > index && o.reach.Overlaps(box)) selected_.push_back(&o);
}

// `out` needs room for kMaxRuns. Cutting [30, 50) from [0, 100) leaves [0, 30) and appends [50,
// 100), so runs may come out unsorted.
int OcclusionMap::Visible(int y, Run run, Run* out) const {
    int n = 0;
    if (run.first < run.end) out[n++] = run;
    for (const Occluder* o : selected_) {
        if (y < o->reach.y0 || y >= o->reach.y1) continue;
        const Run cut = rows_[o->rows + static_cast<size_t>(y - o->reach.y0)];
        if (cut.first >= cut.end) continue;
        for (int i = 0; i < n; ++i) {
            Run& r = out[i];
            if (cut.end <= r.first || r.end <= cut.first) continue;
            const Run left{r.first, cut.first}, right{cut.end, r.end};
            const bool keepLeft = left.first < left.end, keepRight = right.first < right.end;
            if (keepLeft && keepRight) {
                if (n == kMaxRuns) continue;  // no room to split: drawn whole, as it would be anyway
                r = left;
                out[n++] = right;
            } else if (keepLeft) {
                r = left;
            } else if (keepRight) {
                r = right;
            } else {
                // The last run fills the gap, and stepping i back makes the loop test it as well.
                r = out[--n];
                --i;
            }
        }
    }
    return n;
}

}  // namespace pt
