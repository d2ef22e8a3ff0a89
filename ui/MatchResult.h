// A fight's outcome on its way to the player's profile: decided when the
// fight ends, applied when the player leaves the match screen or, at the
// latest, when the program shuts down (closing the window must not dodge a
// lost stake).
#pragma once
#include <functional>
#include <string>

class Player;

enum MatchOutcome : int { kOutcomeNone = 0, kOutcomeWon = 1, kOutcomeLost = 2, kOutcomeTie = 3 };
// Game modes: 0 practice, 1 challenge, 2 tournament, 3 multiplayer.
constexpr int kModePractice = 0;
constexpr int kModeChallenge = 1;
constexpr int kModeTournament = 2;
constexpr int kModeMultiplayer = 3;
// The top of the tournament ladder.
constexpr int kTopLadderLevel = 7;

struct MatchResult {
  bool pending = false;
  // The robot leaves with its damage (challenge, tournament); otherwise the
  // profile is read back from its file first (multiplayer).
  bool keepDamage = false;
  int won = 0, lost = 0, tied = 0;
  int moneyDelta = 0;
  int ladderLevel = 0;
  // The player becomes champion (a tournament win at the top of the ladder).
  bool becomesChampion = false;
};

// The record of a fight's outcome in a mode: nothing pending in practice.
// wager is the stake of a challenge or the prize of a tournament fight.
MatchResult DecideMatchResult(int mode, int outcome, int wager, int ladderLevel, bool champion);

// What applying a result needs of the game: reading the current player back
// from its file (re-selecting its robot), and where the player is saved.
struct MatchResultTarget {
  Player* player = nullptr;
  std::string savePath;
  std::function<Player*()> reloadPlayer;
};

// Applies a pending record to the player and its current robot and saves the
// player; the record is no longer pending afterwards, whatever the save did.
// False when nothing was pending.
bool ApplyMatchResult(MatchResult& result, const MatchResultTarget& target);

// The program-wide record the match screen fills.
MatchResult& CurrentMatchResult();
