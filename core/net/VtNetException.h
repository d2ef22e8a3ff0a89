// The one exception of the network layer: thrown by pointer (created with
// new) by every failing session call; the code that catches it deletes it.
#pragma once
#include <cstdint>
#include <string>

class VtNetException {
 public:
  explicit VtNetException(int32_t code) : code_(code) {}
  virtual ~VtNetException() = default;
  int32_t Code() const { return code_; }
  // The failure's wording, as the multiplayer screens show it.
  std::string Text() const;

 private:
  int32_t code_;
};

// The wording of a failure code that was returned rather than thrown, as
// VtNetException::Text gives it.
std::string NetFailureText(int32_t code);
