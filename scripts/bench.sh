#!/usr/bin/env bash
# bench.sh [physics|render|fight ...]: builds the optimised benchmark tree
# (build/bench) and runs the physics, render and fight benchmarks (all three
# when none is named). Each runs its reference in the same run and prints
# the ratio; the machine may be shared, so read the ratios, not the times.
# Output also goes to build/bench/bench-<name>.txt.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(physics render fight)
for name in "${names[@]}"; do
  case $name in physics|render|fight) ;; *) echo "usage: bench.sh [physics|render|fight ...]" >&2; exit 2 ;; esac
done
"$top/scripts/build.sh" bench
color=true
[ -t 1 ] || color=false
for name in "${names[@]}"; do
  echo "== bench_$name"
  # The render benchmark draws headless (SDL's off-screen video, Mesa).
  SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} \
    "$top/build/bench/benchmarks/$name/bench_$name" --benchmark_color=$color | tee "$top/build/bench/bench-$name.txt"
done
