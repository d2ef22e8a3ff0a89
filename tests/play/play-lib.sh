# play-lib.sh: what the play tests share, sourced by them (bash).
#   play_setup NAME PROGRAM_DIR   checks the tools and makes $work/game, a
#                                 program folder as a player has it
#   play_xvfb INNER               runs "bash INNER" under a virtual X server
#                                 (its screen PLAY_SCREEN, default 640x480x24)
#   free_udp_port NAME            sets $port to a UDP port nothing here is
#                                 bound to (NAME says whose, if none is found)
#   pixel, near, share, above, shows, pictures, rmse_of, blank, ready_hidden,
#   drive_bar_shown, lost_shown, result_shown, end_dialog_shown: reading the screenshots
#   play_start, shot, wait_for, click, still, finish: inside the virtual server
#   box_window, box_click, box_gone, box_answer, box_seen, box_results:
#   message boxes (note_failure keeps what went wrong for box_results)
# A test fails at once without xvfb-run, xdotool or ImageMagick (the
# installer installs them), or without the optimised program.

play_setup() { # play_setup NAME PROGRAM_DIR: sets program, work, run
  local name=$1
  program=$(cd "$2" 2>/dev/null && pwd) || { echo "FAILED: $name: no program folder $2 (scripts/build.sh release)"; exit 1; }
  for tool in xvfb-run xdotool convert import compare identify; do
    command -v "$tool" >/dev/null || { echo "FAILED: $name: $tool is missing (scripts/install-deps.sh)"; exit 1; }
  done
  [ -x "$program/brawlworks" ] || { echo "FAILED: $name: no $program/brawlworks (scripts/build.sh release)"; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # The program folder as a player has it, with a save folder of its own.
  run="$work/game"
  . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/program-folder.sh"
  program_folder "$program" "$run"
  export RUN="$run" WORK="$work" PLAY_LIB="${BASH_SOURCE[0]}"
}

play_xvfb() { # play_xvfb INNER: its exit status in $played
  unset SDL_VIDEODRIVER BRAWLWORKS_HEADLESS
  export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
  # A virtual server that another program's took the number of, or that did
  # not answer in time, is tried again.
  local attempt
  for attempt in 1 2 3; do
    rm -rf "$RUN/save" "$RUN/Brawlworks.cfg"
    timeout 600 xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 ${PLAY_SCREEN:-640x480x24}" bash "$1"; played=$?
    grep -q "No display was found" "$WORK/game.log" 2>/dev/null || break
    echo "no display on attempt $attempt"
    sleep $((attempt * 3))
  done
}

free_udp_port() { # free_udp_port NAME: sets port, or ends the test
  local candidate hex
  port=
  for _ in $(seq 1 50); do
    candidate=$((20000 + RANDOM % 30000))
    hex=$(printf '%04X' "$candidate")
    cat /proc/net/udp /proc/net/udp6 2>/dev/null | awk '{print $2}' | grep -qi ":$hex\$" || { port=$candidate; return 0; }
  done
  echo "$1: no free UDP port found"
  exit 1
}

# ---- Reading the screen.

# A pixel's colour as "r g b" (0..255).
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:; }
near() { # near "r g b" R G B: within 40 on each channel
  local a=($1) d i
  shift
  for i in 0 1 2; do
    d=$((a[i] - $1)); d=${d#-}; shift; [ "$d" -le 40 ] || return 1
  done
}
# The share of a rectangle's pixels that pass an fx test.
share() { convert "$1" -crop "$2" +repage -fx "$3" -format "%[fx:mean]" info:; }
# above A B: A is a number (not a tool's error message) greater than B.
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a ~ /^-?[0-9.]+([eE][-+]?[0-9]+)?$/ && a + 0 > b + 0) }'; }
# shows SHOT X Y PICTURE: the share (0..1) of a data-set picture's pixels
# (magenta, the see-through colour, left out) that the shot shows at (x, y);
# about 6000 of them are compared.
shows() {
  local dims w h step
  dims=$(identify -format "%w %h" "$4" 2>/dev/null) || { echo 0; return; }
  w=${dims% *} h=${dims#* }
  step=$(awk -v a=$((w * h)) 'BEGIN { s = sqrt(6000 / a) * 100; print (s > 100 ? 100 : s) }')
  convert \( "$1" -crop "${w}x${h}+$2+$3" +repage \) "$4" -sample "$step%" \
    -fx 'v.r>0.98&&v.g<0.02&&v.b>0.98 ? 0.5 : (abs(u.r-v.r)<0.06&&abs(u.g-v.g)<0.06&&abs(u.b-v.b)<0.06)' \
    -colorspace gray -depth 8 -format '%c' histogram:info: 2>/dev/null |
    awk '/gray\(128\)|#808080/ { next } { all += $1 } /#FFFFFF/ { same += $1 }
         END { printf "%.3f\n", all ? same / all : 0 }'
}
# pictures SHOT X Y FILE [X Y FILE]...: every picture of the program folder
# ($RUN) at least 40 % shown (buttons and labels cover the rest).
pictures() {
  local s=$1
  shift
  while [ $# -ge 3 ]; do
    above "$(shows "$s" "$1" "$2" "$RUN/$3")" 0.4 || return 1
    shift 3
  done
}
# The root-mean-square difference (0..1) of two pictures (FILE or
# FILE[GEOMETRY]); nothing when compare could not tell.
rmse_of() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\))$/\1/p'; }
# A frame with almost no variation: black, or one colour.
blank() { ! above "$(convert "$1" -colorspace gray -format '%[fx:standard_deviation]' info:)" 0.03; }
# The fight's countdown panel (128 x 78, centred, nine tenths opaque): the
# share of its lower caption slot that is dark, and of the plate's grey-blue
# band above that slot. Both are asked for, so that something dark in the
# arena where the slot stands (a pit, a tyre, the sky) is not taken for it.
ready_slot() { share "$1" 100x12+270+226 'r<0.16 && g<0.16 && b<0.16'; }
ready_band() { share "$1" 100x5+270+211 'abs(r-0.215)<0.05 && abs(g-0.24)<0.05 && abs(b-0.26)<0.05'; }
ready_hidden() { ! { above "$(ready_slot "$1")" 0.3 && above "$(ready_band "$1")" 0.6; }; }
# The fight's status bars, by the mobility bar of a robot with a drive.
drive_bar_shown() { near "$(pixel "$1" 35 460)" 255 160 0; }
# The fight's result title: the loss's red, or any of them (the tie's orange,
# the win's green or the loss's red).
lost_shown() { above "$(share "$1" 256x128+192+56 'r>0.7 && g<0.35 && b<0.35')" 0.02; }
result_shown() {
  above "$(share "$1" 256x128+192+56 'r>0.7 && g>0.3 && g<0.75 && b<0.3')" 0.02 ||
    above "$(share "$1" 256x128+192+56 'g>0.7 && r<0.55 && b<0.55')" 0.02 ||
    lost_shown "$1"
}
# The end dialog at the bottom right of a fight (640 x 480). A loss or a tie
# shows it with the title; a challenge's win only once the screen has faded
# to the trophy.
END_DIALOG=(456 372 "Graphics/Main Game/UI_Endgame_Dialog.bmp")
end_dialog_shown() { pictures "$1" "${END_DIALOG[@]}"; }

