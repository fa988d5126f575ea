#!/usr/bin/env bash
# Checks what the batched sanitizer builds cannot see, for the sources a change can affect:
#   1. every source compiled there in a batch whose batch includes a file changed since the base
#      is compiled alone (clang, syntax only, its target's flags: target `sources_alone`), so a
#      source that compiles only beside its batch neighbours fails;
#   2. every changed source is compiled as the release flavour compiles it (GCC, -O2, warnings
#      as errors), so a warning only GCC's optimiser gives fails.
# Needs the asan flavour built (its recorded dependencies tell which batches a change touches).
# The base is $CHECK_BASE, else the commit named in .ci/sources-checked: the last commit whose
# every source passed both checks (`--all --record` checks a clean tree whole and writes its
# commit there, to be committed). A CI run, a fresh clone of main, thus checks everything
# changed since the last whole check, however many commits that spans. Without a base (no
# record, or one that is not an ancestor of HEAD) every batched source is checked alone and no
# source with GCC (the whole release flavour costs several times the rest of a CI run); with
# --all every batched source is checked alone and the release flavour is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${BUILD_JOBS:-$(nproc)}
asan="$root/build/asan"
release="$root/build/release"
record_file="$root/.ci/sources-checked"
all=0
record=0
for arg in "$@"; do
  case "$arg" in
    --all) all=1 ;;
    --record) record=1 ;;
    *) echo "usage: $0 [--all [--record]]" >&2; exit 2 ;;
  esac
done
if [ "$record" -eq 1 ]; then
  [ "$all" -eq 1 ] || { echo "--record goes with --all" >&2; exit 2; }
  [ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ] ||
    { echo "--record checks a clean tree: commit first" >&2; exit 2; }
  checked=$(git -C "$root" rev-parse HEAD)
fi

base=${CHECK_BASE:-}
if [ -z "$base" ] && [ -f "$record_file" ]; then
  base=$(tr -d '[:space:]' <"$record_file")
  git -C "$root" merge-base --is-ancestor "$base" HEAD 2>/dev/null || base=""
fi

if [ "$all" -eq 1 ] || [ -z "$base" ]; then
  echo "== Sources alone: every batched source"
  cmake --build "$asan" -j "$jobs" --target sources_alone
  if [ "$all" -eq 1 ]; then
    echo "== GCC -O2: the release flavour"
    "$root/scripts/build.sh" release
    if [ "$record" -eq 1 ]; then
      echo "$checked" >"$record_file"
      echo "== Recorded in .ci/sources-checked: commit it"
    fi
  else
    echo "== GCC -O2: no recorded whole check to compare with, no source compiled"
  fi
  exit 0
fi

# Files changed since the base, committed or not, as absolute paths.
mapfile -t changed < <(git -C "$root" diff --name-only --diff-filter=d "$base" -- |
                       sed "s|^|$root/|")
echo "== Sources alone and GCC -O2: ${#changed[@]} files changed since ${base:0:10}"
[ "${#changed[@]}" -gt 0 ] || exit 0

deps=$(ninja -C "$asan" -t deps)
[[ "$deps" == *"/Unity/unity_"*": #deps"* ]] ||
  { echo "build the asan flavour first (scripts/build.sh asan)" >&2; exit 2; }
# The batches (unity objects) whose recorded dependencies include a changed file, and the alone
# objects of their sources: <dir>/CMakeFiles/<target>.dir/Unity/unity_N_cxx.cxx.o holds
# sources of <dir>, checked as <dir>/CMakeFiles/<target>_alone.dir/<source in dir>.o.
# Ninja records a file of the tree by its path from the build folder, or as it was included.
touched=$(awk -v list="$(printf '%s\n' "${changed[@]}")" -v root="$root/" \
              -v up="$(realpath --relative-to="$asan" "$root")/" '
  BEGIN {
    n = split(list, files, "\n")
    for (i = 1; i <= n; i++) {
      wanted[files[i]] = 1
      wanted[up substr(files[i], length(root) + 1)] = 1
    }
  }
  /^[^ ].*: #deps/ { object = $1; sub(/:$/, "", object); next }
  /^    / && object ~ /\/Unity\/unity_/ && ($1 in wanted) { hit[object] = 1 }
  END { for (o in hit) print o }' <<<"$deps")
# Each source of those batches as "<target>_alone <source>"; its alone object is then looked up
# in the build's own rules, which name an object after the source's path from the target's
# folder (a source from another folder has that path, "__" for each "..", in its name).
wanted=()
for object in $touched; do
  target=${object#*/CMakeFiles/}
  target=${target%%.dir/*}
  mapfile -t sources < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$asan/${object%.o}")
  [ "${#sources[@]}" -gt 1 ] || continue  # a batch of one is compiled alone already
  for source in "${sources[@]}"; do
    wanted+=("${target}_alone $source")
  done
done
alone=()
if [ "${#wanted[@]}" -gt 0 ]; then
  mapfile -t alone < <(printf '%s\n' "${wanted[@]}" | awk '
    NR == FNR { want[$1 " " $2] = 1; next }
    $1 == "build" && $2 ~ /_alone\.dir\// {
      object = $2; sub(/:$/, "", object)
      target = object; sub(/.*\/CMakeFiles\//, "", target); sub(/\.dir\/.*/, "", target)
      key = target " " $4
      if (key in want) { print object; delete want[key] }
    }
    END { for (key in want) { print "no alone object for " key > "/dev/stderr"; failed = 1 }
          exit failed }' - "$asan/build.ninja")
  [ "${#alone[@]}" -eq "${#wanted[@]}" ] || { echo "== the alone objects could not all be found"; exit 1; }
fi
echo "== Sources alone: ${#alone[@]} sources of the batches a change touches"
[ "${#alone[@]}" -eq 0 ] || ninja -C "$asan" -j "$jobs" "${alone[@]}"

# The changed sources compiled as the release flavour compiles them, each by its own command
# from the flavour's compile database into a throw-away object: building the objects through
# Ninja would first build every library their target depends on.
cmake -G Ninja -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mapfile -t commands < <(python3 - "$release/compile_commands.json" "$scratch" "${changed[@]}" <<'PY'
import json, shlex, sys
database, scratch, changed = sys.argv[1], sys.argv[2], set(sys.argv[3:])
for n, entry in enumerate(json.load(open(database))):
    if entry["file"] not in changed:
        continue
    args = shlex.split(entry["command"])
    if "-o" in args:
        args[args.index("-o") + 1] = f"{scratch}/{n}.o"
    args = [a for a in args if a not in ("-MD",)]
    for flag in ("-MT", "-MF"):
        while flag in args:
            i = args.index(flag)
            del args[i:i + 2]
    print("cd " + shlex.quote(entry["directory"]) + " && " + shlex.join(args))
PY
)
echo "== GCC -O2: ${#commands[@]} objects of changed sources"
[ "${#commands[@]}" -eq 0 ] ||
  printf '%s\0' "${commands[@]}" | xargs -0 -P "$jobs" -I{} bash -c '{}'
