#!/usr/bin/env python3
# How soon a new headless game answers: spawn to the first line on its standard output, and
# spawn to exit, with an empty data directory every run (a first start, the store made anew),
# or with `returning` a returning player's store copied in before every run (its read and
# its full integrity check timed too).
#   bench/headless-start.py build/release/pizza-tower [runs] [returning]
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

binary = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 60
returning = len(sys.argv) > 3 and sys.argv[3] == "returning"
warmup = 5
scratch = tempfile.mkdtemp(prefix="pt-start-")
script = scratch + "/script.txt"
with open(script, "w") as f:
    f.write("scene\n")
answered, ended = [], []
saved = scratch + "/saved"
if returning:
    # Five floors bought and a minute played, saved and closed: the store a player comes back to.
    with open(scratch + "/setup.txt", "w") as f:
        f.write("restart\nuntil GameDataManager.GameIsStarted == true max 30\nset GoldManager.CurrentGold 1e9\n")
        f.write("call ShaftUi[0].AddShaft\n" * 4 + "seconds 60\n")
    subprocess.run([binary, "--headless", "--data-dir", saved, "--seed", "1", "--script", scratch + "/setup.txt"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    for i in range(warmup + runs):
        data = scratch + "/data"
        shutil.rmtree(data, ignore_errors=True)
        if returning:
            shutil.copytree(saved, data)
        begin = time.perf_counter()
        game = subprocess.Popen([binary, "--headless", "--data-dir", data, "--seed", "1", "--script", script],
                                stdout=subprocess.PIPE)
        line = game.stdout.readline()
        first = time.perf_counter()
        game.wait()
        end = time.perf_counter()
        if game.returncode != 0 or not line:
            sys.exit(f"run {i}: exit {game.returncode}, answer {line!r}")
        if i >= warmup:
            answered.append((first - begin) * 1e3)
            ended.append((end - begin) * 1e3)
finally:
    shutil.rmtree(scratch, ignore_errors=True)


def summary(values):
    return f"median {statistics.median(values):.2f} ms, min {min(values):.2f}, max {max(values):.2f}"


print(f"{runs} runs: first answer {summary(answered)}; whole process {summary(ended)}")
