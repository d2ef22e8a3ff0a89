// Things that happen in a fight, announced to the match world's crowd
// ambience: a part took damage (kind 1: the amount after its resistances and
// the part's shown name), a fight is over (kind 2). An event is built on the
// stack, handed over and dropped; the listener copies what it keeps.
#pragma once
#include <cstdint>
#include <string>

class GameMessage {
 public:
  static constexpr int32_t kDamage = 1;
  static constexpr int32_t kEndOfFight = 2;

  // A plain record: no kind, both texts empty.
  GameMessage() = default;
  // The damage event.
  GameMessage(int32_t amount_, std::string first_, std::string second_)
      : kind(kDamage), amount(amount_), first(std::move(first_)), second(std::move(second_)) {}
  virtual ~GameMessage() = default;

  // The match screen's announcement at the end of a fight.
  static GameMessage EndOfFight() {
    GameMessage e;
    e.kind = kEndOfFight;
    return e;
  }

  int32_t kind = 0;
  int32_t amount = 0;
  std::string first;
  std::string second;
};

// What hears the events: the match world's crowd ambience.
class MatchEventListener {
 public:
  virtual ~MatchEventListener() = default;
  virtual void OnMatchEvent(const GameMessage& event) = 0;
};

// The listener the robots' services hand events to (RobotServices::NotifyAmbience);
// null for none, when events go nowhere.
void SetMatchEventListener(MatchEventListener* listener);
MatchEventListener* CurrentMatchEventListener();

// Installs a listener for the life of the object.
class ScopedMatchEventListener {
 public:
  explicit ScopedMatchEventListener(MatchEventListener* listener) : previous_(CurrentMatchEventListener()) {
    SetMatchEventListener(listener);
  }
  ~ScopedMatchEventListener() { SetMatchEventListener(previous_); }
  ScopedMatchEventListener(const ScopedMatchEventListener&) = delete;
  ScopedMatchEventListener& operator=(const ScopedMatchEventListener&) = delete;

 private:
  MatchEventListener* previous_;
};
