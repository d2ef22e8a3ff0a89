#!/usr/bin/env bash
# net-fight.sh PROGRAM_DIR: network fights between separate game programs on
# this machine, first two and then three. Each program runs headless from a
# copy of the program folder of its own (its own players and settings); one
# hosts (BRAWLWORKS_START_SCREEN=MULTIPLAY_HOST, Begin Game once everybody is
# in), the others join it at 127.0.0.1 (MULTIPLAY_JOIN). The sessions meet on
# a free discovery port and search the loopback network only
# (BRAWLWORKS_NET). The host's robot drives at the others and swings its axe
# (BRAWLWORKS_CONTROL_SCRIPT); the others stand. Every program prints the
# result it agreed on (BRAWLWORKS_EXIT_AFTER_MATCH) and quits: all must name
# the same winner (or all a tie). Last, two again, and the joining one is
# killed mid-fight: the host, left alone, must win and quit well before the
# time limit. Fails at once without the optimised program.
set -u
. "$(dirname "$0")/play-lib.sh"
program=$(cd "$1" 2>/dev/null && pwd) || { echo "FAILED: net-fight: no program folder $1 (scripts/build.sh release)"; exit 1; }
[ -x "$program/brawlworks" ] || { echo "FAILED: net-fight: no $program/brawlworks (scripts/build.sh release)"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A UDP port nothing on this machine is bound to (the game port is left to
# the host: any free one, which discovery tells the others).
free_udp_port net-fight

# One program folder per player.
. "$(dirname "$0")/../../scripts/program-folder.sh"

# Forward at the others, then the axe again and again.
script="$work/attack.txt"
{
  echo "0 W down"
  echo "4200 W up"
  for t in 3000 3600 4200 4800 5400 6000 6600 7200 7800; do
    echo "$t 1 down"
    echo "$((t + 300)) 1 up"
  done
} >"$script"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null BRAWLWORKS_HEADLESS=1
export BRAWLWORKS_NET="port=$port,game=0,search=127.255.255.255" BRAWLWORKS_EXIT_AFTER_MATCH=1
seconds=10
limit=75  # per program, seconds

# start NAME START [SCRIPT]: one program in its folder, in the background.
start() {
  local name=$1 screen=$2 control=${3:-}
  (
    cd "$work/$name" || exit 1
    BRAWLWORKS_START_SCREEN=$screen BRAWLWORKS_CONTROL_SCRIPT=$control \
      exec timeout -k 5 "$limit" ./brawlworks >"$work/$name.out" 2>"$work/$name.err"
  ) &
  pids+=($!)
}

fail=0
# fight COUNT: a fight of COUNT programs; checks their results.
fight() {
  local count=$1 began=$SECONDS i name status results=() first
  local robots=(Practice3.bot Practice2.bot Practice1.bot)
  pids=()
  for i in $(seq 1 "$count"); do
    rm -rf "$work/p$i"
    program_folder "$program" "$work/p$i"
  done
  start p1 "MULTIPLAY_HOST:robot=${robots[0]},game=NetFight,seconds=$seconds,players=$count" "$script"
  for i in $(seq 2 "$count"); do
    start "p$i" "MULTIPLAY_JOIN:robot=${robots[i - 1]},host=127.0.0.1,seconds=$seconds"
  done
  for i in $(seq 1 "$count"); do
    wait "${pids[i - 1]}"; status=$?
    name="p$i"
    results+=("$(grep -m 1 '^MATCH RESULT ' "$work/$name.out")")
    echo "$count programs, $name: ${results[i - 1]:-no result} (exit status $status)"
    if [ "$status" != 0 ] || [ -z "${results[i - 1]}" ]; then
      fail=1
      echo "--- $name's standard error"
      tail -n 20 "$work/$name.err"
    fi
  done
  pids=()
  first=${results[0]}
  for i in $(seq 2 "$count"); do
    [ "${results[i - 1]}" = "$first" ] || { echo "FAILED: $count programs disagree on the result"; fail=1; return; }
  done
  [ -n "$first" ] && echo "ok: $count programs agree: $first ($((SECONDS - began)) s)"
}

# A peer that vanishes mid-fight (killed: it says no goodbye) leaves the
# host alone: the host must see it go once the link times out, end the fight
# with a winner rather than a tie (its own robot: neither robot fights here)
# and quit, long before the fight's own time limit.
vanished() {
  local began=$SECONDS status result winner long=60  # seconds of fight
  pids=()
  rm -rf "$work/p1" "$work/p2"
  program_folder "$program" "$work/p1"
  program_folder "$program" "$work/p2"
  start p1 "MULTIPLAY_HOST:robot=Practice3.bot,game=NetGone,seconds=$long,players=2"
  start p2 "MULTIPLAY_JOIN:robot=Practice2.bot,host=127.0.0.1,seconds=$long"
  # Well into the fight (the lobby and the countdown take a few seconds;
  # a machine under load may take several times as long).
  sleep 25
  # (The program itself, not the timeout that runs it.)
  kill -KILL $(cat "/proc/${pids[1]}/task/${pids[1]}/children" 2>/dev/null) 2>/dev/null
  wait "${pids[1]}" 2>/dev/null
  wait "${pids[0]}"; status=$?
  result=$(grep -m 1 '^MATCH RESULT ' "$work/p1.out")
  winner=${result#MATCH RESULT winner=}
  echo "vanished peer, p1: ${result:-no result} (exit status $status, $((SECONDS - began)) s)"
  if [ "$status" != 0 ] || [ -z "$result" ] || [ "$winner" = "$result" ]; then
    echo "FAILED: the host did not win when its peer vanished"
    tail -n 20 "$work/p1.err"
    fail=1
  elif [ $((SECONDS - began)) -ge "$long" ]; then
    echo "FAILED: the host ended only with the time limit"
    fail=1
  else
    echo "ok: the host won when its peer vanished"
  fi
  pids=()
}

fight 2
fight 3
vanished
exit $fail
