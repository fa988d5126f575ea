#!/usr/bin/env bash
# The stress run of the suites: runs a flavour's CTest tests with four tests per core at once
# beside a busy loop on every core, each round in two passes: one with every program's cases in
# their declared order (as CI runs the TSan flavour), one with them shuffled with a new seed
# (printed; as CI runs the ASan flavour). It lists each case that failed with its pass's order.
# A case that waits for the event it asserts passes here; one that races the machine's speed (a
# fixed delay, a count that reaches zero before the work it stands for, a time-out it does not
# test) or relies on what a case before it left (or did not leave) fails.
#   Usage: stress-tests.sh FLAVOUR [ROUNDS]     (FLAVOUR: asan, tsan or release; ROUNDS: 1)
# The cores are those the script may run on: `taskset -c 0,1 scripts/stress-tests.sh tsan 3`
# stresses two cores. Builds the flavour first (as scripts/build.sh does). Each pass's output is
# kept in build/<flavour>/stress/round-N-declared.log or round-N-shuffled.log; the script exits 1
# when any round failed (a round fails when either of its passes did). Each pass counts the
# cases it ran against those the programs hold (count-cases.sh).
# A failure in declared order replays with plain ctest (GTEST_SHUFFLE unset), one shuffled with
# the printed seed: GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=N ctest ...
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
# One pass: every test at once as above, its cases in declared order (ORDER "declared") or
# shuffled with SEED (ORDER "shuffled"); prints its last lines and, when it failed, what failed.
# Returns 1 when a test failed or a case it held did not run.
run_pass() {
  local round=$1 order=$2 seed=${3:-} status=0 log how env_order
  log="$dir/stress/round-$round-$order.log"
  if [ "$order" = shuffled ]; then
    how="cases shuffled with seed $seed"
    env_order=(GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$seed")
  else
    how="cases in their declared order"
    env_order=(-u GTEST_SHUFFLE -u GTEST_RANDOM_SEED)
  fi
  for _ in $(seq 1 "$cores"); do
    (while :; do :; done) &
    busy+=($!)
  done
  echo "== stress $flavour round $round of $rounds: $jobs tests at once on $cores cores beside" \
       "$cores busy loops, $how (load $(cut -d' ' -f1-3 /proc/loadavg))"
  rm -rf "$dir/test-reports"
  env "${env_order[@]}" \
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure "${labels[@]}" >"$log" 2>&1 ||
    status=$?
  stop_busy
  tail -n 3 "$log" | sed '/^$/d'
  # Every case the programs hold ran in this pass, none skipped but for the expected reasons:
  # a pass that ran fewer cases than it says fails like one with a failed case.
  "$root/scripts/count-cases.sh" "$dir" "round $round, $order" || status=1
  [ "$status" -ne 0 ] || return 0
  # The cases whose reports hold a failure, and the tests that ended without a report of a
  # failed case (a crash, a sanitizer's report, a time-out), each with the order it ran in.
  local tag="declared order"
  [ "$order" != shuffled ] || tag="seed $seed"
  echo "== round $round ($how) failed:"
  find "$dir/test-reports" -name '*.xml' -print0 2>/dev/null | xargs -0 -r awk -v tag="$tag" '
    /<testcase / {
      name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
      suite = $0; sub(/.* classname="/, "", suite); sub(/".*/, "", suite)
    }
    /<failure / { if (!seen[suite "." name]++) print "   case " suite "." name " (" tag ")" }'
  sed -n 's/^[0-9]*:\(.*\)$/   test \1/p' "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null |
    sed "s/\$/ ($tag)/"
  "$root/scripts/failed-tests.sh" "$dir" | sed 's/^/   /'
  return 1
}
failed_rounds=0
for round in $(seq 1 "$rounds"); do
  round_status=0
  run_pass "$round" declared || round_status=1
  run_pass "$round" shuffled $((RANDOM % 99999 + 1)) || round_status=1
  failed_rounds=$((failed_rounds + round_status))
done
echo "== stress $flavour: $rounds rounds, $failed_rounds failed"
[ "$failed_rounds" -eq 0 ]
