// The match fields of a session description: the game's and the arena's
// names in the session name, and the match state, match type and time
// limit in the second user word. Made on the stack around a description; it
// owns nothing, and its setters change only that description (the host
// publishes it).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/net/NetSessionInfo.h"

// Marks the game's sessions: {78378D61-8A3D-4E6F-B111-FCFCD435EFAB}, laid
// out as the GUID is in memory (the first three fields little-endian).
constexpr std::array<uint8_t, 16> kGameApplicationGuid = {0x61, 0x8D, 0x37, 0x78, 0x3D, 0x8A, 0x6F, 0x4E,
                                                           0xB1, 0x11, 0xFC, 0xFC, 0xD4, 0x35, 0xEF, 0xAB};

// Match states.
constexpr uint32_t kMatchPreMatch = 0;
constexpr uint32_t kMatchBattling = 1;
constexpr uint32_t kMatchFinishing = 2;
// Which user word holds the fields: bits 0-7 the match state, 8-15 the match
// type (1 to the death, 0 flag match), 16-23 the time limit in minutes.
constexpr int kSessionStateWord = 1;
// Separates the game's name from the arena's in the session name.
constexpr char kSessionNameSeparator = '\xFF';
// Stands for the separator's letter inside the game's name (no character of
// code page 1251 has this byte).
constexpr char kSessionNameLetterFF = '\x98';

class SessionState {
 public:
  explicit SessionState(NetSessionInfo& info) : info_(&info) {}
  explicit SessionState(NetSessionInfo* info) : info_(info) {}
  virtual ~SessionState() = default;

  uint32_t MatchState() const { return Word() & 0xFF; }
  void SetMatchState(uint32_t state) { SetBits(0, state); }
  // "Pre-match", "Battling", "Finishing", or empty for any other state.
  const char* MatchStateText() const;
  uint32_t MatchType() const { return (Word() >> 8) & 0xFF; }
  void SetMatchType(uint32_t type) { SetBits(8, type); }
  // Minutes; 0 for none.
  uint32_t TimeLimit() const { return Word() >> 16; }
  void SetTimeLimit(uint32_t minutes) { SetBits(16, minutes); }
  void SetMaxPlayers(uint32_t count) { info_->SetMaxPlayers(count); }

  // The session name is the game's name, then, when there is an arena, the
  // separator and the arena's name. The separator byte is also the letter
  // "я" of code page 1251: in the game's name that letter travels as the one
  // byte the code page leaves unused, so a name holding it comes back whole
  // and is not cut there.
  std::string GameName() const;
  std::string ArenaName() const;
  void SetGameName(const std::string& name) { SetNameFields(name, ArenaName()); }
  void SetArenaName(const std::string& name) { SetNameFields(GameName(), name); }
  void SetNameFields(const std::string& game, const std::string& arena);

 private:
  uint32_t Word() const { return info_->UserWord(kSessionStateWord); }
  void SetBits(int shift, uint32_t value) {
    const uint32_t mask = 0xFFu << shift;
    info_->SetUserWord(kSessionStateWord, (Word() & ~mask) | ((value & 0xFFu) << shift));
  }

  NetSessionInfo* info_;
};
