#!/usr/bin/env bash
# Runs the reliability tests and the fuzz targets, and writes their figures to docs/RELIABILITY.md.
# usage: scripts/reliability-figures.sh [FUZZ_SECONDS_PER_TARGET]   (default 10; PT_KILLS sets the kills, default 50)
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${1:-10}"
cmake --preset asan >/dev/null
cmake --build build/asan -j"$(nproc)" >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One gtest run per group: its result line and wall time.
run_group() {
  local filter=$1 log="$tmp/$2.log" start end
  start=$(date +%s)
  if build/asan/tests/pt_tests --gtest_filter="$filter" >"$log" 2>&1; then echo -n "pass"; else echo -n "FAIL"; fi
  end=$(date +%s)
  echo -n " · $(grep -c '^\[       OK \]' "$log") passed, $(grep -c '^\[  SKIPPED \] .* ms)$' "$log" || true) skipped"
  echo " · $((end - start)) s"
}
kill_result=$(run_group 'KillTest.*' kill)
kill_line=$(grep '^kill test:' "$tmp/kill.log" || echo "kill test: no figures (see the failure)")
faults_result=$(run_group '*FileSwapTest*:FullDiskTest.*' faults)
bad_result=$(run_group 'BadInputTest.*' bad)
extremes_result=$(run_group '*ExtremesTest*' extremes)
absurd_result=$(run_group 'AbsurdValuesTest.*' absurd)
writer_result=$(run_group 'OneWriterTest.*' writer)
writer_line=$(grep '^one writer:' "$tmp/writer.log" || echo "one writer: no figures (see the failure)")
attack_result=$(run_group '*StoreAttackTest*:ReadOnlyStoreTest.*' attack)
attack_cases=$(grep -c '^\[ RUN      \] Cases/StoreAttackTest' "$tmp/attack.log" || true)
notfile_result=$(run_group 'NotAFileTest.*' notfile)
notfile_line=$(grep '^not a file:' "$tmp/notfile.log" || echo "not a file: no figures (see the failure)")
messages_result=$(run_group 'MessagesTest.*:BadInputTest.*:ShownText.*' messages)
# The fault shim (tests/shim/FaultShim.cpp) preloaded into the game: reads, writes and flock failing on demand.
diskfault_result=$(run_group 'DiskFaultTest.*:SettingsStoreTest.AnUnreadable*:SettingsStoreTest.FailingSaves*' diskfault)
idle_result=$(run_group 'IdleKillTest.*' idle)
idle_line=$(grep '^idle kills:' "$tmp/idle.log" || echo "idle kills: no figures (see the failure)")
damage_result=$(run_group '*RecoveredStoreTest*:StoreSnapshotsTest.Forged*:DepositWrites.AStockPast*' damage)
# The threaded ad stand-in under ThreadSanitizer, as ./check runs it.
cmake --preset tsan >/dev/null
cmake --build build/tsan -j"$(nproc)" >/dev/null
thread_start=$(date +%s)
if build/tsan/tests/threads/pt_ad_thread_tests >"$tmp/threads.log" 2>&1; then thread_status=pass; else thread_status=FAIL; fi
thread_result="$thread_status · $(grep -c '^\[       OK \]' "$tmp/threads.log") passed · $(( $(date +%s) - thread_start )) s"
soak_result=$(run_group 'SoakTest.*' soak)
soak_line=$(grep '^soak:' "$tmp/soak.log" || echo "soak: no figures (see the failure)")

# The long soak, in the release build: the same run as the test, PT_LONG_SOAK_HOURS long (default 100).
long_hours="${PT_LONG_SOAK_HOURS:-100}"
cmake --preset release >/dev/null
cmake --build build/release --target pizza-tower -j"$(nproc)" >/dev/null
long_start=$(date +%s)
if build/release/pizza-tower simulate --hours "$long_hours" --seed 3 --strategy payback --boost --watch-ads \
    --minigames 20 --away 15/1 --check >"$tmp/long.log" 2>&1; then long_status=pass; else long_status=FAIL; fi
