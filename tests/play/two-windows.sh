#!/usr/bin/env bash
# two-windows.sh PROGRAM_DIR [SHOTS_DIR]: a network fight of two game
# windows on one desktop (a virtual X server), as scripts/two-player.sh
# opens them: one hosts, one joins it at 127.0.0.1, each from a program
# folder of its own, the keyboard with the joining window. Checks that the
# windows open side by side, each titled with its player, that the window
# without the keyboard goes on drawing the fight, and that both programs
# name the same result at the same time (BRAWLWORKS_EXIT_AFTER_MATCH).
# Fails at once without xvfb-run, xdotool or ImageMagick, or without the
# optimised program.
set -u
. "$(dirname "$0")/play-lib.sh"
play_setup two-windows "${1:-}"
shots=${2:-}
program_folder "$program" "$work/join"

# A UDP port nothing on this machine is bound to.
free_udp_port two-windows
# After some seconds, the host drives at the other robot and swings its axe.
{
  echo "8000 W down"
  echo "11000 W up"
  for t in 10000 10600 11200 11800 12400; do echo "$t 1 down"; echo "$((t + 300)) 1 up"; done
} >"$work/attack.txt"

inner="$work/inner.sh"
cat >"$inner" <<'INNER'
set -u
. "$PLAY_LIB"
# stamped FILE: each line of standard input with the seconds since the epoch.
stamped() { while IFS= read -r line; do echo "$(date +%s.%N) $line"; done >"$1"; }
(cd "$RUN" && BRAWLWORKS_WINDOW_PLACE=1/2 BRAWLWORKS_CONTROL_SCRIPT="$WORK/attack.txt" \
  BRAWLWORKS_START_SCREEN="MULTIPLAY_HOST:player=Player 1,robot=Practice3.bot,game=TwoWindows,seconds=$FIGHT" \
  exec timeout -k 5 120 ./brawlworks 2>"$WORK/host.err" | stamped "$WORK/host.out") &
host=$!
sleep 2
(cd "$WORK/join" && BRAWLWORKS_WINDOW_PLACE=2/2 \
  BRAWLWORKS_START_SCREEN="MULTIPLAY_JOIN:player=Player 2,robot=Practice2.bot,host=127.0.0.1,seconds=$FIGHT" \
  exec timeout -k 5 120 ./brawlworks 2>"$WORK/join.err" | stamped "$WORK/join.out") &
join=$!
# Both windows, titled with their players.
for _ in $(seq 1 120); do
  hostwin=$(xdotool search --onlyvisible --name '^Brawlworks - Player 1$' 2>/dev/null | head -n 1)
  joinwin=$(xdotool search --onlyvisible --name '^Brawlworks - Player 2$' 2>/dev/null | head -n 1)
  [ -n "$hostwin" ] && [ -n "$joinwin" ] && break
  sleep 0.5
done
for w in $hostwin $joinwin; do
  echo "$(xdotool getwindowname "$w")|$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')" >>"$WORK/windows.txt"
done
# The keyboard to the joining window: the host's is without it.
echo "$joinwin" >"$WORK/joinwin.txt"
[ -n "$joinwin" ] && xdotool windowfocus "$joinwin" 2>/dev/null
# The host's window until the programs end, a shot every second or so.
eval "$(xdotool getwindowgeometry --shell "${hostwin:-0}" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
for n in $(seq 1 60); do
  kill -0 "$host" 2>/dev/null || break
  import -window root -crop "${WIDTH:-640}x${HEIGHT:-480}+${X:-0}+${Y:-0}" +repage "$WORK/host-$n.png" 2>/dev/null
  echo "$n $(xdotool getwindowfocus 2>/dev/null)" >>"$WORK/focus.txt"
  sleep 1
done
wait "$host" "$join"
exit 0
INNER

export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null FIGHT=20
export BRAWLWORKS_NET="port=$port,game=0,search=127.255.255.255" BRAWLWORKS_EXIT_AFTER_MATCH=1
export PLAY_SCREEN=1400x600x24
play_xvfb "$inner"
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work"/*.png "$work"/*.txt "$work"/*.out "$shots"/ 2>/dev/null

fail=0
check() { # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
check "the virtual X server ran the two programs" test "$played" = 0
cat "$work/windows.txt" 2>/dev/null
# name|X=.. Y=.. WIDTH=.. HEIGHT=..: the two windows' places.
place() { grep "^Brawlworks - $1|" "$work/windows.txt" 2>/dev/null | head -n 1 | cut -d'|' -f2; }
check "the host's window names its player" test -n "$(place "Player 1")"
check "the joining window names its player" test -n "$(place "Player 2")"
apart() {
  local a b
  a=($(place "Player 1" | sed 's/[A-Z]*=//g')) b=($(place "Player 2" | sed 's/[A-Z]*=//g'))
  [ ${#a[@]} -ge 4 ] && [ ${#b[@]} -ge 4 ] || return 1
  # Side by side: one ends left of where the other begins, both on the desktop.
  { [ $((a[0] + a[2])) -le "${b[0]}" ] || [ $((b[0] + b[2])) -le "${a[0]}" ]; } &&
    [ "${a[0]}" -ge 0 ] && [ "${b[0]}" -ge 0 ] && [ $((a[0] + a[2])) -le 1400 ] && [ $((b[0] + b[2])) -le 1400 ]
}
check "the windows open side by side" apart
# The host's window went on drawing without the keyboard: its picture
# changed from shot to shot while the joining window had the keyboard. (The
# last shots may be of the ended program.)
joinwin=$(cat "$work/joinwin.txt" 2>/dev/null)
changes=0 shots=0 focused=0
for n in $(seq 2 60); do
  [ -f "$work/host-$n.png" ] || break
  shots=$((shots + 1))
  grep -q "^$n $joinwin\$" "$work/focus.txt" 2>/dev/null && focused=$((focused + 1))
  rmse=$(rmse_of "$work/host-$((n - 1)).png" "$work/host-$n.png")
  above "${rmse:-0}" 0.01 && changes=$((changes + 1))
done
check "the keyboard was with the joining window ($focused of $shots shots)" test -n "$joinwin" -a "$focused" -ge 3
check "the window without the keyboard kept drawing the fight ($changes changes in $shots shots)" test "$changes" -ge 3
result() { sed -n 's/^\([0-9.]*\) MATCH RESULT \(.*\)$/\2/p' "$work/$1.out" | head -n 1; }
stamp() { sed -n 's/^\([0-9.]*\) MATCH RESULT .*$/\1/p' "$work/$1.out" | head -n 1; }
host_result=$(result host) join_result=$(result join)
echo "host: ${host_result:-no result}, joining: ${join_result:-no result}"
check "both programs name a result" test -n "$host_result" -a -n "$join_result"
check "the same result" test "$host_result" = "$join_result"
gap=$(awk -v a="$(stamp host)" -v b="$(stamp join)" 'BEGIN { d = a - b; print d < 0 ? -d : d }')
check "at the same time (${gap} s apart)" awk -v g="$gap" -v a="$(stamp host)" -v b="$(stamp join)" 'BEGIN { exit !(a > 0 && b > 0 && g < 3) }'
if [ $fail != 0 ]; then
  for f in host.err join.err; do echo "--- $f"; tail -n 20 "$work/$f"; done
fi
exit $fail
