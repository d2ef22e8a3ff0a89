#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build and runs every test headless.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" test
# The play test drives the optimised program.
"$top/scripts/build.sh" release
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null BRAWLWORKS_HEADLESS=1
cd "$top/build/test"
ctest --output-on-failure -j "${BW_JOBS:-$(nproc 2>/dev/null || echo 2)}" "$@"
if [ -x "$top/scripts/fuzz.sh" ]; then
  "$top/scripts/fuzz.sh" smoke
fi
