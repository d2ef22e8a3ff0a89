#!/usr/bin/env bash
# display-sizes.sh PROGRAM_DIR [SHOTS_DIR]: fights at every display size the
# graphics options offer, in full screen and in a window, on virtual X
# servers without and with a window manager (evilwm), switching between the
# modes in one program run as a player does in the options. Three runs, at
# once, each on a virtual X server of its own:
#   wide:  no window manager, a 1280 x 800 desktop (another shape than the
#          game's): full screen at 1024 x 768 from the settings, then a window;
#   wm:    evilwm, 1024 x 768: full screen at 800 x 600 from the settings,
#          then a window, then full screen at 640 x 480 (the menus only);
#   small: no window manager, 800 x 600: a window, then full screen at
#          640 x 480.
# Each run begins with a challenge (the developer start) that is given up,
# so that the player keeps the robot; then, for each step, the options are
# set (full screen and a size by the mode arrows, or the window) and
# applied, and a challenge begun through the menus is given up as well.
# Every screen is checked on screenshots mapped back to the game's own pixels
# (the window's client area, or in full screen the picture scaled to the
# desktop with its shape kept): the window's size and place, the menus, the
# head-up display, the leave dialog in the middle and a click on its "yes",
# the result and the end dialog whole in the corner, and a click on its
# main-menu button. PLAY_RUNS="wide small" plays only those runs;
# PLAY_TRACE=1 notes each screen as it is reached.
# Fails at once without xvfb-run, xdotool, ImageMagick or evilwm (the
# installer installs them).
set -u
. "$(dirname "$0")/play-lib.sh"
play_setup display-sizes "${1:-}"
shots=${2:-}
command -v evilwm >/dev/null || { echo "display-sizes: evilwm is missing (scripts/install-deps.sh)"; exit 1; }

