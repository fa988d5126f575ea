#!/usr/bin/env bash
# The web pages' roads under the kernel's task limits: the release client in a window on a
# virtual display of its own (display server included in the limit), against a stand-in of its
# own (outside the limit) whose gifts each list 900 pictures, plays one road:
# - mall: login, the points mall, a gift (its description the first web page), its pictures'
#   viewer paged once;
# - faq: login, "更多", "常见问题" (the FAQ's web page).
# Limits: "cgroup:N" runs it as root in a pids cgroup of N tasks made for the run (v1 pids
# hierarchy); "nproc:N" runs it as a user other than root (a user number no one uses) under a
# process limit of N. Prints one line a run: road, limit, exit status, and the outcome read from
# the screen's dump (the page, or the system-or-network alert) and the client's messages (a
# signal, std::terminate, WebKit's own abort).
# Usage (root): bench/shell/engine_room_runs.sh BUILD_DIR ROAD LIMIT [RUNS]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
road=$2
limit=$3
runs=${4:-1}
. "$root/bench/standin.sh"
client="$build/app/selfservice"
standin="$build/standin/standin"
# The system-or-network alert, in the interface's words and in the mall's.
alert="尊敬的用户，由于系统或(者)?网络原因"

script_for() {
  local dir=$1
  cp "$root/tests/app/login.inc" "$root/tests/app/opening.inc" "$dir/"
  case "$road" in
    mall)
      cat >"$dir/road.script" <<'EOF'
include login.inc
tap-text 积分
expect-text 帮助中心
expect-text 充电宝 1号
tap-tag 10001
expect-text 库存:送至
expect-idle
wait 4
dump gift.txt
shot gift.png
tap-tag 10000
expect-text /900
drag 800 400 300 400 0.15
expect-idle
dump viewer.txt
shot viewer.png
quit
EOF
      ;;
    faq)
      cat >"$dir/road.script" <<'EOF'
include login.inc
tap-text 更多
expect-idle
tap-text 常见问题
expect-idle
wait 4
dump faq.txt
shot faq.png
quit
EOF
      ;;
    *) echo "unknown road $road" >&2; exit 2 ;;
  esac
}

for run in $(seq 1 "$runs"); do
  work=$(mktemp -d /tmp/engine-room-XXXXXX)
  chmod 755 "$work"
  mkdir -p "$work/home" "$work/standin"
  script_for "$work"
  start_standin "$standin" "$work/standin" --gift-pictures huge:900
  client_config "$work/standin" >"$work/home/config.plist"
  chmod -R a+rwX "$work"
  # An AddressSanitizer client's leak report at its exit (the font library's) is no outcome.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
  cmd=("$root/scripts/with-display.sh" "$client" --home "$work/home" --script "$work/road.script")
  status=0
  case "$limit" in
    cgroup:*)
      group=/sys/fs/cgroup/pids/selfservice-room-$$-$run
      mkdir "$group"
      echo "${limit#cgroup:}" >"$group/pids.max"
      # The group's most tasks, and the most threads of one web process, sampled while it runs.
      (
        most=0 web=0
        while [ -d "$group" ]; do
          n=$(cat "$group/pids.current" 2>/dev/null || echo 0)
          [ "$n" -gt "$most" ] && most=$n
          for p in $(cat "$group/cgroup.procs" 2>/dev/null); do
            [ "$(cat /proc/$p/comm 2>/dev/null)" = WebKitWebProces ] || continue
            t=$(awk '/^Threads:/ {print $2}' /proc/$p/status 2>/dev/null)
            [ -n "$t" ] && [ "$t" -gt "$web" ] && web=$t
          done
          echo "$most $web" >"$work/sampled"
          sleep 0.1
        done
      ) &
      sampler=$!
      timeout -k 5 240 sh -c 'echo $$ >"$1/cgroup.procs" && shift && exec "$@"' sh "$group" \
        "${cmd[@]}" >"$work/client.log" 2>&1 || status=$?
      refused=$(awk '{print $2}' "$group/pids.events" 2>/dev/null)
      read -r most web <"$work/sampled" || true
      peak="most tasks $most, a web process's threads at most $web, tasks refused ${refused:-?}"
      # The web processes may still be ending: the group goes once they have, and with it the
      # sampler.
      for _ in $(seq 1 100); do
        rmdir "$group" 2>/dev/null && break
        kill -9 $(cat "$group/cgroup.procs" 2>/dev/null) 2>/dev/null
        sleep 0.1
      done
      kill "$sampler" 2>/dev/null
      wait "$sampler" 2>/dev/null
      ;;
    nproc:*)
      user=$((61000 + $$ % 1000))
      n=${limit#nproc:}
      timeout -k 5 240 setpriv --reuid="$user" --regid="$user" --clear-groups \
        env HOME="$work/home" prlimit --nproc="$n:$n" "${cmd[@]}" >"$work/client.log" 2>&1 ||
        status=$?
      peak=""
      ;;
    *) echo "unknown limit $limit" >&2; exit 2 ;;
  esac
  kill "$standin_pid" 2>/dev/null
  wait "$standin_pid" 2>/dev/null
  outcome="went through"
  if grep -Eqs "$alert" "$work"/*.txt; then outcome="failure alert"; fi
  if [ -z "$(ls "$work"/*.txt 2>/dev/null)" ]; then
    # The script ended before its dump: the screen it printed then.
    outcome="no dump"
    grep -Eqs "$alert" "$work/client.log" && outcome="failure alert (the script ended at it)"
  fi
  notes=""
  grep -qs "terminate called" "$work/client.log" && notes+=" std::terminate"
  grep -qs "readPIDFromPeer\|Unexpected short read" "$work/client.log" && notes+=" readPIDFromPeer"
  grep -qs "web view engine not loaded\|web view not made" "$work/client.log" &&
    notes+=" (room refused)"
  [ "$status" -gt 128 ] && [ "$status" -ne 124 ] && notes+=" signal $((status - 128))"
  echo "$road $limit run $run: exit $status, $outcome$notes${peak:+, $peak} ($work)"
done
