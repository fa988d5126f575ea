# Sourced by scripts/test.sh and scripts/stress-tests.sh: the sanitizers' settings every test
# run uses (a setting already in the environment is kept).
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# ThreadSanitizer sleeps a second before every program's exit by default (to catch threads
# still running then); each test is a program of its own, and the suites join their threads,
# so a short sleep keeps that check without a second's wait per test.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:atexit_sleep_ms=50:suppressions=$root/scripts/tsan.supp}
