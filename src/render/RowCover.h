// Which columns of each row later pictures paint opaquely, built from the last command back.
#pragma once

#include <vector>

#include "render/OcclusionMap.h"

namespace pt {

// A crowd of small pictures over one another (the delivery men at the foot of a late tower)
// hides most of itself: walking the draw list from its end, each picture's opaque runs are
// added here, and what an earlier picture would paint under them can be left out. Each row
// keeps its covered columns as sorted runs that neither overlap nor touch.
class RowCover {
public:
    using Run = OcclusionMap::Run;

    // Rows [0, height), none covered.
    void Reset(int height);
    // The part of `run` from its first to its last column not covered yet; empty when all of it is.
    Run Uncovered(int y, Run run) const;
    void Add(int y, Run run);

private:
    std::vector<std::vector<Run>> rows_;
    std::vector<int> touched_;  // rows with runs, so a reset clears only those
};

}  // namespace pt
