#!/usr/bin/env bash
# Start of the client beside a bare GTK window (bench_bare_window), each on its own virtual
# display: shared libraries mapped, resident memory and instructions (callgrind, repeatable on a
# busy machine) from exec to the exit of a script that quits at its first command (the first
# frame is drawn before it). With --preload-webkit the client is run with WebKitGTK loaded at
# start, as it was linked before the web view engine became a module.
#   bench_start_libraries.sh BUILD_DIR [--preload-webkit]
set -uo pipefail
build=${1:?build folder}
root=$(cd "$(dirname "$0")/../../.." && pwd)
preload=
if [ "${2:-}" = --preload-webkit ]; then
    # A sanitizer build's runtime must come first.
    preload="$(ldd "$build/app/selfservice" | grep -o '/[^ ]*libasan[^ ]*' || true) libwebkit2gtk-4.1.so.0"
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'wait 1.5\nquit\n' >"$tmp/hold.script"
printf 'quit\n' >"$tmp/quit.script"
mapped() {  # libraries and resident memory of a running program, 1.2 s after its start
    "$@" >/dev/null 2>&1 & local pid=$!
    sleep 1.2
    echo "libraries $(grep -o '/[^ ]*\.so[^ ]*' /proc/$pid/maps | sort -u | wc -l)" \
         "rss_kib $(awk '/VmRSS/ {print $2}' /proc/$pid/status)"
    wait $pid
}
export -f mapped
echo "bare window: $("$root/scripts/with-display.sh" bash -c "mapped $build/bench/platform/render/bench_bare_window 2")"
echo "client:      $("$root/scripts/with-display.sh" env "LD_PRELOAD=$preload" bash -c "mapped $build/app/selfservice --home $tmp/home1 --script $tmp/hold.script")"
# Instructions (not in a sanitizer build: valgrind cannot run one).
ldd "$build/app/selfservice" | grep -q libasan && exit 0
"$root/scripts/with-display.sh" valgrind --tool=callgrind --callgrind-out-file="$tmp/bare.out" \
    "$build/bench/platform/render/bench_bare_window" >/dev/null 2>"$tmp/bare.log"
"$root/scripts/with-display.sh" env "LD_PRELOAD=$preload" valgrind --tool=callgrind \
    --callgrind-out-file="$tmp/client.out" "$build/app/selfservice" --home "$tmp/home2" \
    --script "$tmp/quit.script" >/dev/null 2>"$tmp/client.log"
# The count of the process valgrind started: a child that process forks at start reports a
# count of its own at its exit, the instructions before the fork included.
collected() {
    local pid
    pid=$(grep -m1 -o '^==[0-9]*== Command:' "$1" | grep -o '[0-9][0-9]*')
    grep "^==$pid== Collected : " "$1" | awk '{print $4}'
}
b=$(collected "$tmp/bare.log")
c=$(collected "$tmp/client.log")
echo "instructions to exit: bare window $b, client $c ($(awk "BEGIN {printf \"%.2f\", $c/$b}")x)"
