#!/usr/bin/env bash
# two-player.sh [--players N] [--robot FILE] [--robot2 FILE] [--robot3 FILE]
#               [--arena NAME] [--seconds N] [--port N]
# Tries a network game on one machine: two game windows (three with
# --players 3) side by side, one hosting and the others joining it at
# 127.0.0.1, each window titled with its player (Player 1, 2 and 3).
#
# Each window runs from a program folder of its own under
# build/two-player/ (host, join, join2): links to the built program folder's
# data and a copy of the program, so the players' saves and settings of the
# windows never clash, and they stay there for the next try. The host's
# Begin Game runs by itself once everybody is in; the fight's controls are
# the usual ones (W/A/S/D to drive, 1 and Q for the weapons, F2 to chat).
#
#   --players N    2 (default) or 3 windows
#   --robot FILE   the host's robot file of the program folder (Practice3.bot)
#   --robot2 FILE  the first joining window's robot (Practice2.bot)
#   --robot3 FILE  the second joining window's robot (Practice1.bot)
#   --arena NAME   the arena (default: the first of the list)
#   --seconds N    the fight's time limit in seconds (default: 120)
#   --port N       the discovery port the windows meet on (default 28760)
#
# Searches go to the loopback network only (BRAWLWORKS_NET). A window without
# the keyboard plays on. Builds the optimised program first (scripts/build.sh
# release). Closing a window ends it; the script returns once all have ended.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
players=2 robot=Practice3.bot robot2=Practice2.bot robot3=Practice1.bot arena= seconds=120 port=28760
while [ $# -gt 0 ]; do
  case $1 in
    --players) players=$2; shift 2 ;;
    --robot) robot=$2; shift 2 ;;
    --robot2) robot2=$2; shift 2 ;;
    --robot3) robot3=$2; shift 2 ;;
    --arena) arena=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    -h | --help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "two-player.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
case $players in 2 | 3) ;; *) echo "two-player.sh: --players is 2 or 3" >&2; exit 2 ;; esac
for value in "$robot" "$robot2" "$robot3" "$arena" "$seconds" "$port"; do
  case $value in *,* | *:*) echo "two-player.sh: \"$value\" may not hold , or :" >&2; exit 2 ;; esac
done

"$top/scripts/build.sh" release
program="$top/build/release/program"
base="$top/build/two-player"

# The folder of one window: links to the data, its own program, saves and settings.
. "$top/scripts/program-folder.sh"
folder() { program_folder "$program" "$base/$1"; }

export BRAWLWORKS_NET="port=$port,search=127.255.255.255"
host="MULTIPLAY_HOST:player=Player 1,robot=$robot,game=TwoPlayer,seconds=$seconds,players=$players"
[ -n "$arena" ] && host="$host,arena=$arena"
pids=()
folder host
(cd "$base/host" && BRAWLWORKS_WINDOW_PLACE="1/$players" BRAWLWORKS_START_SCREEN=$host exec ./brawlworks) &
pids+=($!)
joiners=(join join2)
robots=("$robot2" "$robot3")
for i in $(seq 0 $((players - 2))); do
  folder "${joiners[i]}"
  (cd "$base/${joiners[i]}" && BRAWLWORKS_WINDOW_PLACE="$((i + 2))/$players" \
    BRAWLWORKS_START_SCREEN="MULTIPLAY_JOIN:player=Player $((i + 2)),robot=${robots[i]},host=127.0.0.1,seconds=$seconds" \
    exec ./brawlworks) &
  pids+=($!)
done
wait "${pids[@]}"
