#!/usr/bin/env bash
# The service guide's road in the running client, its main loop and its scheduling watched: the
# client (with its display server and the web engine's processes) on one core, or on two cores
# kept busy by a spinning loop each, against a stand-in of its own on the other cores, opens
# "更多", then "服务渠道指南" (whose demo page follows its own link 600 ms after it shows) and
# stays 2 s on it. For each run it prints the longest main-loop turn (SELFSERVICE_TURN_REPORT),
# the longest stretches in which the main thread was runnable but starved (sampled every 50 ms
# from /proc: its state and the time it ran; "starved": it did not run at all, "crowded": it ran
# less than a tenth of the time, its fair share among a dozen runnable threads or less), and
# every thread of the client or of its engine processes seen in a real-time class (SCHED_FIFO or
# SCHED_RR); then the median, 95th percentile and maximum of the longest turns and of the longest
# starved stretches.
# Usage (root, for the engine's own promotions): bench/shell/guide_turns_runs.sh BUILD_DIR
#   one-core|two-busy [RUNS]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
mode=${2:-one-core}
runs=${3:-10}
case "$mode" in
  one-core) cores=0 ;;
  two-busy) cores=0,1 ;;
  *) echo "mode: one-core or two-busy" >&2; exit 2 ;;
esac
tmp=$(mktemp -d)
standin_pid=""
busy=()
cleanup() {
  [ "${#busy[@]}" -eq 0 ] || kill "${busy[@]}" 2>/dev/null
  [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
all=$(nproc)
others=$(seq -s, 2 $((all - 1)))
. "$root/bench/standin.sh"
start_standin "$build/standin/standin" "$tmp/standin"
taskset -apc "${others:-0}" "$standin_pid" >/dev/null  # off the client's cores
if [ "$mode" = two-busy ]; then
  for core in 0 1; do
    taskset -c "$core" sh -c 'while :; do :; done' &
    busy+=($!)
  done
fi

cp "$root/tests/app/opening.inc" "$tmp/"
cat >"$tmp/guide.script" <<'EOF'
include opening.inc
tap-text 更多
expect-text 服务渠道指南
expect-idle
tap-text 服务渠道指南
expect-text 营业时间
expect-pages
wait 2
quit
EOF

# Samples the main thread (its pid) every 50 ms until it ends; prints the longest stretches it
# was runnable and starved, and crowded, and the real-time threads of it and its descendants.
cat >"$tmp/watch.py" <<'EOF'
import os, sys, time
pid = int(sys.argv[1])
def stat(path):
    with open(path) as f:
        text = f.read()
    name = text[text.index('(') + 1:text.rindex(')')]
    return name, text[text.rindex(')') + 2:].split()
def family():
    kids = {}
    for p in os.listdir('/proc'):
        if p.isdigit():
            try:
                kids.setdefault(int(stat(f'/proc/{p}/stat')[1][1]), []).append(int(p))
            except (OSError, ValueError, IndexError):
                pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo += kids.get(p, [])
    return out
longest = stretch = 0.0
starved = starving = 0.0
last = None
realtime = set()
next_family = 0.0
while True:
    now = time.monotonic()
    try:
        _, fields = stat(f'/proc/{pid}/task/{pid}/stat')
        with open(f'/proc/{pid}/task/{pid}/schedstat') as f:
            ran = int(f.read().split()[0])
    except (OSError, ValueError):
        break
    state = fields[0]
    runnable = last and state == 'R' and last[1] == 'R'
    if runnable and ran - last[2] < (now - last[0]) * 1e8:
        stretch += now - last[0]
        longest = max(longest, stretch)
    else:
        stretch = 0.0
    if runnable and ran == last[2]:
        starving += now - last[0]
        starved = max(starved, starving)
    else:
        starving = 0.0
    last = (now, state, ran)
    if now >= next_family:
        next_family = now + 0.25
        for p in family():
            try:
                for t in os.listdir(f'/proc/{p}/task'):
                    name, f = stat(f'/proc/{p}/task/{t}/stat')
                    if int(f[38]) in (1, 2):
                        realtime.add(f'{name}:{"FIFO" if f[38] == "1" else "RR"}')
            except (OSError, ValueError, IndexError):
                pass
    time.sleep(0.05)
print(f'{starved * 1000:.0f} {longest * 1000:.0f} {",".join(sorted(realtime)) or "none"}')
EOF

results=()
starvations=()
for run in $(seq 1 "$runs"); do
  dir="$tmp/run$run"
  mkdir -p "$dir/home"
  client_config "$tmp/standin" >"$dir/home/config.plist"
  cp "$tmp/guide.script" "$tmp/opening.inc" "$dir/"
  SELFSERVICE_TURN_REPORT="$dir/turns.tsv" taskset -c "$cores" "$root/scripts/with-display.sh" \
    bash -c 'echo $$ >"$0"; exec "$@"' "$dir/pid" "$build/app/selfservice" --home "$dir/home" \
    --script "$dir/guide.script" >"$dir/out" 2>"$dir/err" &
  shell=$!
  until [ -s "$dir/pid" ]; do sleep 0.01; done
  watched=$(python3 "$tmp/watch.py" "$(cat "$dir/pid")")
  wait "$shell"
  status=$?
  turn=$(awk -F'\t' '$3 + 0 > most {most = $3 + 0; what = $6} END {printf "%.0f %s", most, what}' \
    "$dir/turns.tsv" 2>/dev/null)
  read -r starved crowded realtime <<<"$watched"
  echo "run $run: exit $status, longest turn ${turn%% *} ms (${turn#* }), main thread runnable:" \
    "starved at most $starved ms, crowded at most $crowded ms; real-time threads: $realtime"
  results+=("${turn%% *}")
  starvations+=("$starved")
done
summary() {
  sort -n | awk -v what="$1" '{v[NR] = $1} END {
    if (NR == 0) exit
    p95 = int(NR * 0.95 + 0.999); if (p95 > NR) p95 = NR
    printf "%s over %d runs: median %s ms, p95 %s ms, maximum %s ms\n", what,
      NR, (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[p95], v[NR]}'
}
printf '%s\n' "${results[@]}" | summary "longest turns"
printf '%s\n' "${starvations[@]}" | summary "longest starved stretches"
