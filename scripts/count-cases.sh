#!/usr/bin/env bash
# Compares the GoogleTest cases a CTest run executed with the cases its programs hold, so that a
# registration that runs fewer cases than the programs hold (a filter that selects nothing, a
# suite left out) fails the run. Usage: count-cases.sh BUILD_DIR LABEL
#   held: every enabled case of every test program built in BUILD_DIR (`*_suites` and the
#         end-to-end program), as `--gtest_list_tests` lists it, less DISABLED_ ones;
#   run:  every case that a report in BUILD_DIR/test-reports/<program>/ says ran (a case
#         skipped in one run and run in another, such as a display suite, counts as run).
# Prints both counts and the cases held but not run; exits 1 when any case did not run.
set -euo pipefail
dir=$1
label=$2
reports="$dir/test-reports"
held=$(mktemp)
ran=$(mktemp)
trap 'rm -f "$held" "$ran"' EXIT

# "Suite." lines, each followed by its "  Case" lines; parameters and types follow a "#".
while IFS= read -r program; do
  name=$(basename "$program")
  "$program" --gtest_list_tests | awk -v program="$name" '
    { sub(/ *#.*/, "") }
    /^[^ ]+\.$/ { suite = substr($0, 1, length($0) - 1); next }
    /^  [^ ]+$/ {
      test = substr($0, 3)
      if (suite !~ /^DISABLED_/ && test !~ /^DISABLED_/) print program ":" suite "." test
    }'
done < <(find "$dir" -type f -perm -u+x \( -name '*_suites' -o -name 'app_e2e_tests' \) |
         grep -v '/CMakeFiles/' | sort) | sort -u >"$held"

# Each <testcase .../> of a report: its suite (classname), its name and whether it ran or was
# skipped; a case counts once, as run when any report ran it.
if [ -d "$reports" ]; then
  find "$reports" -name '*.xml' -print0 | xargs -0 -r awk '
    FNR == 1 { n = split(FILENAME, parts, "/"); program = parts[n - 1] }
    /<testcase / {
      name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
      suite = $0; sub(/.* classname="/, "", suite); sub(/".*/, "", suite)
      if ($0 !~ / status="run"/) next
      state = ($0 ~ / result="skipped"/) ? "skipped" : "run"
      print program ":" suite "." name "\t" state
    }' | sort -t$'\t' -k1,1 -k2,2 | awk -F'\t' '$1 != last { print; last = $1 }' >"$ran"
else
  : >"$ran"
fi

held_count=$(wc -l <"$held")
ran_count=$(cut -f1 "$ran" | sort -u | comm -12 - "$held" | wc -l)
skipped_count=$(awk -F'\t' '$2 == "skipped"' "$ran" | wc -l)
echo "== $label: $held_count cases held by the programs, $ran_count run ($skipped_count of them skipped)"
missing=$(cut -f1 "$ran" | sort -u | comm -23 "$held" -)
if [ -n "$missing" ]; then
  echo "== $label: $(wc -l <<<"$missing") cases held but not run, among them:"
  head -n 20 <<<"$missing" | sed 's/^/   /'
  exit 1
fi
