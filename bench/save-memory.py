#!/usr/bin/env python3
# Peak memory of `saves import`, `saves export` and `saves restore` for a save file at the 64 MB
# cap: each is run in a process of its own and its peak resident set read by time(1). The
# restore brings back the snapshot the second import kept: the store of the whole file.
#   bench/save-memory.py build/release/pizza-tower [KEYS]
# KEYS (default: as many as fit in 64 MB) sets how many keys the generated file holds.
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

binary = sys.argv[1]
cap = 64 << 20
scratch = tempfile.mkdtemp(prefix="pt-save-memory-")


def write_save(path, wanted):
    # Keys and values like the game's own (counters, floor records) and the wallet, in key order
    # as an export writes them, as many as fill the file up to the cap.
    head, gold = "pizza-tower-save 1\n", 'float "Gold" 1234.5\n'
    deposit = lambda i: f'float "Deposit{i:09d}" 1234.5\n'
    shaft = lambda i: f'string "SHAFT{i:09d}" "10_5_1_12_0_2_1_12_12"\n'
    if not wanted:
        room = cap - len(head) - len(gold) - len("end 9999999\n")
        wanted = 2 * (room // (len(deposit(0)) + len(shaft(0)))) + 1
    half = (wanted - 1) // 2
    with open(path, "w") as f:
        f.write(head)
        for i in range(half):
            f.write(deposit(i))
        f.write(gold)
        for i in range(half):
            f.write(shaft(i))
        f.write(f"end {2 * half + 1}\n")
    return 2 * half + 1, os.path.getsize(path)


def peak_kb(args):
    # Through time(1): a child forked from this script starts with the script's resident set,
    # which wait4's figure for it then includes (about 14 MiB, more than the command's own peak).
    # time(1) is small, so the command's figure from it is the command's own.
    report = os.path.join(scratch, "peak")
    child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report] + args, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    err = child.stderr.read().decode()
    child.stderr.close()
    if child.wait() != 0:
        sys.exit(f"{' '.join(args)}: status {child.returncode}: {err}")
    with open(report) as f:
        return int(f.read().split()[-1])


try:
    wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    save = os.path.join(scratch, "big.txt")
    keys, size = write_save(save, wanted)
    data = os.path.join(scratch, "data")
    imported = peak_kb([binary, "saves", "--data-dir", data, "import", save])
    out = os.path.join(scratch, "out.txt")
    exported = peak_kb([binary, "saves", "--data-dir", data, "export", out])
    # A second import replaces the million keys just imported (kept first as a snapshot).
    again = peak_kb([binary, "saves", "--data-dir", data, "import", out])
    # Compared a block at a time: a child forked from a script that held both files would start
    # with the script's resident set, which its own peak then includes.
    same = filecmp.cmp(save, out, shallow=False)
    snapshots = os.path.join(data, "snapshots")
    kept = max(os.listdir(snapshots))
    kept_size = os.path.getsize(os.path.join(snapshots, kept))
    restored = peak_kb([binary, "saves", "--data-dir", data, "restore", "1"])
    print(f"file: {keys} keys, {size / (1 << 20):.1f} MiB; export reads back the same file: {same}")
    print(f"import into an empty store: peak {imported / 1024:.1f} MiB")
    print(f"export: peak {exported / 1024:.1f} MiB")
    print(f"import over that store (kept as a snapshot first): peak {again / 1024:.1f} MiB")
    print(f"restore of that snapshot ({kept_size / (1 << 20):.1f} MiB, {keys} keys; the store kept as a "
          f"snapshot first): peak {restored / 1024:.1f} MiB")
finally:
    shutil.rmtree(scratch, ignore_errors=True)
