#!/usr/bin/env bash
# The stress run of the suites: runs a flavour's CTest tests with four tests per core at once
# beside a busy loop on every core, each round's cases shuffled with a new seed (printed), and
# lists each case that failed with its round's seed. A case that waits for the event it asserts
# passes here; one that races the machine's speed (a fixed delay, a count that reaches zero
# before the work it stands for, a time-out it does not test) fails.
#   Usage: stress-tests.sh FLAVOUR [ROUNDS]     (FLAVOUR: asan, tsan or release; ROUNDS: 1)
# The cores are those the script may run on: `taskset -c 0,1 scripts/stress-tests.sh tsan 3`
# stresses two cores. Builds the flavour first (as scripts/build.sh does). Each round's output
# is kept in build/<flavour>/stress/round-N.log; the script exits 1 when any round failed.
# Each round counts the cases it ran against those the programs hold (count-cases.sh).
# A failure replays with the printed seed: GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=N ctest ...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-}
rounds=${2:-1}
case "$flavour" in
  asan | tsan | release) ;;
  *) echo "usage: $0 asan|tsan|release [ROUNDS]" >&2; exit 2 ;;
esac
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "ROUNDS is a whole number from 1" >&2; exit 2; }
. "$root/scripts/test-env.sh"
dir="$root/build/$flavour"
cores=$(nproc)
jobs=$((cores * 4))
labels=()
[ "$flavour" != tsan ] || labels=(-L threaded)

BUILD_JOBS=$cores "$root/scripts/build.sh" "$flavour"

busy=()
stop_busy() {
  [ "${#busy[@]}" -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  busy=()
}
trap stop_busy EXIT
mkdir -p "$dir/stress"
failed_rounds=0
for round in $(seq 1 "$rounds"); do
  seed=$((RANDOM % 99999 + 1))
  for _ in $(seq 1 "$cores"); do
    (while :; do :; done) &
    busy+=($!)
  done
  log="$dir/stress/round-$round.log"
  echo "== stress $flavour round $round of $rounds: $jobs tests at once on $cores cores beside" \
       "$cores busy loops, cases shuffled with seed $seed (load $(cut -d' ' -f1-3 /proc/loadavg))"
  rm -rf "$dir/test-reports"
  status=0
  GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed \
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure "${labels[@]}" >"$log" 2>&1 ||
    status=$?
  stop_busy
  tail -n 3 "$log" | sed '/^$/d'
  # Every case the programs hold ran in this round, none skipped but for the expected reasons:
  # a round that ran fewer cases than it says fails like one with a failed case.
  "$root/scripts/count-cases.sh" "$dir" "round $round" || status=1
  if [ "$status" -ne 0 ]; then
    failed_rounds=$((failed_rounds + 1))
    # The cases whose reports hold a failure, and the tests that ended without a report of a
    # failed case (a crash, a sanitizer's report, a time-out).
    echo "== round $round (seed $seed) failed:"
    find "$dir/test-reports" -name '*.xml' -print0 2>/dev/null | xargs -0 -r awk -v seed="$seed" '
      /<testcase / {
        name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
        suite = $0; sub(/.* classname="/, "", suite); sub(/".*/, "", suite)
      }
      /<failure / { if (!seen[suite "." name]++) print "   case " suite "." name " (seed " seed ")" }'
    sed -n 's/^[0-9]*:\(.*\)$/   test \1/p' "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null |
      sed "s/\$/ (seed $seed)/"
    "$root/scripts/failed-tests.sh" "$dir" | sed 's/^/   /'
  fi
done
echo "== stress $flavour: $rounds rounds, $failed_rounds failed"
[ "$failed_rounds" -eq 0 ]