# ---- Inside the virtual server ($pid is the game's).

play_start() { # play_start [PROGRAM]: starts ./brawlworks (or PROGRAM) in $RUN and waits for its window ($win)
  cd "$RUN" || return 1
  ./"${1:-brawlworks}" >"$WORK/game.log" 2>&1 &
  pid=$!
  win=
  for _ in $(seq 1 240); do
    win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  [ -n "$win" ] || { echo "no game window"; return 1; }
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  return 0
}
shot() { import -window root "$WORK/$1.png"; }
# wait_for SHOT SECONDS TEST [ARGS...]: screenshots until the test passes on
# one (TEST SHOT.png ARGS...).
wait_for() {
  local name=$1 end=$((SECONDS + $2)) test=$3
  shift 3
  while [ $SECONDS -lt $end ]; do
    shot "$name"
    "$test" "$WORK/$name.png" "$@" && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the game ended early (waiting for $name)"; return 1; }
    sleep 0.25
  done
  echo "waited for $name with $test $* in vain"; return 1
}
# The game reads the mouse in relative mode, once a frame: the pointer goes
# to the corner, then in a later frame to the point, and the button is held
# across frames.
click() {
  xdotool mousemove_relative -- -2000 -2000; sleep 0.2
  xdotool mousemove_relative -- "$1" "$2"; sleep 0.2
  xdotool mousedown 1; sleep 0.2
  xdotool mouseup 1; sleep 0.2
}
# still SHOT: why a fight's view stopped at SHOT, printed: the countdown
# panel's look, and whether the screen still changes (a game that lost the
# focus pauses and shows its last frame).
still() {
  local rmse
  shot "$1-later"
  sleep 2
  shot "$1-later2"
  rmse=$(rmse_of "$WORK/$1-later.png" "$WORK/$1-later2.png")
  echo "the countdown panel: slot $(ready_slot "$WORK/$1.png") dark, band $(ready_band "$WORK/$1.png") plate;" \
    "the screen changed by ${rmse:-?} in 2 s; focus on $(xdotool getwindowfocus 2>/dev/null || echo none), game window ${win:-none}"
}
finish() { # closes the game (TERM) unless it has ended; its status goes to the log
  kill -0 "$pid" 2>/dev/null && kill -TERM "$pid"
  for _ in $(seq 1 120); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$pid" 2>/dev/null && { echo "the game did not quit"; kill -KILL "$pid"; return 1; }
  wait "$pid"; echo "exit status $?" >>"$WORK/game.log"
}

