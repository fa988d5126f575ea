#!/usr/bin/env bash
# Sets everything up, builds, starts the stand-in servers on loopback and runs the client
# against them. Without a display the client runs under Xvfb. Extra arguments go to the client.
set -euo pipefail
usage() {
  cat <<'USAGE'
usage: scripts/run.sh [--script FILE] [--headless-shots DIR] [-h|--help]

Installs the Debian packages that are missing, builds the client and the stand-in servers,
starts the stand-in on loopback and opens the client against it (under Xvfb when there is
no display). Every argument goes to the client:
  --script FILE          play a driver script; shots and dumps are written beside it
  --headless-shots DIR   run without a window, writing the script's shots into DIR
  -h, --help             print this and do nothing else

The home is $SELFSERVICE_HOME, else $XDG_DATA_HOME/selfservice, else
~/.local/share/selfservice; it holds the stand-in's data (<home>/standin) and, unless one
is there already, the demo's address book (<home>/AddressBook.plist).
USAGE
}
for arg in "$@"; do
  case "$arg" in
    -h | --help)
      usage
      exit 0
      ;;
  esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" client
bin="$root/build/release"
home=${SELFSERVICE_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/selfservice}
mkdir -p "$home"
# A fresh home has no contacts: the demo's address book (the other demo subscribers) lets
# the roads that pick a contact be finished. A book already there is the user's and is kept.
if [ ! -e "$home/AddressBook.plist" ]; then
  cp "$root/standin/data/AddressBook.plist" "$home/AddressBook.plist"
fi
standin_pid=""
if [ -x "$bin/standin/standin" ]; then
  # A ready file left by a stand-in that did not stop cleanly says nothing about this one.
  rm -f "$home/standin/ready"
  "$bin/standin/standin" --data "$home/standin" --config "$home/config.plist" &
  standin_pid=$!
  watch_pid=""
  trap '{ [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null; } || true
        { [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null; } || true' EXIT
  # The stand-in writes its ready file once both ports listen; a first start makes its test
  # certificates first, which takes a while on a slow machine, so the wait has no time limit:
  # it ends when the file appears or the stand-in ends.
  announced=""
  started=$SECONDS
  until [ -f "$home/standin/ready" ]; do
    if ! kill -0 "$standin_pid" 2>/dev/null; then
      status=0
      wait "$standin_pid" || status=$?
      standin_pid=""
      echo "The stand-in servers ended (status $status) before they were ready; the client" \
        "was not started. Their messages are above (a port in use: another stand-in or" \
        "client may still run)." >&2
      exit 1
    fi
    if [ -z "$announced" ] && [ $((SECONDS - started)) -ge 5 ]; then
      echo "Waiting for the stand-in servers to start (a first start makes their certificates)..."
      announced=1
    fi
    sleep 0.1
  done
  # Should the stand-in end while the client runs, say so at once: the client's requests
  # fail from then on.
  (
    while kill -0 "$standin_pid" 2>/dev/null; do sleep 1; done
    echo "The stand-in servers have ended: the client's requests fail from now on." >&2
  ) &
  watch_pid=$!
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