long_seconds=$(( $(date +%s) - long_start ))
long_line=$(grep '^check:' "$tmp/long.log" || echo "check: no summary (see the failure)")

# Peak memory of import, export and restore at the 64 MB cap, release build.
cmake --build build/release --target pizza-tower -j"$(nproc)" >/dev/null
memory_lines=$(python3 bench/save-memory.py build/release/pizza-tower | sed 's/^/  - /')
start_new=$(python3 bench/headless-start.py build/release/pizza-tower 60)
start_returning=$(python3 bench/headless-start.py build/release/pizza-tower 60 returning)

fuzz_status=ok
scripts/fuzz.sh "$fuzz_seconds" >"$tmp/fuzz.log" 2>&1 || fuzz_status=FAILED

{
  echo "# Reliability figures"
  echo
  echo "Written by \`scripts/reliability-figures.sh\` on $(date -u +%Y-%m-%d) ($(uname -m), ASan+UBSan build); rerun it to refresh."
  echo "\`./check\` runs every test below and 10 s of each fuzz target; \`./check --long\` adds 500 kills, a 100-hour soak and 5 minutes per target."
  echo
  echo "## Kill test (tests/reliability/KillTest.cpp)"
  echo
  echo "The real binary plays (time-away collects, floor and elevator upgrades, floor purchases) and is killed with"
  echo "SIGKILL after a seeded random 0.1 to 2.5 s, then restarted a day later on the same store. After every kill:"
  echo "\`PRAGMA integrity_check\`, every record parses, floors, levels, cooks, delivery men and totals never go back,"
  echo "the gold never falls by more than the dearest price of what was bought, the next start holds the stored gold,"
  echo "and no time away is paid twice. Every save is a whole snapshot of the gold: the game logs what the tower held"
  echo "before each commit and whether the commit returned (PT_COMMIT_LEDGER, src/app/CommitLedger.h), and the wallet"
  echo "and every counter as stored (a counter's stored stock includes the loads on their way from it) must be, bit for"
  echo "bit, what the tower held at the last commit that reached the file: the wallet, and each counter's stock plus its"
  echo "loads as one float. Each commit is one frame's end state; the driver's \`frames\`, \`seconds\` and \`until\` run frames"
  echo "back to back and commit at most once per 1/60 s of real time, and what they held before the command is answered"
  echo "(src/platform/SettingsStore.h): a kill loses at most the frame in progress or the last 1/60 s of real time."
  echo
  echo "- Result: $kill_result"
  echo "- Figures: ${kill_line#kill test: }"
  echo "- Saves lost: the faults figure above counts every broken rule; 0 means none was lost."
  echo
  echo "## Storage faults (tests/reliability/StorageFaultTest.cpp)"
  echo
  echo "Store file deleted, replaced by another game's store, replaced by garbage while the game runs; the disk"
  echo "filling up mid-play (file size limit, SIGXFSZ ignored, lifted again with prlimit); the disk full at start."
  echo "While saves keep failing the store says so at most once a minute, and once more when they work again."
  echo
  echo "- Result: $faults_result"
  echo
  echo "## Disks, reads and locks that fail (tests/reliability/DiskFaultTest.cpp, tests/shim/FaultShim.cpp)"
  echo
  echo "An LD_PRELOAD library of our own makes read, write, fsync and flock fail on demand (EIO, ENOSPC, ENOLCK), its"
  echo "rules changed while the game runs. A read of settings.db that fails once is read again and the player's game"
  echo "plays. A store that stays unreadable (EIO, or a full disk at the start) is never written over: it is kept"
  echo "untouched as settings.db.unreadable-STAMP, the notice on screen names it, and the fresh game goes into a new"
  echo "settings.db. While saves fail the game shows \"Progress is not being saved: CAUSE\" (the tower and both"
  echo "mini-games, the same C++ in the window and the browser), gone after the next save that works; failed saves"
  echo "are tried again a second apart; a save that fails at the close is always said and the exit status is 2. A new"
  echo "game on a full disk leaves no empty settings.db and says the disk is full. Where flock fails with ENOLCK no"
  echo "game, simulation or import starts (one line, exit 2): the lock is held on the data directory itself, so a"
  echo "deleted settings.lock lets no second game in (StoreLockTest)."
  echo
  echo "- Result: $diskfault_result"
  echo
  echo "## Kills while the driver waits (tests/reliability/IdleKillTest.cpp)"
  echo
  echo "Every write asks for the frame's save (the cooks' loads on the counters, new floors' records), and the driver"
  echo "commits whatever is pending before it answers and before it waits for its next command: a returning player's"
  echo "tower plays a stretch, answers \`store dump\`, and is killed while idle; every key answered must be in the file"
  echo "to the bit."
  echo
  echo "- Result: $idle_result"
  echo "- Figures: ${idle_line#idle kills: }"
  echo
  echo "## Damage, forged names and figures past the largest float"
  echo
  echo "The start runs the full \`integrity_check\`: a key whose byte flipped (\`SHAFT150\` to \`SHAF\\150\`, a row out of"
  echo "key order that \`quick_check\` passes) or a page overwritten sets the store aside and what still reads of it goes"
  echo "on in a new store, with the notice (RecoveredStoreTest). Snapshot names that are not the game's own six-digit"
  echo "form (19 or 7 digits, number 0) are ignored with one line and never numbered after; numbers stay within 1 to"
  echo "999999 and are renumbered in order at the end; the newest snapshot made is always number 1. A file of the"
  echo "game's own form that is no store of ours (random bytes, another SQLite file, an empty file) is named and"
  echo "skipped: never numbered, restored, counted among the ten or deleted (SavesCommandTest). Loads of 1e38 and"
  echo "of 1e308 pile into a counter: its sums saturate at the largest amount, and the next start reads the stock back."
  echo
  echo "- Result: $damage_result"
  echo "- Headless start: new game $start_new; returning player $start_returning"
  echo
  echo "## Saves in bounded memory (bench/save-memory.py, release build)"
  echo
  echo "Import and export stream their file: import stages each line in an SQLite table beside the store (a repeated"
  echo "key is its primary key's conflict) and replaces the store from it in one transaction; export writes each row"
  echo "as it is read; restore stages a snapshot's rows the same way as it checks them. Goal: peak memory at most"
  echo "64 MB for a file at the 64 MB cap. Each figure is read by time(1), not counting the script's own memory."
  echo
  echo "$memory_lines"
  echo
  echo "## Bad command lines and scripts (tests/reliability/BadInputTest.cpp)"
  echo
  echo "- Result: $bad_result"
  echo
  echo "## Extremes (tests/reliability/ExtremesTest.cpp)"
  echo
  echo "200 floors at saturated prices, an elevator at level 5000, a wallet at 3.4e38, all of them at once."
  echo
  echo "- Result: $extremes_result"
  echo
  echo "## Absurd values (tests/reliability/AbsurdValuesTest.cpp)"
  echo
  echo "Values that parse but no play makes, planted in the store of a returning player: floor and elevator records"
  echo "with a NaN capacity, an elevator speed of NaN, -3 or 0, a negative or the lowest 64-bit price basis, an"
  echo "elevator level of 100001 or 2147483647; a wallet of NaN, infinity, minus infinity or -5; a negative spend;"
  echo "START_FIRST_TIME, Gold and TOTAL_OFFLINE kept as another kind. Each gives exactly the one line naming its key"
  echo "and the figures an absent value gives. \`saves import\` of a file without a key the game reads, or with a"
  echo "wallet or counter of NaN, infinity or below 0, is refused with its line number and leaves the store as it was."
  echo
  echo "- Result: $absurd_result"
  echo
  echo "## One writer per store (tests/reliability/OneWriterTest.cpp)"
  echo
  echo "A headless game waiting for commands, a 1000-hour simulation on the store, and a restore or import in progress"
  echo "(the test's own lock) each hold a store; beside each, a second game, a simulation and an import are started."
  echo "Each must be refused at once (within 10 s, exit 2, one line naming the data directory), the import's value"
  echo "must never land, and \`saves export\` must still read beside the first."
  echo
  echo "- Result: $writer_result"
  echo "- Figures: ${writer_line#one writer: }"
  echo
  echo "## Store files attacked (tests/reliability/StoreAttackTest.cpp, ReadOnlyStoreTest.cpp, NotAFileTest.cpp)"
  echo
  echo "Before the game opens its store: a damaged write-version byte, a -shm that is a directory, settings.db a"
  echo "directory, a link to /dev/null or to a file outside the data directory, a -wal or -shm linking out, a garbage"
  echo "rollback journal beside the WAL store, a row of an unknown kind, an integer beyond its kind, a -wal whose last"
  echo "frame fails its checksum, a 0-byte settings.db. Each must give exactly one line, keep the player's gold where"
  echo "the file held it, leave what lies outside the data directory untouched, set aside only what it names, and"
  echo "save again afterwards. As a user the permissions bind (nobody, when run as root): a read-only data directory"
  echo "plays the player's game read-only and writes nothing over it, even once the directory is writable again; a"
  echo "mode-444 store is kept aside and play goes on in a copy of its values. A FIFO at settings.db, at its -wal or at"
  echo "settings.lock, and a link or directory at settings.lock, given to a game, a simulation, an export and an import."
  echo
  echo "- Result: $attack_result ($attack_cases attacks on the files); $notfile_result"
  echo "- Figures: ${notfile_line#not a file: }; nothing lost: every attack above asserts the player's values"
  echo
  echo "## Messages at the extremes (tests/reliability/MessagesTest.cpp, BadInputTest.cpp)"
  echo
  echo "Script lines with a NUL, an escape sequence, a 300-byte command, a 5 MB number and a 300-byte expression: each"
  echo "error line escapes and cuts what it echoes to 200 bytes. A snapshot whose copy runs out of room names the"
  echo "cause; an empty reference names the type, the behaviour, its hook and its object's path; --dt above 1 s"
  echo "(1e30, 1e9, 1.001) is refused with one line. The ASan build also traps every float-to-integer cast that"
  echo "overflows (\`-fsanitize=float-cast-overflow\`, which GCC's \`undefined\` leaves out), over the whole test suite."
  echo
  echo "- Result: $messages_result"
  echo
  echo "## Ads from a background thread (tests/backends/ThreadedAdServiceTest.cpp, preset \`tsan\`)"
  echo
  echo "The desktop's ad stand-in raises its events on a thread of its own 200 us after each call; a behaviour loads,"
  echo "shows and watches 1500 rewarded ads to the end from its per-frame hook. Every reward must arrive once per"
  echo "showing, before its closed event, on the game thread, at the engine's ad phase and never inside a hook, with"
  echo "ThreadSanitizer watching. The desktop window plays through this service; ThreadedAdsInSessionTest (in the"
  echo "ASan run) shows the drawn ad card finding it behind the session, the reward paid once, and a fresh service"
  echo "with no old ad left after a restart."
  echo
  echo "- Result: $thread_result"
  echo
  echo "## Soak (tests/reliability/SoakTest.cpp)"
  echo
  echo "The balance simulator in its checking mode plays the real tower in a child process (\`simulate --check\`,"
  echo "payback player, a boost and the gold ad whenever allowed, a trip into Pizza Maker or Pizza Catcher every 20"
  echo "minutes in the tower, 15 minutes away every hour, then the offline earnings). Every simulated minute the game"
  echo "is open: the gold ledger (start + cooked + offline + ads + mini-games - spent = wallet + every counter + every"
  echo "load on the way), exact while the figures allow it and otherwise within a bound on float rounding built from"
  echo "every addition the game may have made (checked over the whole run and for the minute alone); no negative"
  echo "stock; every field of every live behaviour and every object's place finite; floor levels 0 to 50 (the first"
  echo "floor from 1), the elevator from 1, cooks and delivery men as the levels give, the stored floor count, nothing"
  echo "going back. At every close the store holds exactly what the tower held; the frame that leaves the tower for a"
  echo "mini-game may add to a counter no more than its idle cooks could finish. Every simulated second: timed routines"
  echo "at most 2 per worker + 16, tweens at most 1 per worker + 4. Resident memory is sampled by the process itself"
  echo "each check (flat: under 16 MB growth over the second half of the run)."
  echo "PT_SOAK_HOURS sets the length (./check --long: 100)."
  echo
  echo "- Result: $soak_result"
  echo "- Figures: ${soak_line#soak: }"
  echo "- Long run ($long_hours simulated hours, release build, the same options): $long_status in $long_seconds s wall"
  echo "- Its summary: \`${long_line#check: }\`"
  echo
  echo "## The browser's store (web/test/store.test.js, Chromium through Playwright, run by scripts/test-web.sh)"
  echo
  echo "A localStorage save of an unknown version, truncated JSON, or one malformed record: before the first write"
  echo "the unreadable text is copied under a side key with a timestamp, one console line says so, and a malformed"
  echo "record is logged by name. Run by \`./check\`'s browser step, not by this script."
  echo
  echo "## Fuzzing (fuzz/, preset \`fuzz\`, clang-14 libFuzzer + ASan + UBSan)"
  echo
  echo "Overall: $fuzz_status, $fuzz_seconds s per target."
  echo
  echo "| target | result | executions | seconds |"
  echo "|---|---|---|---|"
  while read -r target verdict runs took; do
    echo "| $target | $verdict | $runs | $took |"
  done <build/fuzz/results.txt
  echo
  echo "## Faults these tests found, fixed with their tests"
  echo
  echo "- A full disk made the store take the player's valid file for a damaged one and move it aside (SQLite"
  echo "  reports the failed sizing of its shared-memory file as an I/O error). I/O errors and a full disk now leave"
  echo "  the file's bytes as they are (FullDiskTest.FullAtStartKeepsThePlayersFile)."
  echo "- A store unreadable at the start (EIO once, a full disk) was played over: the fresh game's first save that"
  echo "  worked wrote Gold 200 and a level-1 first floor into the player's file beside SHAFTS_COUNT 5. It is now read"
  echo "  again, then kept aside untouched (DiskFaultTest.AStoreThatStaysUnreadable..., SettingsStoreTest.AnUnreadable...)."
  echo "- A kill while the driver waited lost up to 5 s of counters and records (49 of 80 kills came up short): only"
  echo "  the wallet's writes asked for a save. Every write asks now (IdleKillTest: 6 of 6 short without it)."
  echo "- A failed save was only a log line, and one at the close within a minute of another said nothing and exited"
  echo "  0 (DiskFaultTest.FailingSavesAreOnScreenAndAFailedCloseIsReported)."
  echo "- flock failing with ENOLCK, and a deleted settings.lock, let two games write one store (DiskFaultTest."
  echo "  WithoutLocksEveryWriterIsRefused, StoreLock.ADeletedLockFileStillKeepsASecondGameOut)."
  echo "- A forged 19-digit snapshot name made every new snapshot invisible to list and restore"
  echo "  (StoreSnapshotsTest.ForgedNamesHideNothingAndNumbersStayInRange); rows out of key order passed quick_check"
  echo "  (RecoveredStoreTest.KeyOutOfOrder); a counter's stock past the largest amount became +inf (DepositWrites.AStockPast...); a new"
  echo "  game on a full disk left a 0-byte settings.db (DiskFaultTest.ANewGameOnAFullDiskLeavesNoEmptyStore); error"
  echo "  lines echoed 0xFF, 0xFE and 0x9B raw (ShownText); a save with a byte-order mark was refused (SaveFileReader)."
  echo "- Import held the whole file and its map in memory (329 MB for a million keys); it now streams (above)."
  echo "- A store file deleted or replaced while the game ran: later saves went into the deleted file, or landed on"
  echo "  top of the replacement. The next save now notices, logs one line and writes every value into the file at"
  echo "  the path (FileSwapTest, three cases)."
  echo "- A newline in an unknown option or a bad value split the one error line in two (found by CommandLineFuzz;"
  echo "  control bytes are now shown as \\xNN; BadInputTest, seed fuzz/corpus/command_line/newline_in_option)."
  echo "- The elevator outran its floors (found by the soak): contacts were found once per frame, and from about"
  echo "  half a world unit per frame (elevator level 612 and up during a boost, 1800 and up without) the cabin passed"
  echo "  floor counters between two frames without touching them, so those floors were never collected and the"
  echo "  payback player's tower stalled at 12 to 16 floors. The cabin's body is now continuous: its box is tested over"
  echo "  the whole way it moved since the last frame (PhysicsSystemTest.AContinuousBodyTouchesAThinTriggerItPassesBetweenTwoFrames)."
  echo "- Two games (or a game and a simulation) on one store ran together and mixed their saves: games took the lock"
  echo "  shared. Every writer now holds it alone (OneWriterTest)."
  echo "- Sound stores were set aside as damaged (a leftover journal, a linked sidecar, a foreign row), stores that"
  echo "  could not be written were played and never saved, a read-only directory started a first run that later"
  echo "  overwrote the player's store, and a FIFO at the store or its lock hung every command (StoreAttackTest,"
  echo "  ReadOnlyStoreTest, NotAFileTest)."
  echo "- A kill lost the gold on its way (the men's, the elevator's and the cooks' loads): after 100 s on three"
  echo "  floors 78,431 in memory came back as 73,934. A counter's stored stock now includes the loads on their way"
  echo "  from it, rewritten in the commit of the payment that moves them (KillTest's ledger, at every kill; with the"
  echo "  men's loads left out as before, 4 of 6 kills by hand found a stored stock short by a man's load of 12)."
  echo "- Absurd stored values reached the economy: a NaN capacity made the wallet NaN and saved it, a negative price"
  echo "  basis paid the player for upgrades, an elevator level of 2147483647 started 71 million delivery men, and a"
  echo "  value of the other kind read as the default without a line (AbsurdValuesTest)."
  echo "- A failed snapshot said \"not an error\"; a full disk wrote a line at every save (MessagesTest,"
  echo "  SettingsStoreTest)."
  echo
  echo "## Known limits"
  echo
  echo "- Disk full at start (or a store that stays unreadable): the player's file is kept untouched as"
  echo "  settings.db.unreadable-STAMP, named in the notice, and a fresh game is played; getting the kept game back"
  echo "  is by hand (quit, rename it to settings.db). A forged snapshot name of the game's own six-digit form is"
  echo "  taken for a real snapshot: only the name is checked."
  echo "- In a store planted with 200 floors at saturated prices (play itself stops at 16) a floor purchase lowers"
  echo "  TOTAL_OFFLINE (the load minus price basis / 70 is negative there), and the main display shows a negative"
  echo "  rate such as -0.27B/min."
  echo "- Every fourth elevator level speeds the first delivery man and slows each other one by 0.05 to 0.12 s a walk, as the"
  echo "  game's rules have it. A player who buys elevator levels without pause (the simulator's payback player,"
  echo "  past level 50,000 after 16 hours) makes the men's walks hours long: some later hours earn nothing."
  echo "- The kill test catches a fault only when a kill lands in its window: with the last-play time no longer"
  echo "  deleted at a collect, 1 run of 50 showed the double payment (2 faults reported)."
} >docs/RELIABILITY.md
cat docs/RELIABILITY.md
