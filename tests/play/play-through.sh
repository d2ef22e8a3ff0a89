#!/usr/bin/env bash
# play-through.sh [--docs] PROGRAM_DIR [SHOTS_DIR]: plays the game under a
# virtual X server from a fresh program folder (no player, no settings) with
# key presses and mouse clicks only, as a new player meets it:
#   - a new player "robin" is made in the player selection,
#   - the Bot Lab fits the first chassis of the list to the player's robot
#     (dragged onto the robot's view) and saves it,
#   - a practice fight (game setup, robots, arena with the time limit cut to
#     one minute by its arrows) is fought to its end; the end dialog leads
#     back to the main menu,
#   - a challenge with the wager raised once is begun and given up through
#     the leave-the-arena dialog (a loss), and its end dialog leads back,
#   - the main menu's exit closes the game.
# Each screen is waited for by polling screenshots for the data set's
# pictures at their places (a lost click is tried again); the shots are
# checked for content, and the saved player file is read back with bot-info
# (BOT_INFO, or the tools beside the program folder): the player, the fitted
# chassis, the money it cost, the challenge's loss and the lost wager.
# SHOTS_DIR receives the screenshots. --docs also refreshes docs/main-menu.png,
# docs/bot-lab.png and docs/fight.png (320x240) from the run.
set -u
docs=
if [ "${1:-}" = --docs ]; then docs=$(cd "$(dirname "$0")/../.." && pwd)/docs; shift; fi
. "$(dirname "$0")/play-lib.sh"
play_setup play-through "${1:-}"
shots=${2:-}
bot_info=${BOT_INFO:-$program/../tools/bot-info/bot-info}

# What the fight's screen shows (as in the practice fight's test).
cat >"$work/fight.sh" <<'FIGHT'
# The head-up display's power and air bars (a robot without a drive has an
# empty mobility bar).
hud_shown() { near "$(pixel "$1" 72 460)" 0 255 0 && near "$(pixel "$1" 146 460)" 0 175 255; }
FIGHT

inner="$work/inner.sh"
cat >"$inner" <<'INNER'
set -u
. "$PLAY_LIB"
. "$WORK/fight.sh"
absent() { ! above "$(shows "$1" "$2" "$3" "$RUN/$4")" 0.3; }
# go X Y SHOT TEST [ARGS...]: a click that should lead to a screen; a click
# the game lost (nothing changed in 6 s) is made again, twice at most.
go() {
  local x=$1 y=$2 try
  shift 2
  for try in 1 2 3; do
    click "$x" "$y"
    # Long enough for a busy machine to draw the next screen: a click made
    # again on a screen that was only slow would go one screen too far.
    wait_for "$1" 20 "${@:2}" >/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    note "no $1 yet after clicking ($x, $y)"
  done
  echo "no $1 after clicking ($x, $y) three times"; return 1
}
# press X Y BEFORE AFTER GEOMETRY: clicks a button until the rectangle
# differs from the BEFORE shot (three tries): false if it never did.
press() {
  local try
  for try in 1 2 3; do
    click "$1" "$2"
    sleep 0.3
    shot "$4"
    changed "$3" "$4" "$5" && return 0
  done
  return 1
}
# begin SHOT SCREEN_PICTURES...: the navigation bar's begin button, until the
# fight's head-up display shows (loading the arena takes a while; a click is
# made again only while the screen still shows its pictures).
begin() {
  local name=$1 try
  shift
  for try in 1 2 3; do
    click "${NEXT[@]}"
    wait_for "$name" 30 hud_shown >/dev/null && return 0
    pictures "$WORK/$name.png" "$@" || break
    note "still no fight after clicking begin"
  done
  wait_for "$name" 60 hud_shown
}
changed() { # changed A B GEOMETRY: the two shots differ in the rectangle
  local rmse
  rmse=$(rmse_of "$WORK/$1.png[$3]" "$WORK/$2.png[$3]")
  [ -n "$rmse" ] && above "$rmse" 0.02
}
fail() { echo "FAILED: $*"; finish; exit 1; }
note() { echo "[$SECONDS s] $*"; }

MENU=(136 240 "Graphics/Main Menu/UI_MainGadget.bmp" 536 300 "Graphics/Main Menu/UI_Main_SideBox.bmp"
      128 32 "Graphics/Main Menu/UI_MainTitle.bmp")
