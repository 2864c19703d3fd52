// Where the later commands of a draw list paint opaquely: what they replace need not be drawn first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pt {

// A pixel that a later command paints opaquely ends up as that command (and those after it)
// make it, whatever was drawn there before; so an earlier command may leave it out, and the
// frame stays the same to the bit. Each command that paints a large area opaquely is kept
// with, for each of its rows, the one run of columns it paints opaquely there.
class OcclusionMap {
public:
    // Pixels [x0, x1) × [y0, y1) of the target.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
        int64_t Area() const { return Empty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
        bool Contains(const Box& b) const {
            return b.Empty() || (x0 <= b.x0 && y0 <= b.y0 && b.x1 <= x1 && b.y1 <= y1);
        }
        bool Overlaps(const Box& b) const {
            return !Empty() && !b.Empty() && x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1;
        }
    };
    // Columns [first, end) of one row.
    struct Run {
        int first = 0, end = 0;
    };

    void Clear();
    // Command `index` paints opaquely, on each row from `y0` down, the run AddRow gives (an
    // empty run where it paints nothing opaquely); End closes it.
    void Begin(size_t index, int y0);
    void AddRow(Run run);
    void End();

    // Every pixel of `box` is painted opaquely by one command after `index` (by any, with
    // `anyCommand`).
    bool Hides(const Box& box, size_t index, bool anyCommand = false) const;

    // For drawing a command at `index` over `box` a row at a time: the commands after it that
    // may hide some of the box, then, row by row, the runs of [first, end) left to draw (at
    // most `kMaxRuns`; where more would be needed, some hidden pixels are drawn anyway).
    static constexpr int kMaxRuns = 8;
    void Select(const Box& box, size_t index);
    bool AnySelected() const { return !selected_.empty(); }
    int Visible(int y, Run run, Run* out) const;

private:
    struct Occluder {
        size_t index = 0;
        Box reach;        // the rows it spans and the widest columns it paints in them
        Box whole;        // painted opaquely throughout, or empty
        size_t rows = 0;  // its first row in rows_
        bool broken = false;
    };
    std::vector<Occluder> occluders_;
    std::vector<Run> rows_;
    std::vector<const Occluder*> selected_;
};

}  // namespace pt
