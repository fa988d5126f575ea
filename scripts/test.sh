#!/usr/bin/env bash
# Sets everything up and runs every test suite: all suites under ASan+UBSan, the threaded
# suites again under TSan, then each fuzz target briefly; beside them, the sources a change
# can affect are compiled alone and with GCC's optimiser (scripts/check-sources.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)
# Most of a test's time is spent waiting (on the stand-in, timers, the client under Xvfb), so
# four tests run at once per core, as the stress run (scripts/stress-tests.sh) proves the
# suites hold. A running test may take up to about a GiB (an ASan client under a display of
# its own), so the slots are also capped by the memory available.
memory_slots=$(awk '/^MemAvailable:/ {print int($2 / 1048576)}' /proc/meminfo)
test_jobs=$((jobs * 4))
[ "$memory_slots" -ge "$jobs" ] && [ "$test_jobs" -gt "$memory_slots" ] && test_jobs=$memory_slots
. "$root/scripts/test-env.sh"
# A phase's heading, with the seconds since the run began (where a run's time goes).
phase() { echo "== [${SECONDS} s] $*"; }

phase "ASan + UBSan: build"
"$root/scripts/build.sh" asan
# The sources a change can affect, compiled alone and with GCC's optimiser
# (scripts/check-sources.sh), beside the test phases, which leave part of the processors idle;
# at the lowest priority, so the tests and builds keep theirs. Its output is printed at the end.
# It runs as a job of its own process group (job control) but in this session: a new session
# would be a scheduling group of its own where the kernel groups sessions (autogroup), and
# would take half the processors from the tests whatever its nice value.
check_log=$(mktemp)
builds_log=$(mktemp)
set -m
nice -n 19 "$root/scripts/check-sources.sh" >"$check_log" 2>&1 &
check_pid=$!
# The ThreadSanitizer and fuzz flavours are built while the ASan tests run, below the tests'
# priority: the tests leave part of the processors idle while they wait, which the builds take.
# The TSan build's status comes through a pipe as soon as it ends, so that the TSan tests start
# then, while the fuzz build goes on beside them. The builds hold the pipe's writing end (not
# their compilers): should they end without a status, the reading ends at once too.
tsan_built=$(mktemp -u)
mkfifo "$tsan_built"
nice -n 10 bash -c 'status=0; "$1/scripts/build.sh" tsan 3>&- || status=$?; echo "$status" >&3
                    exec 3>&-; [ "$status" -eq 0 ] && "$1/scripts/build.sh" fuzz' builds "$root" \
  3>"$tsan_built" >"$builds_log" 2>&1 &
builds_pid=$!
exec {tsan_fd}<"$tsan_built"
rm -f "$tsan_built"
set +m
# A run that stops early stops the check and the builds too (process groups of their own).
trap 'kill -- "-$check_pid" "-$builds_pid" 2>/dev/null || true; rm -f "$check_log" "$builds_log"' EXIT
# The cases of a suite share a process, so each test program runs its cases in an order of
# their own under ASan (shuffled, with the seed printed so that a failure can be replayed:
# GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=N) and in their declared order under TSan; a case that
# relies on what another left behind fails in one of them.
seed=${GTEST_RANDOM_SEED:-$((RANDOM % 99999 + 1))}
phase "ASan + UBSan: tests, cases shuffled with seed $seed"
rm -rf "$root/build/asan/test-reports"
GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed \
  ctest --test-dir "$root/build/asan" -j "$test_jobs" --output-on-failure ||
  { status=$?; "$root/scripts/failed-tests.sh" "$root/build/asan"
    echo "== replay: GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed"; exit "$status"; }
"$root/scripts/count-cases.sh" "$root/build/asan" "ASan + UBSan"

phase "TSan: build (begun beside the ASan tests)"
read -r -u "$tsan_fd" tsan_status || tsan_status=1
[ "$tsan_status" -eq 0 ] || { wait "$builds_pid" || true; cat "$builds_log"; echo "== the TSan build failed"
                              exit 1; }
phase "TSan: threaded tests (the fuzz build beside them)"
rm -rf "$root/build/tsan/test-reports"
env -u GTEST_SHUFFLE -u GTEST_RANDOM_SEED \
  ctest --test-dir "$root/build/tsan" -j "$test_jobs" --output-on-failure -L threaded ||
  { status=$?; "$root/scripts/failed-tests.sh" "$root/build/tsan"; exit "$status"; }
"$root/scripts/count-cases.sh" "$root/build/tsan" "TSan"

phase "Fuzz: build (begun after the TSan build)"
builds_status=0
wait "$builds_pid" || builds_status=$?
tail -n 5 "$builds_log"
[ "$builds_status" -eq 0 ] || { cat "$builds_log"; echo "== the fuzz build failed"; exit 1; }

# Each target runs for its own time on a copy of its corpus; as many run at once as there are
# cores, and each one's last lines (all of a failure's report) are printed when it ends.
fuzz_one() {
  local f=$1 name work lines status=0
  name=$(basename "$f")
  work=$(mktemp -d)
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name"/. "$work"/
  "$f" -max_total_time="${FUZZ_SECONDS:-15}" -print_final_stats=0 "$work" >"$work.log" 2>&1 ||
    status=$?
  lines=3
  [ "$status" -eq 0 ] || lines=80
  { echo "== Fuzz: $name"; tail -n "$lines" "$work.log"; } | flock "$root/build/fuzz" cat
  rm -rf "$work" "$work.log"
  return "$status"
}
# Waits for one of the running targets, by their ids: the source check is a job of this shell
# too, and a bare `wait -n` could take its end for a target's (and lose that target's status).
declare -A fuzzing=()
fuzz_failed=0
fuzz_wait_one() {
  local done_pid
  wait -n -p done_pid "${!fuzzing[@]}" || fuzz_failed=1
  unset "fuzzing[$done_pid]"
}
phase "Fuzz: each target for ${FUZZ_SECONDS:-15} s"
for f in $(find "$root/build/fuzz/fuzz" -type f -name 'fuzz_*' -perm -u+x 2>/dev/null | sort); do
  [ "${#fuzzing[@]}" -lt "$jobs" ] || fuzz_wait_one
  fuzz_one "$f" &
  fuzzing[$!]=1
done
while [ "${#fuzzing[@]}" -gt 0 ]; do
  fuzz_wait_one
done
[ "$fuzz_failed" -eq 0 ] || { echo "== a fuzz target failed"; exit 1; }
phase "the source check's end (begun beside the ASan build)"
check_status=0
wait "$check_pid" || check_status=$?
cat "$check_log"
rm -f "$check_log"
[ "$check_status" -eq 0 ] || { echo "== a source failed alone or under GCC -O2"; exit 1; }
phase "all suites passed"
