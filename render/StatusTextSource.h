// A line source of the renderer's status text (frame rate, physics counts).
#pragma once
#include <string>

class StatusTextSource {
 public:
  virtual ~StatusTextSource() = default;
  virtual std::string Text() = 0;
};
