#!/usr/bin/env bash
# Installs what is missing, builds, prepares the program folder and starts the game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" release
exec "$top/build/release/program/brawlworks" "$@"
