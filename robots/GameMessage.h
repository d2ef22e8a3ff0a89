// A match event for the crowd ambience: kind 1 damage (an amount and the
// part's shown name), kind 2 the end of a fight. Built on the stack, handed
// to the match world and dropped.
#pragma once
#include <cstdint>
#include <string>

class GameMessage {
 public:
  static constexpr int32_t kDamage = 1;
  static constexpr int32_t kEndOfFight = 2;

  GameMessage() = default;
  // The damage event.
  GameMessage(int32_t amount_, std::string first_, std::string second_)
      : kind(kDamage), amount(amount_), first(std::move(first_)), second(std::move(second_)) {}
  virtual ~GameMessage() = default;

  int32_t kind = 0;
  int32_t amount = 0;
  std::string first;
  std::string second;
};
