#!/usr/bin/env bash
# Configures and builds one flavour into build/<flavour>.
#   release  the client, stand-in, benchmarks and tests without sanitizers (default)
#   client   the release flavour's client and stand-in alone (what scripts/run.sh runs)
#   asan     everything under AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan     the threaded suites under ThreadSanitizer
#   fuzz     the libFuzzer targets
# The sanitizer flavours are compiled with clang: unoptimised, it compiles this code in a little
# more than half the time GCC takes, and they are built on every test run. The release flavour
# keeps the system's default compiler.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
shift || true
jobs=${BUILD_JOBS:-$(nproc)}
# The compiler cache takes a compile that reads a precompiled header (the unoptimised flavours,
# see cmake/ProjectTargets.cmake) only with these: the header's content is part of its key.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
dir="$root/build/${flavour/client/release}"
args=(-G Ninja -S "$root" -B "$dir")
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
target=(all)
case "$flavour" in
  release) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  client)  args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
           target=(selfservice standin) ;;
  asan)    args+=("${clang[@]}" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address,undefined
                  -DBUILD_BENCH=OFF) ;;
  tsan)    args+=("${clang[@]}" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread -DTHREADED_ONLY=ON
                  -DBUILD_BENCH=OFF)
           target=(threaded_tests) ;;
  fuzz)    args+=("${clang[@]}" -DCMAKE_BUILD_TYPE=Debug -DFUZZ=ON -DSANITIZE=address,undefined
                  -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF)
           target=(fuzz_targets) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
# A folder configured with another compiler is configured afresh: CMake would drop its cache
# on the change and with it the options above.
if [[ " ${args[*]} " == *" ${clang[1]} "* && -f "$dir/CMakeCache.txt" ]] &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$dir/CMakeCache.txt"; then
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
fi
cmake "${args[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$jobs" --target "${target[@]}"
