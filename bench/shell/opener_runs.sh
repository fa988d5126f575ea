#!/usr/bin/env bash
# A program opened for the user, in the running client: "更多" then "给我评分" opens the store
# page through the system opener (xdg-open, here a stand-in first on PATH that says its pid and
# stays as `sleep`). For each run it prints the longest main-loop turn of the tap's command
# (SELFSERVICE_TURN_REPORT), the client's resident memory then, and what the opened program
# holds: its descriptors beyond 0-2 (with what they are), GDK_GL, and its ignored, blocked and
# caught signals (from /proc), beside the same of the client. The client stays 3 s after the
# tap, so that both are read while they run.
# Usage: bench/shell/opener_runs.sh BUILD_DIR [RUNS]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
runs=${2:-5}
tmp=$(mktemp -d)
standin_pid=""
cleanup() {
  [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
. "$root/bench/standin.sh"
start_standin "$build/standin/standin" "$tmp/standin"

mkdir -p "$tmp/bin"
cat >"$tmp/bin/xdg-open" <<EOF
#!/bin/sh
echo \$\$ >"$tmp/opened.new" && mv "$tmp/opened.new" "$tmp/opened"
exec sleep 30
EOF
chmod +x "$tmp/bin/xdg-open"
cp "$root/tests/app/opening.inc" "$tmp/"
cat >"$tmp/rate.script" <<'EOF'
include opening.inc
tap-text 更多
expect-text 给我评分
expect-idle
tap-text 给我评分
expect-idle
wait 3
quit
EOF

# What process $1 holds: its descriptors past 2, GDK_GL, its signals.
holds() {
  local pid=$1 fds
  fds=$(for f in /proc/"$pid"/fd/*; do
          n=${f##*/}
          [ "$n" -gt 2 ] && printf ' %s:%s' "$n" "$(readlink "$f")"
        done)
  printf 'descriptors past 2:%s\n' "${fds:- none}"
  printf 'GDK_GL=%s\n' "$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^GDK_GL=//p' | head -1)"
  grep -E '^Sig(Ign|Blk|Cgt)' "/proc/$pid/status" | tr '\n' ' '
  echo
}

for run in $(seq 1 "$runs"); do
  dir="$tmp/run$run"
  rm -f "$tmp/opened"
  mkdir -p "$dir/home"
  client_config "$tmp/standin" >"$dir/home/config.plist"
  cp "$tmp/rate.script" "$tmp/opening.inc" "$dir/"
  PATH="$tmp/bin:$PATH" SELFSERVICE_TURN_REPORT="$dir/turns.tsv" "$root/scripts/with-display.sh" \
    bash -c 'echo $$ >"$0"; exec "$@"' "$dir/pid" "$build/app/selfservice" --home "$dir/home" \
    --script "$dir/rate.script" >"$dir/out" 2>"$dir/err" &
  shell=$!
  until [ -s "$dir/pid" ]; do sleep 0.01; done
  client=$(cat "$dir/pid")
  until [ -s "$tmp/opened" ] || ! kill -0 "$client" 2>/dev/null; do sleep 0.01; done
  if [ -s "$tmp/opened" ]; then
    opened=$(cat "$tmp/opened")
    # The exec is over once the kernel has laid out the program's environment.
    until [ -n "$(head -c 1 "/proc/$opened/environ" 2>/dev/null)" ] ||
          ! kill -0 "$opened" 2>/dev/null; do
      sleep 0.01
    done
    opener=$(holds "$opened")
    client_holds=$(holds "$client")
    resident=$(awk '/^VmRSS/ {print int($2 / 1024) " MiB"}' "/proc/$client/status")
    kill "$opened" 2>/dev/null
  fi
  wait "$shell"
  status=$?
  # The tap is the script's line 5, its wait for rest line 6.
  turn=$(awk -F'\t' '($6 == "line 5" || $6 == "line 6") && $3 + 0 > most {most = $3 + 0}
                     END {printf "%.1f", most}' \
    "$dir/turns.tsv" 2>/dev/null)
  echo "run $run: exit $status, the tap's longest turn $turn ms, client resident ${resident:-?}"
  echo "  opened program: ${opener:-never opened}" | sed '2,$s/^/  /'
  [ "$run" -eq 1 ] && echo "  the client:     $client_holds" | sed '2,$s/^/  /'
done