# ---- Message boxes: a window of the program's own beside its main window
# ($win), its buttons (80 x 24, 8 apart) in a row centred 12 pixels above
# its bottom edge.

box_window() { # box_window SECONDS: the box's window id, once one shows
  # beside the main window ($win; unknown, the larger of two windows)
  local end=$((SECONDS + $1)) w best area least ids X Y WIDTH HEIGHT SCREEN WINDOW
  while [ $SECONDS -lt $end ]; do
    ids=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "${win:-none}")
    if [ -n "${win:-}" ] || [ "$(echo "$ids" | grep -c .)" -ge 2 ]; then
      best= least=
      for w in $ids; do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
        area=$((WIDTH * HEIGHT))
        [ -z "$least" ] || [ "$area" -lt "$least" ] && { best=$w; least=$area; }
      done
      [ -n "$best" ] && { echo "$best"; return 0; }
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.25
  done
  return 1
}
box_click() { # box_click BOX N COUNT: clicks button N (from 1) of COUNT
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  local row=$(($3 * 80 + ($3 - 1) * 8))
  xdotool mousemove $((X + (WIDTH - row) / 2 + ($2 - 1) * 88 + 40)) $((Y + HEIGHT - 24))
  sleep 0.2
  xdotool mousedown 1; sleep 0.2; xdotool mouseup 1
}
box_gone() { # box_gone BOX SECONDS: the box's window closes
  local end=$((SECONDS + $2))
  while [ $SECONDS -lt $end ]; do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    sleep 0.25
  done
  return 1
}
box_answer() { # box_answer NAME BUTTON COUNT SECONDS: the box that shows within SECONDS
  # is shot as NAME (its place noted in $WORK/boxes.txt) and answered with
  # button BUTTON of its COUNT
  local box X Y WIDTH HEIGHT SCREEN WINDOW
  box=$(box_window "$4") || { echo "no box for $1"; return 1; }
  sleep 0.5
  shot "$1"
  eval "$(xdotool getwindowgeometry --shell "$box")"
  echo "$1 $X $Y $WIDTH $HEIGHT" >>"$WORK/boxes.txt"
  box_click "$box" "$2" "$3"
  box_gone "$box" 10 || { echo "the box $1 stayed after the click"; return 1; }
}
box_seen() { # box_seen SHOT GEOMETRY: a box's face with dark text on it
  above "$(share "$1" "$2" 'abs(r-0.83)<0.04 && abs(g-0.82)<0.04 && abs(b-0.78)<0.04')" 0.6 &&
    above "$(share "$1" "$2" 'r<0.25 && g<0.25 && b<0.25')" 0.01
}
note_failure() { echo "$*"; echo "$*" >>"$WORK/failed.txt"; }
box_results() { # box_results COUNT: after the run, what went wrong in it and
  # whether COUNT boxes showed with their text; false on any failure
  local failed=0 name x y w h
  if [ -s "$WORK/failed.txt" ]; then sed 's/^/FAILED: /' "$WORK/failed.txt"; failed=1; fi
  [ "$played" = 0 ] || { echo "FAILED: the run ended with status $played"; failed=1; }
  while read -r name x y w h; do
    if box_seen "$WORK/$name.png" "${w}x${h}+$x+$y"; then echo "ok: $name box shown with its text"
    else echo "FAILED: $name box shown with its text"; failed=1; fi
  done < <(cat "$WORK/boxes.txt" 2>/dev/null)
  [ "$(cat "$WORK/boxes.txt" 2>/dev/null | wc -l)" = "$1" ] || { echo "FAILED: not $1 boxes"; failed=1; }
  return $failed
}
