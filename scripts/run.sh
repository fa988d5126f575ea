#!/usr/bin/env bash
# Sets everything up, builds, starts the stand-in servers on loopback and runs the client
# against them. Without a display the client runs under Xvfb. Extra arguments go to the client.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" client
bin="$root/build/release"
home=${SELFSERVICE_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/selfservice}
mkdir -p "$home"
standin_pid=""
if [ -x "$bin/standin/standin" ]; then
  "$bin/standin/standin" --data "$home/standin" --config "$home/config.plist" &
  standin_pid=$!
  trap '[ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -f "$home/standin/ready" ] && break; sleep 0.1; done
fi
if [ ! -x "$bin/app/selfservice" ]; then
  echo "The client is not built yet; the stand-in servers run (Ctrl-C ends them)."
  [ -n "$standin_pid" ] && wait "$standin_pid"
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the client runs on a virtual display (Xvfb), where nobody can see it."
  echo "To see it, run this command in a desktop session or over ssh -X. To drive it, pass"
  echo "--script FILE (see README: shots and dumps are written beside the script)."
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/app/selfservice" --home "$home" "$@"
  exit $?
fi
"$bin/app/selfservice" --home "$home" "$@"
