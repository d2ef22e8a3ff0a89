/*
 * Packs the two names into the session name, splits them at its first separator byte, and words
 * the match state. Nothing is cached: each call works on the description as it stands.
 */
#include "match/protocol/SessionState.h"

#include <algorithm>

const char* SessionState::MatchStateText() const {
  switch (MatchState()) {
    case kMatchPreMatch: return "Pre-match";
    case kMatchBattling: return "Battling";
    case kMatchFinishing: return "Finishing";
  }
  return "";
}

std::string SessionState::GameName() const {
  const std::string& name = info_->Name();
  // Without a separator find gives npos, and substr then takes the whole name.
  std::string game = name.substr(0, name.find(kSessionNameSeparator));
  std::replace(game.begin(), game.end(), kSessionNameLetterFF, kSessionNameSeparator);
  return game;
}

std::string SessionState::ArenaName() const {
  const std::string& name = info_->Name();
  const size_t at = name.find(kSessionNameSeparator);
  return at == std::string::npos ? std::string() : name.substr(at + 1);
}

void SessionState::SetNameFields(const std::string& game, const std::string& arena) {
  std::string name = game;
  std::replace(name.begin(), name.end(), kSessionNameSeparator, kSessionNameLetterFF);
  // No separator is written for an empty arena.
  if (!arena.empty()) name += kSessionNameSeparator + arena;
  info_->SetName(name);
}
