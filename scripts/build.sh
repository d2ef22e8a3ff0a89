#!/usr/bin/env bash
# build.sh [release|test]: configures and builds one of the two build trees.
#   release: optimised programs and the program folder (build/release/program)
#   test:    AddressSanitizer + UndefinedBehaviorSanitizer build with the tests, warnings as errors (build/test)
set -euo pipefail
kind=${1:-release}
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${BW_JOBS:-$(nproc 2>/dev/null || echo 2)}
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
case $kind in
  release)
    # Optimised as the benchmark tree is (the figures there are the game's),
    # with debug information for a backtrace.
    cmake -S "$top" -B "$top/build/release" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O3 -g -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O3 -g -DNDEBUG" \
      -DBW_TESTS=OFF -DBW_LTO=ON >/dev/null
    cmake --build "$top/build/release" -j "$jobs"
    ;;
  test)
    cmake -S "$top" -B "$top/build/test" "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug -DBW_SANITIZE=ON -DBW_TESTS=ON -DBW_WERROR=ON >/dev/null
    cmake --build "$top/build/test" -j "$jobs"
    ;;
  bench)
    cmake -S "$top" -B "$top/build/bench" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DBW_TESTS=OFF -DBW_BENCHMARKS=ON -DBW_LTO=ON >/dev/null
    cmake --build "$top/build/bench" -j "$jobs"
    ;;
  *) echo "usage: build.sh [release|test|bench]" >&2; exit 2 ;;
esac
