#!/usr/bin/env python3
"""Compares two BM_DrawLateTower frame dumps (PT_DRAW_FRAMES=FILE): how many of the timed
frames differ, and for the last frame how many pixels differ and by how much at most.

    PT_DRAW_FRAMES=/tmp/before build/release/bench/pt_bench --benchmark_filter=BM_DrawLateTower
    ... (the other build) PT_DRAW_FRAMES=/tmp/after ...
    bench/compare-frames.py /tmp/before /tmp/after
"""
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: compare-frames.py BEFORE AFTER")
    a, b = sys.argv[1:]
    ha = open(a).read().split()
    hb = open(b).read().split()
    if len(ha) != len(hb):
        sys.exit(f"different frame counts: {len(ha)} and {len(hb)}")
    differing = sum(x != y for x, y in zip(ha, hb))
    print(f"frames: {len(ha)}, differing: {differing}")
    ra = open(a + ".rgba", "rb").read()
    rb = open(b + ".rgba", "rb").read()
    head_a, pix_a = ra.split(b"\n", 1)
    head_b, pix_b = rb.split(b"\n", 1)
    if head_a != head_b:
        sys.exit(f"different sizes: {head_a.decode()} and {head_b.decode()}")
    pixels = changed = worst = 0
    for i in range(0, len(pix_a), 4):
        pixels += 1
        pa, pb = pix_a[i:i + 4], pix_b[i:i + 4]
        if pa != pb:
            changed += 1
            worst = max(worst, max(abs(x - y) for x, y in zip(pa, pb)))
    print(f"last frame {head_a.decode()}: {changed} of {pixels} pixels differ, "
          f"largest channel difference {worst}")
    sys.exit(1 if differing or changed else 0)


if __name__ == "__main__":
    main()
