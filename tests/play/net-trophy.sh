#!/usr/bin/env bash
# net-trophy.sh PROGRAM_DIR [SHOTS_DIR]: the trophy presentation after a
# network win, as the winner's screen shows it. Two programs on this
# machine, each from a program folder of its own: the host plays under a
# virtual X server, drives its robot (Practice3.bot) at the other's and
# swings its axe (BRAWLWORKS_CONTROL_SCRIPT); the other joins at 127.0.0.1
# headless and stands (Practice2.bot, green). The sessions meet on a free
# discovery port and search the loopback network only (BRAWLWORKS_NET). The
# time limit decides the fight for the host; its screen then fades to the
# presentation, which must show the host's robot and the gold trophy on the
# floor, lit, and no green loser. A fight that the axe missed (a tie) is
# played once more. Fails at once without xvfb-run, xdotool or ImageMagick,
# or without the optimised program.
set -u
. "$(dirname "$0")/play-lib.sh"
play_setup net-trophy "$1"
shots=${2:-}

# A UDP port nothing on this machine is bound to.
free_udp_port net-trophy
export BRAWLWORKS_NET="port=$port,game=0,search=127.255.255.255"

# Forward at the other robot, then the axe again and again.
{
  echo "0 W down"
  echo "4200 W up"
  for t in $(seq 3000 600 11400); do
    echo "$t 1 down"
    echo "$((t + 300)) 1 up"
  done
} >"$work/attack.txt"

cat >"$work/lib.sh" <<'LIB'
# The result's title: the win's green "ПОБЕДА!", or the tie's orange or the
# loss's red.
won() { above "$(share "$1" 256x60+192+60 'g>0.7 && r<0.55 && b<0.55')" 0.02; }
# The crowd in the stands alone can pass for the tie's title (its orange
# shirts): the fight is decided once the status bars are gone as well.
decided() {
  ! drive_bar_shown "$1" && {
    won "$1" || above "$(share "$1" 256x128+192+56 'r>0.7 && g>0.3 && g<0.75 && b<0.3')" 0.02 ||
      above "$(share "$1" 256x128+192+56 'r>0.7 && g<0.3 && b<0.3')" 0.02
  }
}
LIB

inner="$work/inner.sh"
cat >"$inner" <<'INNER'
set -u
. "$PLAY_LIB"
. "$WORK/lib.sh"
play_start || { finish; exit 1; }
# The other player joins once the host's game is open.
(
  cd "$JOINER" || exit 1
  SDL_VIDEODRIVER=offscreen BRAWLWORKS_HEADLESS=1 BRAWLWORKS_CONTROL_SCRIPT= \
    BRAWLWORKS_START_SCREEN="MULTIPLAY_JOIN:robot=Practice2.bot,host=127.0.0.1,seconds=10" \
    exec timeout -k 5 200 ./brawlworks >"$WORK/joiner.log" 2>&1
) &
joined=$!
ok=0
# The fight under way (the lobby before it shows no status bars), then its end.
wait_for fighting 150 drive_bar_shown || ok=1
[ $ok = 0 ] && { wait_for ended 150 decided || ok=1; }
# The presentation: 6.5 s after the end, faded in over 1.5 s.
[ $ok = 0 ] && sleep 9 && shot trophy
finish || ok=1
kill "$joined" 2>/dev/null
wait "$joined" 2>/dev/null
exit $ok
INNER

export JOINER=$work/joiner
program_folder "$program" "$JOINER"
export BRAWLWORKS_START_SCREEN="MULTIPLAY_HOST:robot=Practice3.bot,game=Trophy,seconds=10,players=2,arena=th1L1"
export BRAWLWORKS_CONTROL_SCRIPT="$work/attack.txt"
. "$work/lib.sh"
fail=1
for attempt in 1 2; do
  rm -rf "$JOINER/save" "$JOINER/Brawlworks.cfg"
  play_xvfb "$inner"
  [ $played = 0 ] || { echo "--- host's log"; cat "$work/game.log"; echo "--- joiner's log"; tail -n 20 "$work/joiner.log"; exit 1; }
  if won "$work/ended.png"; then fail=0; break; fi
  echo "fight $attempt was not won by the host; again"
done
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work"/*.png "$shots"/ 2>/dev/null
[ $fail = 0 ] || { echo "FAILED: the host won no fight"; exit 1; }

check() { # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
t="$work/trophy.png"
# The trophy at a third of the width, seven tenths down: its gold cup lit.
check "the trophy" above "$(share "$t" 100x100+142+256 'r>0.45 && g>0.3 && b<0.25 && r>b+0.3')" 0.05
# The robot at six tenths of the width: lit, not dark.
check "the robot, lit" above "$(convert "$t" -crop 160x90+304+280 +repage -colorspace gray -format '%[fx:mean]' info:)" 0.2
check "the robot, not black" test "$(awk -v s="$(share "$t" 160x90+304+280 'max(r,max(g,b))<0.1')" 'BEGIN { print (s < 0.3) }')" = 1
# No green robot anywhere on the floor (the result's title and the end
# dialog left aside).
check "no loser" test "$(awk -v s="$(share "$t" 640x300+0+180 '(j<6 && i>=130 && i<510) || (i>450 && j>185) ? 0 : (g>r+0.1 && g>b+0.1)')" 'BEGIN { print (s < 0.001) }')" = 1
exit $fail
