// A session description: what a search shows of a session and what its host
// publishes to the members.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class NetSessionInfo {
 public:
  NetSessionInfo() = default;
  virtual ~NetSessionInfo() = default;
  NetSessionInfo(const NetSessionInfo&) = default;
  NetSessionInfo& operator=(const NetSessionInfo&) = default;

  void SetApplicationGuid(const std::array<uint8_t, 16>& guid) { applicationGuid = guid; }
  void SetMaxPlayers(uint32_t n) { maxPlayers = n; }
  // The name is bytes (code page 1251 text, and the 0xFF separator).
  void SetName(const std::string& text) { name = text; }
  const std::string& Name() const { return name; }
  // User words 1 to 4 as i = 0 to 3; any other i throws std::out_of_range.
  void SetUserWord(int i, uint32_t value);
  uint32_t UserWord(int i) const;

  // The description's fields.
  uint32_t flags = 0;
  std::array<uint8_t, 16> instanceGuid{};
  std::array<uint8_t, 16> applicationGuid{};
  uint32_t maxPlayers = 0;
  uint32_t currentPlayers = 0;
  uint32_t userWords[4] = {0, 0, 0, 0};
  std::string name;

  // Where a search found the session; empty for a description made here.
  std::string hostAddress;
  uint16_t hostPort = 0;
};