inner="$work/inner.sh"
cat >"$inner" <<'INNER'
set -u
. "$PLAY_LIB"
note() { echo "[$PLAY_SCREEN, $WM, $SECONDS s] $*"; }
fail() {
  echo "FAILED ($PLAY_SCREEN, $WM): $*"
  echo "(the keyboard's window: $(xdotool getwindowfocus 2>&1), the game's: $win)"
  finish
  exit 1
}
[ "$WM" != none ] && { "$WM" >/dev/null 2>&1 & sleep 1; }
# Shots and views are many: stored fast rather than small.
shot() { import -window root -quality 1 "$WORK/$1.png"; }
# A large fight's display on a virtual X server under load may draw only a
# few frames a second: the moves and the button are held longer than in
# play-lib's click, so that a frame sees each of them.
click() {
  xdotool mousemove_relative -- -3000 -3000; sleep 0.3
  xdotool mousemove_relative -- "$1" "$2"; sleep 0.4
  xdotool mousedown 1; sleep 0.5
  xdotool mouseup 1; sleep 0.3
}
desktop_w=${PLAY_SCREEN%%x*} rest=${PLAY_SCREEN#*x}
desktop_h=${rest%%x*}

window_geometry() { eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')"; }
# The game's picture in game pixels (view_w x view_h, the size it draws at
# now): the window's client area, scaled back when the picture fills a full
# screen (bars where the shapes differ). seen SHOT TEST [ARGS...] runs the
# test on SHOT-view.png.
seen() {
  local name X Y WIDTH HEIGHT pw ph
  name=$(basename "$1" .png)
  shift
  window_geometry
  read -r pw ph < <(awk -v W="$WIDTH" -v H="$HEIGHT" -v w="$view_w" -v h="$view_h" \
    'BEGIN { s = W / w < H / h ? W / w : H / h; printf "%d %d\n", w * s, h * s }')
  convert "$WORK/$name.png" -crop "${pw}x${ph}+$((X + (WIDTH - pw) / 2))+$((Y + (HEIGHT - ph) / 2))" +repage \
    -sample "${view_w}x${view_h}!" -quality 1 "$WORK/$name-view.png" && "$1" "$WORK/$name-view.png" "${@:2}"
}
# The window covers the desktop in full screen; in a window its client area
# is the interface's 640 x 480, wholly on the desktop.
placed() {
  local X Y WIDTH HEIGHT
  window_geometry
  geometry="${WIDTH}x${HEIGHT}+${X}+${Y}"
  if [ "$1" = full ]; then
    [ "$geometry" = "${desktop_w}x${desktop_h}+0+0" ]
  else
    [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] &&
      [ $((X + 640)) -le "$desktop_w" ] && [ $((Y + 480)) -le "$desktop_h" ]
  fi
}
# go X Y SHOT TEST [ARGS...]: a click that should lead to a screen; a lost
# click is made again, twice at most.
go() {
  local x=$1 y=$2 try
  shift 2
  for try in 1 2 3; do
    click "$x" "$y"
    wait_for "$1" 15 seen "${@:2}" >/dev/null && { [ -n "${PLAY_TRACE:-}" ] && note "$1"; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    note "no $1 yet after clicking ($x, $y)"
  done
  echo "no $1 after clicking ($x, $y) three times"; return 1
}

MENU=(136 240 "Graphics/Main Menu/UI_MainGadget.bmp" 536 300 "Graphics/Main Menu/UI_Main_SideBox.bmp")
OPTIONS=(90 0 "Graphics/Options/UI_Options_Graphics.bmp")
SETUP=(156 70 "Graphics/Select Game/UI_SelectGame.bmp")
# The modes' previews are much alike: the challenge's is the one shown
# nearly whole.
challenge_shown() { above "$(shows "$1" 212 147 "$RUN/Graphics/Select Game/UI_ChallengePreview.bmp")" 0.85; }
ROBOTS=(35 71 "Graphics/Select Bots/UI_SelectRobot.bmp")
ARENA=(120 65 "Graphics/Select Arena/UI_SelectArena.bmp")
WAGER=(160 68 "Graphics/Challenge/UI_Wager.bmp")
LEAVE="Graphics/Main Game/UI_ExitArena_Dialog.bmp"  # 256 x 90, in the middle
END="Graphics/Main Game/UI_Endgame_Dialog.bmp"      # 180 x 104, 4 from the corner
NEXT=(548 447)

# A fight's screen at size_w x size_h: the head-up display's four status
# bars, the leave dialog, the loss's title and the end dialog.
hud_shown() {
  local p
  p=($(convert "$1" -crop "112x1+35+$((size_h - 20))" +repage -depth 8 txt:- |
    awk -F'[(),:]' '$1 == "0" || $1 == "37" || $1 == "74" || $1 == "111" { print $4, $5, $6 }'))
  [ ${#p[@]} = 12 ] && near "${p[*]:0:3}" 255 160 0 && near "${p[*]:3:3}" 0 255 0 &&
    near "${p[*]:6:3}" 204 255 0 && near "${p[*]:9:3}" 0 175 255
}
leave_shown() { pictures "$1" $(((size_w - 256) / 2)) $(((size_h - 90) / 2)) "$LEAVE"; }
lost() {
  above "$(share "$1" "384x128+$((size_w / 2 - 192))+$((size_h / 4 - 64))" 'r>0.7 && g<0.35 && b<0.35')" 0.02 &&
    pictures "$1" $((size_w - 184)) $((size_h - 108)) "$END"
}

# fight NAME MODE: from the countdown to the main menu, with the checks.
fight() {
  local name=$1 mode=$2 try
  view_w=$size_w view_h=$size_h
  wait_for "$name-1-countdown" 60 seen hud_shown || fail "$name: the head-up display"
  placed "$mode" || fail "$name: the window is $geometry"
  for try in 1 2 3; do
    [ "$try" = 3 ] && fail "$name: the leave dialog in the middle"
    xdotool key Escape
    wait_for "$name-2-leave" 20 seen leave_shown >/dev/null && break
    note "no leave dialog yet after Escape"
  done
  go $(((size_w - 256) / 2 + 90)) $(((size_h - 90) / 2 + 62)) "$name-3-lost" lost ||
    fail "$name: the leave dialog's \"yes\", the result and the end dialog"
  # The menus are 640 x 480 whatever the fights' size.
  view_w=640 view_h=480
  go $((size_w - 89)) $((size_h - 29)) "$name-4-menu" pictures "${MENU[@]}" ||
    fail "$name: the end dialog's main-menu button"
  note "$name: a whole fight at $size_w x $size_h ($mode)"
}
# options MODE ARROWS: the graphics options set (the mode arrow clicked
# ARROWS times, to the left when negative) and applied, back at the menu.
# Each click is made again until the panel shows it taken.
# The radio button other than the clicked one (which the cursor covers)
# looks more like the one that is off than like the one that is on.
deselected() {
  local off on
  off=$(shows "$1" "$2" "$3" "$RUN/Graphics/Common/UI_RadioButton_Deselect.bmp")
  on=$(shows "$1" "$2" "$3" "$RUN/Graphics/Common/UI_RadioButton_Select.bmp")
  above "$off" "$(awk -v x="$on" 'BEGIN { print x + 0.1 }')"
}
label_changed() { # label_changed VIEW: the mode's label differs from the last one
  local rmse
  rmse=$(rmse_of "$WORK/$step-0-label.png[150x22+320+266]" "$1[150x22+320+266]")
  [ -n "$rmse" ] && above "$rmse" 0.02
}
options() {
  local mode=$1 arrows=$2 x=486 y=158 other=170 try
  view_w=640 view_h=480
  go 587 324 "$step-0-options" pictures "${OPTIONS[@]}" || fail "$step: the options"
  sleep 0.5  # the panel's slide
  [ "$mode" = window ] && y=178 other=150
  go 398 "$y" "$step-0-$mode" deselected 390 "$other" || fail "$step: the options' $mode button"
  [ "$arrows" -lt 0 ] && x=300 arrows=$((-arrows))
  for _ in $(seq 1 "$arrows"); do
    cp "$WORK/$step-0-$mode-view.png" "$WORK/$step-0-label.png"
    go "$x" 273 "$step-0-$mode" label_changed || fail "$step: the mode arrows"
  done
  for try in 1 2 3; do
    click 464 414
    for _ in 1 2 3 4 5 6; do placed "$mode" && break 2; sleep 1; done
  done
  go 386 414 "$step-0-menu" pictures "${MENU[@]}" || fail "$step: back from the options"
  placed "$mode" || fail "$step: the window is $geometry after the options"
}
# challenge: one begun through the menus (the carousel turned to it).
challenge() {
  view_w=640 view_h=480
  go 371 291 "$step-0-setup" pictures "${SETUP[@]}" || fail "$step: game setup"
  for turn in 1 2 3 4 5; do
    [ "$turn" = 5 ] && fail "$step: the challenge on the carousel"
    seen "$WORK/$step-0-setup.png" challenge_shown && break
    click 409 308
    sleep 0.5
    shot "$step-0-setup"
  done
  go "${NEXT[@]}" "$step-0-robots" pictures "${ROBOTS[@]}" || fail "$step: robots"
  go "${NEXT[@]}" "$step-0-arena" pictures "${ARENA[@]}" || fail "$step: arena"
  go "${NEXT[@]}" "$step-0-wager" pictures "${WAGER[@]}" || fail "$step: wager"
  click "${NEXT[@]}"
}

# A run that begins in full screen has it in its settings, as a player who
# chose it before.
if [ -n "$BEGIN" ]; then
  IFS=: read -r _ w h <<<"$BEGIN"
  printf '%s\n' "[Begin Graphics Config]" "3DHardware=1" "FullScreen=1" "FSDisplayWidth=640" "FSDisplayHeight=480" \
    "FS3DDisplayWidth=$w" "FS3DDisplayHeight=$h" "BitsPerPixel=16" "[End Graphics Config]" >"$RUN/Brawlworks.cfg"
fi
play_start || fail "no game window"
win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
IFS=: read -r mode w h <<<"${BEGIN:-window}"
step="1-$mode${w:+-$w}" size_w=${w:-640} size_h=${h:-480}
fight "$step" "$mode"
# STEPS: "window", or "full:W:H:ARROWS" (the mode arrows' clicks from the
# mode shown to that size, negative to the left); ":look" after either
# only looks at the menus after the options, without a fight.
for s in $STEPS; do
  IFS=: read -r mode w h arrows look <<<"$s"
  [ "$mode" = window ] && look=$w w= h=
  step="$((${step%%-*} + 1))-$mode${w:+-$w}"
  options "$mode" "${arrows:-0}"
  [ -n "$look" ] && { note "$step: the menus whole ($mode)"; continue; }
  challenge
  size_w=${w:-640} size_h=${h:-480}
  fight "$step" "$mode"
done
finish
exit 0
INNER

# The mode arrows step through 16, 24 and 32 bits of a size before the next
# size.
export BRAWLWORKS_START_SCREEN="MAIN_GAME:robot=Practice3.bot,mode=challenge"
run() { # run NAME WM SCREEN BEGIN STEPS: in a folder of its own; its status in $work/NAME/status
  export RUN="$work/$1/game" WORK="$work/$1" WM=$2 PLAY_SCREEN=$3 BEGIN=$4 STEPS=$5
  mkdir -p "$WORK"
  program_folder "$program" "$RUN"
  play_xvfb "$inner" >"$WORK/out.txt" 2>&1
  echo "$played" >"$WORK/status"
}
began=$SECONDS
runs=(${PLAY_RUNS:-wide wm small})
for name in "${runs[@]}"; do
  case $name in
    wide) run wide none 1280x800x24 full:1024:768 window & ;;
    wm) run wm evilwm 1024x768x24 full:800:600 "window full:640:480:-3:look" & ;;
    small) run small none 800x600x24 "" full:640:480:0 & ;;
  esac
done
wait
echo "played for $((SECONDS - began)) s"
fail=0
for name in "${runs[@]}"; do
  cat "$work/$name/out.txt"
  if [ "$(cat "$work/$name/status" 2>/dev/null)" != 0 ]; then
    fail=1
    echo "--- game log ($name)"
    cat "$work/$name/game.log"
  fi
  # Every shot of a run that failed; of one that passed, each fight's views.
  if [ -n "$shots" ]; then
    mkdir -p "$shots/$name" && rm -f "$shots/$name"/*.png && cp "$work/$name/game.log" "$shots/$name"/
    if [ "$(cat "$work/$name/status" 2>/dev/null)" != 0 ]; then
      cp "$work/$name"/*.png "$shots/$name"/ 2>/dev/null
    else
      for f in "$work/$name"/*-[13]-*-view.png; do [ -f "$f" ] && convert "$f" "$shots/$name/$(basename "$f")"; done
    fi
  fi
done
exit $fail
