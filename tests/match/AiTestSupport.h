// Fixtures of the computer-opponent tests: a world that records the probes
// and answers them as a test says, a clock that moves only when told, and
// robots of parts with one key each whose weight a test sets.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "match/ai/AiWorld.h"
#include "platform/Time.h"
#include "robots/Bot.h"
#include "robots/BotComponent.h"
#include "robots/ComponentControl.h"
#include "world/GameObject.h"

namespace aitest {

struct Ray {
  Vector3 from, to;
};

class FakeWorld : public AiWorld {
 public:
  float Probe(const Vector3& from, const Vector3& to) override {
    rays.push_back({from, to});
    return answer ? answer(from, to) : 1.0f;
  }
  Bot* TargetOf(const Bot*) override { return target; }
  void MarkGoal(const Vector3& goal) override { marks.push_back(goal); }
  void HoldStill(bool on) override {
    held = on;
    ++holds;
  }

  std::function<float(const Vector3&, const Vector3&)> answer;
  Bot* target = nullptr;
  std::vector<Ray> rays;
  std::vector<Vector3> marks;
  // Whether the opponent holds the world still now; how often it switched.
  bool held = false;
  int holds = 0;
};

// The program's tick count, standing still unless a test moves it.
class TestClock {
 public:
  explicit TestClock(uint32_t start = 1000000) : now(start) {
    platform::SetTickSource([this] { return now; });
  }
  ~TestClock() { platform::SetTickSource({}); }
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;
  uint32_t now;
};

// A part worked by one key, weighing it as told and recording what reaches it.
class KeyPart : public BotComponent {
 public:
  KeyPart(int key, int weight) : key_(key), weight(weight) { health = 1; }
  int AppendControlActions(ControlList& list) override {
    list.push_back(std::make_unique<WeaponControl>("key", key_, kNoClassId));
    return 1;
  }
  uint8_t ComputeActionWeight(const SenseRecord&, int) override { return static_cast<uint8_t>(weight); }
  void OnControl(Bot*, const ComponentControl& control, bool released) override {
    events.emplace_back(control.Key(), released);
    if (world) heldAtControl.push_back(world->held);
  }
  int key_;
  int weight;
  std::vector<std::pair<int, bool>> events;
  // When set, whether that world was held still at each control.
  const FakeWorld* world = nullptr;
  std::vector<bool> heldAtControl;
};

// A robot of one KeyPart per key (weights 100), standing at position with heading.
inline std::unique_ptr<Bot> MakeKeyBot(const std::vector<int>& keys, const Vector3& position = {}, float heading = 0) {
  auto bot = std::make_unique<Bot>();
  for (int key : keys) bot->AddComponent(std::make_unique<KeyPart>(key, 100), false);
  bot->Body()->SetPosition(position.x, position.y, position.z);
  bot->Body()->SetRotation(0.0f, heading, 0.0f);
  return bot;
}

inline KeyPart* PartOf(const Bot& bot, int key) {
  for (int i = 0; i < bot.ComponentCount(); ++i) {
    if (auto* p = dynamic_cast<KeyPart*>(bot.Component(i)); p && p->key_ == key) return p;
  }
  return nullptr;
}

}  // namespace aitest
