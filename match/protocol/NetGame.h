// The game's handler of session events.
#pragma once
#include <cstdint>

#include "core/net/NetSession.h"

class NetGame : public NetEventHandler {
 public:
  NetGame() = default;
  ~NetGame() override = default;
};

// A read-only view of a session description's match fields.
class SessionState {
 public:
  explicit SessionState(const NetSessionInfo& info) : info_(info) {}
  virtual ~SessionState() = default;
  // The match state, the low byte of the first user word.
  uint32_t MatchState() const { return info_.userWords[0] & 0xFF; }
  // Bits 8-15 of the first user word.
  uint32_t MatchType() const { return (info_.userWords[0] >> 8) & 0xFF; }
  // Bits 16-31 of the first user word (minutes).
  uint32_t TimeLimit() const { return info_.userWords[0] >> 16; }

 private:
  NetSessionInfo info_;
};
