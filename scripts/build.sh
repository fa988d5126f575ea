#!/usr/bin/env bash
# Configures and builds one flavour into build/<flavour>.
#   release  the client, stand-in, benchmarks and tests without sanitizers (default)
#   asan     everything under AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan     the threaded suites under ThreadSanitizer
#   fuzz     the libFuzzer targets (clang)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
shift || true
jobs=${BUILD_JOBS:-$(nproc)}
dir="$root/build/$flavour"
args=(-G Ninja -S "$root" -B "$dir")
target=(all)
case "$flavour" in
  release) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    args+=(-DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address,undefined -DBUILD_BENCH=OFF) ;;
  tsan)    args+=(-DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread -DTHREADED_ONLY=ON -DBUILD_BENCH=OFF)
           target=(threaded_tests) ;;
  fuzz)    args+=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                  -DFUZZ=ON -DSANITIZE=address,undefined -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF)
           target=(fuzz_targets) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
cmake "${args[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$jobs" --target "${target[@]}"
