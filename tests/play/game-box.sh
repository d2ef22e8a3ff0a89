#!/usr/bin/env bash
# game-box.sh PROGRAM_DIR [SHOTS_DIR]: the game's start-up question under a
# virtual X server. A program folder without the required file
# Graphics/cursor.bmp makes the game ask for its disc (OK / Cancel):
#   - Cancel ends the start;
#   - the file put back and OK clicked, the game looks again and goes on to
#     its main menu.
# The box must show on the screen, its text drawn, and answer the click.
# Fails at once without xvfb-run, xdotool or ImageMagick, or without the
# optimised program.
set -u
. "$(dirname "$0")/play-lib.sh"
play_setup game-box "${1:-}"
shots=${2:-}
# The pictures folder of its own, without the required file (nor a registry
# that points at the built folder, which has it).
rm -f "$run/Graphics" "$run/registry.ini"
mkdir "$run/Graphics"
for entry in "$program/Graphics"/*; do ln -s "$entry" "$run/Graphics/"; done
cursor=$(find "$run/Graphics" -maxdepth 1 -iname cursor.bmp | head -n 1)
[ -n "$cursor" ] || { echo "game-box: no Graphics/cursor.bmp in $program"; exit 1; }
rm "$cursor"
export CURSOR_TARGET="$program/Graphics/$(basename "$cursor")" CURSOR_LINK="$cursor"
unset VT_REGISTRY_FILE

inner="$work/inner.sh"
cat >"$inner" <<'INNER'
set -u
. "$PLAY_LIB"
start() {
  cd "$RUN" || return 1
  ./brawlworks >>"$WORK/game.log" 2>&1 &
  pid=$!
  win=
}
answer() { # answer NAME BUTTON
  box_answer "$1" "$2" 2 120 || { note_failure "$1: the box was not answered"; return 1; }
}
menu_shown() { above "$(shows "$1" 128 32 "$RUN/Graphics/Main Menu/UI_MainTitle.bmp")" 0.4; }

# Cancel: the game ends.
start
answer cancel 2 || { finish; exit 1; }
for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$pid" 2>/dev/null && note_failure "Cancel left the game running"
finish

# OK once the file is back: the main menu.
start
box=$(box_window 120) && sleep 0.5
ln -s "$CURSOR_TARGET" "$CURSOR_LINK"
answer retry 1 || { finish; exit 1; }
win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
wait_for menu 120 menu_shown || note_failure "no main menu after OK"
finish
INNER

play_xvfb "$inner"
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work"/*.png "$shots"/ 2>/dev/null

fail=0
box_results 2 || fail=1
[ $fail = 0 ] || { echo "--- game log"; cat "$work/game.log"; }
exit $fail
