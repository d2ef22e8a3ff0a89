#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build and runs every test
# headless, then the fuzz smoke run. The last line gives the verdict on both;
# the exit status is 0 only when the tests passed and the fuzzers found nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
step="installing the packages"
verdict=
trap 'status=$?; [ -n "$verdict" ] || echo "test.sh: FAILED while $step (exit status $status)"' EXIT
"$top/scripts/install-deps.sh"
step="building the test build"
"$top/scripts/build.sh" test
# The play test drives the optimised program.
step="building the optimised program"
"$top/scripts/build.sh" release
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null BRAWLWORKS_HEADLESS=1
cd "$top/build/test"
step="running the tests"
log="$top/build/test/ctest-output.txt"
tests=passed
ctest --output-on-failure -j "${BW_JOBS:-$(nproc 2>/dev/null || echo 2)}" "$@" 2>&1 | tee "$log" || tests=FAILED
summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || true)
# The tests that skipped themselves (a machine without what they need), by name.
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log" | paste -sd, - | sed 's/,/, /g')
step="the fuzz smoke run"
fuzz=clean
"$top/scripts/fuzz.sh" smoke || fuzz="NOT clean"
verdict="test.sh: tests $tests (${summary:-no summary}; skipped: ${skipped:-none}), fuzz smoke $fuzz"
echo "$verdict"
[ "$tests" = passed ] && [ "$fuzz" = clean ]
