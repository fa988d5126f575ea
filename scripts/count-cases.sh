#!/usr/bin/env bash
# Compares the GoogleTest cases a CTest run executed with the cases its programs hold, so that a
# registration that runs fewer cases than the programs hold (a filter that selects nothing, a
# suite left out) or a case that only skips fails the run. Usage: count-cases.sh BUILD_DIR LABEL
#   held:    every enabled case of every test program built in BUILD_DIR (`*_suites` and the
#            end-to-end program), from the JSON listing the registration read
#            (BUILD_DIR/test-listings/<program>.json), less those GoogleTest disables;
#   run:     every case that a report in BUILD_DIR/test-reports/<program>/ says ran to its end;
#   skipped: every case that ran in no report and was skipped in one. A case skipped in one
#            test and run in another (a window case skips without a display and runs under
#            one) counts as run.
# Prints the counts; exits 1 when a case held did not run, or was skipped for any reason other
# than the expected ones below.
set -euo pipefail
export LC_ALL=C
dir=$1
label=$2
listings="$dir/test-listings"
reports="$dir/test-reports"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The skips a run expects, by the reason a case gives: the cases that need a user other than
# root when the run is root's, and those that need root (pids cgroups, another user's process
# limit) when it is not.
expected_skips=()
[ "$(id -u)" -ne 0 ] || expected_skips+=("needs a user other than root")
[ "$(id -u)" -eq 0 ] || expected_skips+=("needs root")

# Every program must have been listed by the registration; its listing names its cases.
missing_listing=0
while IFS= read -r program; do
  name=$(basename "$program")
  if [ ! -f "$listings/$name.json" ]; then
    echo "== $label: $name has no case listing ($listings/$name.json): its cases were never registered"
    missing_listing=1
    continue
  fi
  # GoogleTest disables a case whose suite's or own name starts with DISABLED_ or holds
  # "/DISABLED_" (a parameterised or typed suite's prefix).
  jq -r --arg program "$name" '
    .testsuites[] | .name as $suite | .testsuite[]
    | select(($suite | test("^DISABLED_|/DISABLED_") | not) and (.name | test("^DISABLED_|/DISABLED_") | not))
    | "\($program):\($suite).\(.name)"' "$listings/$name.json"
done < <(find "$dir" -type f -perm -u+x \( -name '*_suites' -o -name 'app_e2e_tests' \) |
         grep -v '/CMakeFiles/' | sort) | sort -u >"$work/held"

# Each <testcase .../> of a report: program, suite (classname), name, state and, for a skipped
# one, the reason its <skipped message="..."> gives.
if [ -d "$reports" ]; then
  find "$reports" -name '*.xml' -print0 | xargs -0 -r awk '
    function flush() {
      if (key != "") print key "\t" state "\t" reason
      key = ""
    }
    FNR == 1 { flush(); n = split(FILENAME, parts, "/"); program = parts[n - 1] }
    /<testcase / {
      flush()
      if ($0 !~ / status="run"/) next
      name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
      suite = $0; sub(/.* classname="/, "", suite); sub(/".*/, "", suite)
      key = program ":" suite "." name
      state = ($0 ~ / result="skipped"/) ? "skipped" : "run"
      reason = ""
      next
    }
    /<skipped message="/ && key != "" {
      reason = $0; sub(/.*<skipped message="/, "", reason); sub(/">.*/, "", reason)
      gsub(/&#x0A;/, " ", reason)
    }
    END { flush() }' >"$work/reported"
else
  : >"$work/reported"
fi

awk -F'\t' '$2 == "run" { print $1 }' "$work/reported" | sort -u >"$work/ran"
# Skipped: in some report, and run in none.
awk -F'\t' '$2 == "skipped" { print $1 "\t" $3 }' "$work/reported" | sort -t$'\t' -k1,1 -u |
  join -t$'\t' -v1 - "$work/ran" >"$work/skipped"

held_count=$(wc -l <"$work/held")
ran_count=$(comm -12 "$work/held" "$work/ran" | wc -l)
skipped_count=$(cut -f1 "$work/skipped" | comm -12 "$work/held" - | wc -l)
echo "== $label: $held_count cases held by the programs, $ran_count run, $skipped_count skipped"
status=$missing_listing

missing=$(cut -f1 "$work/skipped" | cat - "$work/ran" | sort -u | comm -23 "$work/held" -)
if [ -n "$missing" ]; then
  echo "== $label: $(wc -l <<<"$missing") cases held but not run, among them:"
  head -n 20 <<<"$missing" | sed 's/^/   /'
  status=1
fi

while IFS=$'\t' read -r case reason; do
  expected=0
  for e in "${expected_skips[@]}"; do
    [[ "$reason" == *"$e"* ]] && expected=1
  done
  if [ "$expected" -eq 1 ]; then
    echo "   skipped as expected: $case ($reason)"
  else
    echo "== $label: $case skipped: $reason"
    status=1
  fi
done <"$work/skipped"
exit "$status"
