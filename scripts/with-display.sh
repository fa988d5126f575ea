#!/usr/bin/env bash
# Runs a command on a virtual display of its own (Xvfb, 1280x1024, 24 bits) and returns its
# exit status. Xvfb picks a free display number itself (-displayfd), so any number of these
# may run at once, from one test run or from several.
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 command [args...]" >&2
  exit 2
fi
tmp=$(mktemp -d)
# Without GLX: nothing drawn here uses it (the client turns GDK's GL off and its web views
# composite without GL, the same pixels either way), and loading it maps the software GL driver
# and its compiler library into every server started: half of a start's processor time.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -extension GLX \
  3>"$tmp/display" 2>"$tmp/log" &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
# Xvfb writes the number once it accepts connections.
for _ in $(seq 1 300); do
  grep -q '^[0-9][0-9]*$' "$tmp/display" 2>/dev/null && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$tmp/log" >&2
    exit 1
  fi
  sleep 0.05
done
if ! grep -q '^[0-9][0-9]*$' "$tmp/display"; then
  echo "Xvfb gave no display number" >&2
  exit 1
fi
DISPLAY=":$(cat "$tmp/display")" "$@"
