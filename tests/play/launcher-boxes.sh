#!/usr/bin/env bash
# launcher-boxes.sh PROGRAM_DIR [SHOTS_DIR]: the launcher under a virtual X
# server, from a program folder where the game is not registered yet, driven
# by mouse clicks as a player drives it:
#   - "Установить" asks (OK / Cancel); OK runs install.sh, which registers the
#     folder, and a second box says so (OK);
#   - "Об игре" opens the About scene and its Back leads home again, the
#     window's title following the scene each time;
#   - "Выход" asks (Yes / No): No keeps the launcher, Yes closes it.
# Each box must show on the screen, its text drawn, and answer the click.
# Fails at once without xvfb-run, xdotool or ImageMagick, or without the
# optimised programs.
set -u
. "$(dirname "$0")/play-lib.sh"
play_setup launcher-boxes "${1:-}"
shots=${2:-}
[ -x "$program/gatelume3" ] || { echo "launcher-boxes: no $program/gatelume3 (build.sh release)"; exit 1; }
# The launcher works in the folder its program file is in, and the game is
# not registered there yet.
rm -f "$run/gatelume3" "$run/registry.ini"
cp "$program/gatelume3" "$run/gatelume3"
unset VT_REGISTRY_FILE

inner="$work/inner.sh"
cat >"$inner" <<'INNER'
set -u
. "$PLAY_LIB"
# click_main X Y: a click at (X, Y) of the main window's client area.
click_main() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.3
  xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.3
}
answer() { # answer NAME BUTTON COUNT
  box_answer "$1" "$2" "$3" 20 || { note_failure "$1: the box was not answered"; return 1; }
}
title_becomes() { # title_becomes TEXT: the main window's title, within 10 s
  local end=$((SECONDS + 10)) now=
  while [ $SECONDS -lt $end ]; do
    now=$(xdotool getwindowname "$win" 2>/dev/null)
    [ "$now" = "$1" ] && return 0
    sleep 0.25
  done
  note_failure "title \"$now\", not \"$1\""; return 1
}

play_start gatelume3 || { finish; exit 1; }
sleep 1
click_main 140 180                      # Установить
answer install 1 2 || { finish; exit 1; } # OK
answer installed 1 1 || { finish; exit 1; }
title_becomes "Brawlworks — программа запуска"
click_main 140 324                      # Об игре
title_becomes "Об игре Brawlworks"
click_main 110 260                      # Назад
title_becomes "Brawlworks — программа запуска"
click_main 140 396                      # Выход
answer stay 2 2 || { finish; exit 1; }    # No
sleep 1
kill -0 "$pid" 2>/dev/null || note_failure "No closed the launcher"
click_main 140 396
answer quit 1 2 || { finish; exit 1; }    # Yes
for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$pid" 2>/dev/null && note_failure "Yes left the launcher running"
finish
INNER

play_xvfb "$inner"
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work"/*.png "$shots"/ 2>/dev/null

fail=0
check() { # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
box_results 4 || fail=1
check "install.sh registered the folder" grep -q "FULLINSTALLPATH\"=\"$run/\"" "$run/registry.ini"
check "the launcher ended normally" grep -q "exit status 0" "$work/game.log"
[ $fail = 0 ] || { echo "--- launcher log"; cat "$work/game.log"; }
exit $fail