PLAYERS=(116 116 "Graphics/Player/UI_SelectPlayer.bmp")
NEW_PLAYER=(186 246 "Graphics/Player/UI_NewPlayer.bmp")
MANAGER=(0 70 "Graphics/Bot Manager/UI_BotManager_Left.bmp")
LAB=(0 0 "Graphics/BotLab/UI_BotLab.bmp")
SETUP=(156 70 "Graphics/Select Game/UI_SelectGame.bmp" 290 420 "Graphics/Common/UI_NavBar.bmp")
ROBOTS=(35 71 "Graphics/Select Bots/UI_SelectRobot.bmp" 337 71 "Graphics/Select Bots/UI_SelectOpponent.bmp")
ARENA=(120 65 "Graphics/Select Arena/UI_SelectArena.bmp")
WAGER=(160 68 "Graphics/Challenge/UI_Wager.bmp" 290 420 "Graphics/Common/UI_NavBar.bmp")
LEAVE=(192 195 "Graphics/Main Game/UI_ExitArena_Dialog.bmp")
NEXT=(548 447)           # the navigation bar's "next" and "begin"
ended() { result_shown "$1" && end_dialog_shown "$1"; }
lost() { lost_shown "$1" && end_dialog_shown "$1"; }
player_made() { [ -d "$RUN/save/robin" ] && pictures "$1" "${PLAYERS[@]}" && absent "$1" "${NEW_PLAYER[@]}"; }
# The chassis stands in the lab's view (which changed from the empty lab's)
# and has a row in the list of fitted parts (white text).
fitted() {
  local rmse
  rmse=$(rmse_of "$WORK/08-bot-lab.png[300x220+20+70]" "$1[300x220+20+70]")
  [ -n "$rmse" ] && above "$rmse" 0.03 &&
    above "$(share "$1" 270x90+15+362 'r>0.8 && g>0.8 && b>0.8')" 0.005
}

play_start || fail "no game window"
note "the game has a window"
# A new program folder: the game makes a first player and shows the menu.
wait_for 01-main-menu 120 pictures "${MENU[@]}" || fail "main menu"
# A new player: the player selection, its new-player dialog, a typed name.
go 225 305 02-players pictures "${PLAYERS[@]}" || fail "player selection"
go 427 188 03-new-player pictures "${NEW_PLAYER[@]}" || fail "new player dialog"
click 334 298
xdotool type --delay 120 robin
sleep 0.5
shot 04-name-typed
go 356 328 05-player-made player_made || fail "the new player"
# OK keeps the new player, who is the current one now.
go 461 328 06-main-menu pictures "${MENU[@]}" || fail "back at the menu"

note "a new player"
# The Bot Lab through the Bot Manager.
go 451 291 07-bot-manager pictures "${MANAGER[@]}" || fail "Bot Manager"
go 585 376 08-bot-lab pictures "${LAB[@]}" || fail "Bot Lab"
fitted "$WORK/08-bot-lab.png" && fail "a new robot with parts"
# The first chassis of the list is picked up and dropped on the robot's view
# in steps over several frames.
for try in 1 2; do
  xdotool mousemove_relative -- -2000 -2000; sleep 0.2
  xdotool mousemove_relative -- 415 130; sleep 0.2
  xdotool mousedown 1; sleep 0.3
  for _ in 1 2 3 4 5; do xdotool mousemove_relative -- -50 10; sleep 0.2; done
  sleep 0.3
  xdotool mouseup 1
  wait_for 09-chassis-fitted 20 fitted >/dev/null && break
done
fitted "$WORK/09-chassis-fitted.png" || fail "the chassis fitted"
# Saved, finished: back to the Bot Manager (a robot left unsaved would stop
# at the question whether to save it).
click 596 365
sleep 0.5
go 596 461 10-bot-manager pictures "${MANAGER[@]}" || fail "Bot Manager after the lab"
cp "$RUN/save/robin/player.bwp" "$WORK/after-lab.bwp"
go 568 443 11-main-menu pictures "${MENU[@]}" || fail "menu after the lab"

note "the Bot Lab"
# A practice fight: mode, robots, arena with a one-minute limit.
go 371 291 12-game-setup pictures "${SETUP[@]}" 212 147 "Graphics/Select Game/UI_PracticePreview.bmp" ||
  fail "game setup"
go "${NEXT[@]}" 13-choose-bot pictures "${ROBOTS[@]}" || fail "robots"
go "${NEXT[@]}" 14-arena pictures "${ARENA[@]}" || fail "arena"
# The time limit down to none (5, 3, 1, none: the label stays as it is
# once there), then one step up: one minute, whatever clicks were lost.
TIME_LABEL=64x24+414+118
cp "$WORK/14-arena.png" "$WORK/15-arena-no-limit.png"
for step in 1 2 3 4 5 6 7; do
  [ "$step" = 7 ] && fail "the time limit's shorter arrow"
  press 396 129 15-arena-no-limit 15-arena-shorter "$TIME_LABEL" || break
  mv "$WORK/15-arena-shorter.png" "$WORK/15-arena-no-limit.png"
done
rm -f "$WORK/15-arena-shorter.png"
press 494 129 15-arena-no-limit 15-arena-one-minute "$TIME_LABEL" || fail "the time limit's longer arrow"
begin 16-countdown "${ARENA[@]}" || fail "the practice fight's head-up display"
wait_for 17-fight 60 ready_hidden || { still 17-fight; fail "the practice fight's start"; }
sleep 2
shot 18-fighting
# One minute of fighting, then the result and the end dialog.
wait_for 19-practice-end 100 ended || fail "the practice fight's end"
go 551 451 20-main-menu pictures "${MENU[@]}" || fail "menu after the practice fight"

