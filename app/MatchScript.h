// Fights driven from outside, for tests and developers:
//   BRAWLWORKS_CONTROL_SCRIPT=FILE  the local robot's control actions, one a
//     line: "MS ACTION down|up", MS the milliseconds since the fight began
//     (the countdown's end), ACTION an input code (17) or its key name as
//     the help shows it ("W", "1"); blank lines and lines starting with '#'
//     are skipped. They reach the match screen as key presses do, so they
//     also travel to the peers of a network game.
//   BRAWLWORKS_EXIT_AFTER_MATCH=1   once a fight is decided, one line on the
//     standard output, "MATCH RESULT winner=<robot name, UTF-8>" or
//     "MATCH RESULT tie", and the program ends through its normal shutdown
//     a moment later (peers still agreeing on the winner hear it out).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ScreenManager;

struct ScriptedAction {
  uint32_t ms = 0;
  int code = 0;
  bool down = false;
};

// The actions of a script's text, in time order (equal times keep their
// order); false, with the line and the reason, when a line is not one.
[[nodiscard]] bool ParseControlScript(const std::string& text, std::vector<ScriptedAction>& actions, std::string& why);

// Runs a frame of the scripted match: the actions now due, the result once
// decided. Called by the game after the screens' frame.
void RunMatchScript(ScreenManager* screens);
