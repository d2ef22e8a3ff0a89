#!/usr/bin/env bash
# practice-fight.sh PROGRAM_DIR [SHOTS_DIR]: plays a practice fight under a
# virtual X server as a player would and checks what the screen shows.
# The game starts a fight between two generated robots in a generated arena
# (BRAWLWORKS_START_SCREEN=MAIN_GAME:...), real key presses drive the local
# robot forward and swing its axe, the time limit ends the fight, and the
# program is closed on the match screen. Screenshots are checked for the
# arena, both robots, the head-up display, the robot having moved and the end
# of the fight; the player's file is checked for the fight's counted result
# (a result decided on the match screen counts even when the program quits).
# BOT_INFO names the bot-info tool that reads the player's file.
set -u
. "$(dirname "$0")/play-lib.sh"
play_setup practice-fight "$1"
shots=${2:-}

# What the fight's screen shows.
cat >"$work/lib.sh" <<'LIB'
# The orange opponent alone could pass for the tie's title: the fight is over
# once the status bars are gone as well.
fight_over() { ! drive_bar_shown "$1" && result_shown "$1"; }
LIB

inner="$work/inner.sh"
cat >"$inner" <<'INNER'
set -u
. "$PLAY_LIB"
. "$WORK/lib.sh"
play_start || { finish; exit 1; }
moved() { above "$(rmse_of "$WORK/start.png" "$1")" 0.05; }
# The countdown: the robots still stand on their start points.
wait_for countdown 240 drive_bar_shown || { finish; exit 1; }
# The fight has begun once the countdown's panel is gone.
wait_for start 120 ready_hidden || { still start; finish; exit 1; }
# Forward until the view has moved, swinging the axe on the way.
xdotool keydown w
wait_for driven 60 moved; ok=$?
xdotool keyup w
for _ in 1 2 3 4; do xdotool keydown 1; sleep 0.3; xdotool keyup 1; sleep 0.3; done
[ $ok = 0 ] || { finish; exit 1; }
wait_for ended 300 fight_over || { finish; exit 1; }
wait_for dialog 30 end_dialog_shown
finish
INNER

export BRAWLWORKS_START_SCREEN="MAIN_GAME:robot=Practice3.bot,opponent=Practice1.bot,mode=challenge,seconds=20"
play_xvfb "$inner"
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work"/*.png "$shots"/ 2>/dev/null
[ $played = 0 ] || { echo "--- game log"; cat "$work/game.log"; exit 1; }
. "$work/lib.sh"

fail=0
check() { # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
# The head-up display: the four status bars in their colours beside their icons.
check "mobility bar" near "$(pixel "$work/start.png" 35 460)" 255 160 0
check "power bar" near "$(pixel "$work/start.png" 72 460)" 0 255 0
check "armour bar" near "$(pixel "$work/start.png" 109 460)" 204 255 0
check "air bar" near "$(pixel "$work/start.png" 146 460)" 0 175 255
# The arena during the countdown (the computer opponent may charge at once
# after it): a lit floor fills the lower half, the stands the top.
check "arena floor" above "$(share "$work/countdown.png" 640x200+0+260 'abs(r-g)<0.08 && abs(g-b)<0.08 && r>0.25 && r<0.8')" 0.3
check "arena stands" above "$(share "$work/countdown.png" 640x200+0+0 'max(r,max(g,b))-min(r,min(g,b))>0.25')" 0.03
# Both robots, textured: the player's light grey disc in the lower middle
# (the floor is darker), the orange opponent ahead of it (seen once the
# countdown's panel is gone).
check "own robot" above "$(share "$work/countdown.png" 320x160+160+280 'r>0.6 && abs(r-g)<0.06 && abs(g-b)<0.06')" 0.05
check "opponent robot" above "$(share "$work/start.png" 240x180+200+100 'r>0.7 && g>0.3 && g<0.75 && b<0.3')" 0.005
# Driving forward moved the view of the robots.
diff=$(rmse_of "$work/start.png" "$work/driven.png")
check "the robot drove" above "$diff" 0.05
# The end: the result's title, no status bars any more, then the end
# dialog at the bottom right (with the title, or after a win's trophy).
check "result picture" result_shown "$work/ended.png"
check "end dialog" end_dialog_shown "$work/dialog.png"
check "no status bars after the end" test "$(pixel "$work/ended.png" 35 460)" != "$(pixel "$work/start.png" 35 460)"
# The result (the computer opponent fights back: a win, a loss or a tie)
# counted although the program was closed on the match screen.
check "the program quit cleanly" grep -q "exit status 0" "$work/game.log"
player=$(ls "$run"/save/*/player.bwp 2>/dev/null | head -n 1)
check "a player file" test -n "$player"
bot_info=${BOT_INFO:-}
check "bot-info to read the player file (BOT_INFO=$bot_info)" test -x "$bot_info"
if [ -n "$player" ] && [ -x "$bot_info" ]; then
  check "the result is counted on the player's robot" grep -Eq "record (1-0-0|0-1-0|0-0-1)" <("$bot_info" "$player" --player 2>&1)
fi
[ $fail = 0 ] || { echo "--- game log"; cat "$work/game.log"; }
exit $fail