note "the practice fight"
# A challenge: the carousel twice to the right, robots, arena, wager.
go 371 291 21-game-setup pictures "${SETUP[@]}" || fail "game setup again"
click 409 308
sleep 0.3
go 409 308 22-challenge pictures 212 147 "Graphics/Select Game/UI_ChallengePreview.bmp" || fail "challenge mode"
go "${NEXT[@]}" 23-choose-bot pictures "${ROBOTS[@]}" 212 32 "Graphics/Challenge/UI_Title_ChallengeBots.bmp" ||
  fail "challenge robots"
go "${NEXT[@]}" 24-arena pictures "${ARENA[@]}" || fail "challenge arena"
go "${NEXT[@]}" 25-wager pictures "${WAGER[@]}" || fail "wager"
press 460 216 25-wager 26-wager-raised 70x18+370+208 || fail "the wager did not change"
begin 27-challenge-countdown "${WAGER[@]}" || fail "the challenge's head-up display"
wait_for 28-challenge 60 ready_hidden || { still 28-challenge; fail "the challenge's start"; }
# Given up: Escape, then yes in the leave-the-arena dialog.
xdotool key Escape
wait_for 29-leave-arena 10 pictures "${LEAVE[@]}" || fail "leave-the-arena dialog"
go 282 256 30-challenge-lost lost || fail "the challenge's loss"
go 551 451 31-main-menu pictures "${MENU[@]}" || fail "menu after the challenge"

note "the challenge"
# The exit button closes the game.
click 587 422
for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$pid" 2>/dev/null && fail "the exit button did not close the game"
wait "$pid"; echo "exit status $?" >>"$WORK/game.log"
exit 0
INNER

started=$SECONDS
play_xvfb "$inner"
echo "played for $((SECONDS - started)) s"
[ -n "$shots" ] && mkdir -p "$shots" && rm -f "$shots"/*.png && cp "$work"/*.png "$work/game.log" "$shots"/ 2>/dev/null
[ $played = 0 ] || { echo "--- game log"; cat "$work/game.log"; exit 1; }

fail=0
check() { # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
for s in "$work"/[0-9]*.png; do
  check "$(basename "$s" .png) is not a blank frame" eval '! blank "$s"'
done
check "the game quit through its menu cleanly" grep -q "exit status 0" "$work/game.log"
check "the new player is the one remembered" grep -qx "MRU=robin" "$run/Brawlworks.cfg"
check "the new player's file" test -s "$run/save/robin/player.bwp"
if [ -x "$bot_info" ]; then
  "$bot_info" "$work/after-lab.bwp" --player >"$work/after-lab.txt" 2>&1
  "$bot_info" "$run/save/robin/player.bwp" --player >"$work/end.txt" 2>&1
  money() { sed -n 's/^player: money \(-*[0-9]*\),.*/\1/p' "$1"; }
  lab_money=$(money "$work/after-lab.txt") end_money=$(money "$work/end.txt")
  value=$(sed -n 's/.*garage id 1, value \([0-9]*\),.*/\1/p' "$work/after-lab.txt")
  check "the Bot Lab saved the player's robot with the chassis" grep -q '^    \[0\] .*"Box1"' "$work/after-lab.txt"
  check "the chassis was paid for (1000 - $lab_money = $value)" test "$((1000 - ${lab_money:-0}))" = "${value:-x}"
  check "the chassis is still fitted at the end" grep -q '^    \[0\] .*"Box1".*type' "$work/end.txt"
  check "one robot, one part" grep -q '1 components' "$work/end.txt"
  check "the practice fight counted nothing, the challenge a loss" grep -q "record 0-1-0" "$work/end.txt"
  check "the lost wager ($lab_money - 200 = $end_money)" test "$((${lab_money:-0} - 200))" = "${end_money:-x}"
  check "the wager is the robot's and the player's winnings" test "$(grep -c 'winnings -200' "$work/end.txt")" = 2
  [ $fail = 0 ] || { echo "--- after the lab"; cat "$work/after-lab.txt"; echo "--- at the end"; cat "$work/end.txt"; }
else
  check "bot-info to read the player file ($bot_info)" false
fi
if [ $fail = 0 ] && [ -n "$docs" ]; then
  mkdir -p "$docs"
  for pair in 11-main-menu:main-menu 09-chassis-fitted:bot-lab 18-fighting:fight; do
    convert "$work/${pair%%:*}.png" -resize 320x240 -strip -colors 256 "PNG8:$docs/${pair#*:}.png"
    echo "wrote $docs/${pair#*:}.png"
  done
fi
[ $fail = 0 ] || { echo "--- game log"; cat "$work/game.log"; }
exit $fail
