#!/usr/bin/env bash
# The running client's end under stop signals and a hostile disk, each run on a virtual display
# of its own with a fresh home, against a stand-in on free ports. A demo subscriber logs in and
# the settings page turns the month-end reminder off ("pushBillNotification" "0" in
# "UserDefaults.plist", handed to the file writer); then, by mode:
#   double  every fsync slowed to 1 s (strace fault injection): SIGTERM 50 ms after the switch
#           and a second one 2-20 ms later (Ctrl-C pressed twice). Prints the status, the time
#           from the first signal to the end and whether the switch is in the file.
#   stuck   the main thread busy for 15 s once the settings page shows (a preloaded poll()
#           spins on it; a tracer would hold the signal's handler back as well), SIGTERM
#           0.2 s later: the time to the end.
#   stalled every fsync slowed to 1 s, the main thread busy for 15 s once the switch is made,
#           SIGTERM 0.2 s into it; stalled-double: a second SIGTERM 2-20 ms after the first.
#           Prints the status, the time to the end, whether the switch is in the file and
#           stderr's last line.
#   full    the home on a 16 MiB tmpfs (root), filled once the settings page shows and kept
#           full (what the client removes stays held by a second link): the switch cannot be
#           written and the script quits. Prints the status, stderr's last line and whether the
#           switch is in the file.
#   readonly  the same with the home's tmpfs remounted read-only instead.
#   bench_stop_signals.sh BUILD_DIR [double|stuck|stalled|stalled-double|full|readonly] [RUNS]
set -uo pipefail
build=$(cd "${1:?build folder}" && pwd)
mode=${2:-double}
runs=${3:-10}
root=$(cd "$(dirname "$0")/../../.." && pwd)
tmp=$(mktemp -d)
standin_pid=""
cleanup() {
    [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null
    mountpoint -q "$tmp/home" && umount "$tmp/home"
    rm -rf "$tmp"
}
trap cleanup EXIT

. "$root/bench/standin.sh"
start_standin "$build/standin/standin" "$tmp/standin"

# The settings page, shown (shot "ready.png"); then the switch, then the mode's end.
script() {
    printf 'include %s\n' "$root/tests/app/login.inc"
    printf 'tap-text 更多\nexpect-text 检测新版本\ntap-text 设置\nexpect-text 月末套餐余量提醒通知\nexpect-idle\n'
    printf 'shot ready.png\n'
    [ "$mode" = full ] || [ "$mode" = readonly ] && printf 'wait 2\n'  # it refuses from now
    [ "$mode" = stuck ] && printf 'wait 600\n'      # the signal ends it
    printf 'tap 686 468\nexpect-text 取消\ntap-text 确定\nexpect-text 清除缓存\nshot switched.png\n'
    case "$mode" in double | stalled*) printf 'wait 600\n' ;; esac
    printf 'quit\n'
}

switched() {  # whether the switch reached the settings file
    python3 - "$1" <<'EOF'
import plistlib, sys
try:
    d = plistlib.load(open(sys.argv[1], 'rb'))
except Exception:
    d = {}
print('kept' if d.get('pushBillNotification') == '0' else 'LOST')
EOF
}

now() { date +%s.%N; }
waitfor() { until [ -e "$1" ]; do kill -0 "$2" 2>/dev/null || return 1; sleep 0.001; done; }

# The stuck mode's stall: the main thread's next poll() after "$STALL_FILE" appears spins for
# 15 s, taking signals as a busy thread does.
if [ "$mode" = stuck ] || [[ "$mode" = stalled* ]]; then
    cat >"$tmp/stall.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
int poll(struct pollfd* fds, nfds_t count, int timeout) {
    static int (*real)(struct pollfd*, nfds_t, int);
    if (!real) real = (int (*)(struct pollfd*, nfds_t, int))dlsym(RTLD_NEXT, "poll");
    const char* stall = getenv("STALL_FILE");
    if (stall && syscall(SYS_gettid) == getpid() && unlink(stall) == 0) {
        struct timespec from, now;
        clock_gettime(CLOCK_MONOTONIC, &from);
        do clock_gettime(CLOCK_MONOTONIC, &now); while (now.tv_sec - from.tv_sec < 15);
    }
    return real(fds, count, timeout);
}
EOF
    cc -shared -fPIC -O2 -o "$tmp/stall.so" "$tmp/stall.c" -ldl || exit 1
fi

