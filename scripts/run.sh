#!/usr/bin/env bash
# Installs what is missing, builds, prepares the program folder and starts the
# game, or with the first argument "launcher" the launcher Gatelume3.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" release
if [ "${1:-}" = "launcher" ]; then
  shift
  exec "$top/build/release/program/gatelume3" "$@"
fi
exec "$top/build/release/program/brawlworks" "$@"
