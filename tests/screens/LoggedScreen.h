// Screens of the game a test does not build stand in as screens that log
// their activations, under a screen manager of the test's own.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "ui/ScreenManager.h"
#include "ui/controls/UiWindow.h"

namespace screentest {

using Log = std::vector<std::string>;

// Logs "<NAME> <transition>" on each activation.
class LoggedScreen : public UiWindow {
 public:
  LoggedScreen(Log& log, std::string name) : log_(&log), name_(std::move(name)) {}
  int Activate(int transition) override {
    if (!created) Create(name_.c_str(), WS_UI_VISIBLE, 1, 0, 0, 640, 480, nullptr, NextControlId());
    log_->push_back(name_ + " " + std::to_string(transition));
    return 1;
  }

 private:
  Log* log_;
  std::string name_;
};

class Manager : public ScreenManager {
 public:
  Manager() = default;
};

}  // namespace screentest
