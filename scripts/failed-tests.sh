#!/usr/bin/env bash
# Prints, for each test that did not pass in a build folder's last CTest run, its name and the
# lines of its output that tell why (assertions, sanitizer reports, script errors), so that the
# end of a long run's output holds them. Usage: failed-tests.sh BUILD_DIR
set -uo pipefail
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
echo "== Why the tests failed (from $log)"
awk '
  / Testing: / { name = $0; sub(/.* Testing: /, "", name); n = 0; next }
  /Failure$|^Expected|Which is:|^  Actual:|Value of:|ERROR: |SUMMARY: |: error|script|not loaded|no visible view|Timeout|Exception|^\[  FAILED  \] [^ ]+ \(/ {
    if (n < 30) why[n++] = $0
    next
  }
  /^Test (Failed|Not Run)/ {
    print "-- " name
    for (i = 0; i < n; i++) print "   " why[i]
    n = 0
  }
  /^Test Passed\./ { n = 0 }
' "$log" | head -n 200