kept=0
for run in $(seq 1 "$runs"); do
    dir="$tmp/run$run"
    home="$tmp/home"
    mkdir -p "$dir" "$home"
    [ "$mode" = full ] || [ "$mode" = readonly ] && mount -t tmpfs -o size=16m tmpfs "$home"
    client_config "$tmp/standin" >"$home/config.plist"
    chmod 600 "$home/config.plist"
    script >"$dir/stop.script"
    wrap=()
    [ "$mode" = stuck ] && wrap=(env LD_PRELOAD="$tmp/stall.so" STALL_FILE="$dir/stall")
    slow=(strace -f --seccomp-bpf -qq -o /dev/null -e trace=fsync,fdatasync
          -e inject=fsync,fdatasync:delay_exit=1000000)
    [ "$mode" = double ] && wrap=("${slow[@]}")
    [[ "$mode" = stalled* ]] && wrap=("${slow[@]}" env LD_PRELOAD="$tmp/stall.so"
                                      STALL_FILE="$dir/stall")
    "$root/scripts/with-display.sh" "${wrap[@]}" bash -c 'echo $$ >"$0"; exec "$@"' "$dir/pid" \
        "$build/app/selfservice" --home "$home" --script "$dir/stop.script" \
        >"$dir/out" 2>"$dir/err" &
    shell=$!
    until [ -s "$dir/pid" ]; do sleep 0.01; done
    pid=$(cat "$dir/pid")
    case "$mode" in
    double)
        waitfor "$dir/switched.png" "$pid" || { echo "run $run: ended before the switch"; wait $shell; continue; }
        sleep 0.05
        first=$(now)
        kill -TERM "$pid"
        sleep "0.0$(printf '%02d' $((2 + RANDOM % 19)))"
        kill -TERM "$pid" 2>/dev/null
        ;;
    stuck | stalled*)
        # The stall begins once the settings page shows (stuck) or the switch is made (stalled).
        shown=ready.png
        [ "$mode" = stuck ] || shown=switched.png
        waitfor "$dir/$shown" "$pid" || { echo "run $run: ended early"; wait $shell; continue; }
        touch "$dir/stall"
        while [ -e "$dir/stall" ]; do sleep 0.005; done
        sleep 0.2
        first=$(now)
        kill -TERM "$pid"
        if [ "$mode" = stalled-double ]; then
            sleep "0.0$(printf '%02d' $((2 + RANDOM % 19)))"
            kill -TERM "$pid" 2>/dev/null
        fi
        ;;
    full)
        waitfor "$dir/ready.png" "$pid" || { echo "run $run: ended early"; wait $shell; continue; }
        # Every file of the home is held by a second link, so that a file the client removes
        # or replaces (the session's files at the quit) gives no room back.
        mkdir -p "$home/.held"
        hold() {
            find "$home" -path "$home/.held" -prune -o -type f -printf '%i %p\n' |
                while read -r inode path; do ln -f "$path" "$home/.held/$inode" 2>/dev/null; done
        }
        hold
        dd if=/dev/zero of="$home/filler" bs=64k 2>/dev/null
        ( n=0; while kill -0 "$pid" 2>/dev/null; do
              hold; dd if=/dev/zero of="$home/filler.$((n++))" bs=4k 2>/dev/null; sleep 0.01
          done ) &
        first=$(now)
        ;;
    readonly)
        waitfor "$dir/ready.png" "$pid" || { echo "run $run: ended early"; wait $shell; continue; }
        mount -o remount,ro "$home"
        first=$(now)
        ;;
    esac
    while kill -0 "$pid" 2>/dev/null; do sleep 0.005; done
    ended=$(now)
    wait $shell
    status=$?
    took=$(awk "BEGIN {printf \"%.2f\", $ended - $first}")
    case "$mode" in
    double | stalled*)
        result=$(switched "$home/UserDefaults.plist")
        [ "$result" = kept ] && kept=$((kept + 1))
        echo "run $run: status $status, ended ${took} s after the first signal, switch $result;" \
             "stderr's last line: $(grep -v '^strace: ' "$dir/err" | tail -n 1)"
        ;;
    stuck) echo "run $run: status $status, ended ${took} s after the signal" ;;
    full | readonly) echo "run $run: status $status, switch $(switched "$home/UserDefaults.plist");" \
               "stderr's last line: $(tail -n 1 "$dir/err")" ;;
    esac
    mountpoint -q "$home" && umount "$home"
    rm -rf "$home"
done
case "$mode" in double | stalled*) echo "switch kept in $kept of $runs runs" ;; esac
exit 0
