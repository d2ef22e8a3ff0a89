// Timed events of the match screen: each fires once, when its delay and
// duration have passed, and stays in the queue until it is cleared.
#pragma once
#include <functional>
#include <memory>
#include <vector>

struct TimedEvent {
  int id = 0;
  float delay = 0.0f;
  float duration = 0.0f;
  float elapsed = 0.0f;
  bool fired = false;
  std::function<void(int)> callback;
};

class TimedEventQueue {
 public:
  void Schedule(int id, float delay, float duration, std::function<void(int)> callback) {
    auto event = std::make_unique<TimedEvent>();
    event->id = id;
    event->delay = delay;
    event->duration = duration;
    event->callback = std::move(callback);
    events_.push_back(std::move(event));
  }
  // A callback may clear the queue and schedule anew: the walk stops there.
  void Tick(float dt) {
    for (size_t i = 0; i < events_.size(); ++i) {
      TimedEvent& e = *events_[i];
      e.elapsed += dt;
      if (e.elapsed > e.delay + e.duration && !e.fired) {
        e.fired = true;
        const size_t before = generation_;
        // A copy: the callback may clear the queue, and the event with it.
        const std::function<void(int)> callback = e.callback;
        if (callback) callback(e.id);
        if (generation_ != before) return;
      }
    }
  }
  void Clear() {
    events_.clear();
    ++generation_;
  }
  int Count() const { return static_cast<int>(events_.size()); }
  const TimedEvent* At(int i) const {
    return i >= 0 && i < Count() ? events_[static_cast<size_t>(i)].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<TimedEvent>> events_;
  size_t generation_ = 0;
};
