#!/usr/bin/env bash
# fuzz.sh smoke | run NAME [LIBFUZZER-ARGS...]
# libFuzzer targets of the file readers, in a clang build of their own
# (build/fuzz, address and undefined-behaviour sanitizers, coverage for
# libFuzzer in every library).
#   smoke: builds the fuzzers and runs each one briefly from the seed corpus
#          its fuzz_<x>_seeds program writes; fails when one finds a crash.
#   run:   builds and fuzzes NAME until stopped (or as the arguments say),
#          keeping the corpus it grows in build/fuzz/corpus/NAME.
# A long run, an hour for each target, one after the other:
#   for t in build/fuzz/tests/fuzz/fuzz_*; do case $t in *_seeds) continue;; esac
#     scripts/fuzz.sh run "$(basename "$t")" -max_total_time=3600 -timeout=10 -rss_limit_mb=2048 || break
#   done
# BW_JOBS limits the build's parallel jobs on a shared machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/fuzz"
mode=${1:-smoke}
jobs=${BW_JOBS:-$(nproc 2>/dev/null || echo 2)}

for tool in clang clang++ cmake; do
  if ! command -v "$tool" >/dev/null; then
    echo "fuzz.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done
mkdir -p "$build"

# Clang has no execution character set but UTF-8: the build leaves
# -fexec-charset=CP1251 out for it (narrow literals stay UTF-8 in this build,
# which runs only the fuzzers). The compilers are named directly, never
# through a wrapper written here, so that a fresh tree still finds its
# objects in the compiler cache.
cc=$(command -v clang)
cxx=$(command -v clang++)

gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if ! cmake -S "$top" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DBW_SANITIZE=ON -DBW_TESTS=ON -DBW_FUZZERS=ON >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi
cmake --build "$build" --target fuzzers -j "$jobs"

# Leak checks stay on; the slow unwinding the test run asks for does not.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export BRAWLWORKS_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

fuzzers=()
for exe in "$build"/tests/fuzz/fuzz_*; do
  name=$(basename "$exe")
  [ -x "$exe" ] && [[ $name != *_seeds ]] && fuzzers+=("$name")
done
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzzers were built" >&2
  exit 1
fi

# Writes NAME's seeds into a fresh folder and prints its path.
seed_folder() {
  local name=$1 seeds="$build/seeds/$1"
  rm -rf "$seeds"
  mkdir -p "$seeds"
  if [ -x "$build/tests/fuzz/${name}_seeds" ]; then
    "$build/tests/fuzz/${name}_seeds" "$seeds" >&2
  fi
  echo "$seeds"
}

case $mode in
  smoke)
    failed=0
    for name in "${fuzzers[@]}"; do
      seeds=$(seed_folder "$name")
      corpus="$build/smoke/$name"
      artifacts="$build/artifacts/$name/"
      rm -rf "$corpus"
      mkdir -p "$corpus" "$artifacts"
      log="$build/$name.log"
      if "$build/tests/fuzz/$name" -seed=1 -max_total_time=12 -runs=2000000 -timeout=10 -rss_limit_mb=2048 \
          -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus" "$seeds" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz.sh: $name: ${runs:-?} inputs, no crash"
      else
        tail -n 60 "$log" >&2
        echo "fuzz.sh: $name failed; the input is in $artifacts, the log in $log" >&2
        failed=1
      fi
    done
    exit $failed
    ;;
  run)
    name=${2:?usage: fuzz.sh run NAME [LIBFUZZER-ARGS...]}
    shift 2
    if [ ! -x "$build/tests/fuzz/$name" ]; then
      echo "fuzz.sh: no fuzzer $name; there are: ${fuzzers[*]}" >&2
      exit 2
    fi
    seeds=$(seed_folder "$name")
    mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
    exec "$build/tests/fuzz/$name" -artifact_prefix="$build/artifacts/$name/" "$@" "$build/corpus/$name" "$seeds"
    ;;
  *)
    echo "usage: fuzz.sh smoke | run NAME [LIBFUZZER-ARGS...]" >&2
    exit 2
    ;;
esac
