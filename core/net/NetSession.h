// The network session: hosting, joining and polling a game session.
#pragma once
#include <cstdint>
#include <string>

// Thrown by pointer for every failing network call; the catcher deletes it.
class VtNetException {
 public:
  explicit VtNetException(int32_t code) : code_(code) {}
  virtual ~VtNetException() = default;
  int32_t Code() const { return code_; }
  std::string Text() const;

 private:
  int32_t code_;
};

// What the session tells the game about.
class NetEventHandler {
 public:
  virtual ~NetEventHandler() = default;
};

// A view of a session description.
struct NetSessionInfo {
  uint32_t userWords[4] = {0, 0, 0, 0};
  uint32_t maxPlayers = 0;
  uint32_t currentPlayers = 0;
  std::string name;
};

class NetSession {
 public:
  NetSession();
  virtual ~NetSession();

  // The session owns the handler and deletes it with itself.
  void SetEventHandler(NetEventHandler* handler);
  NetEventHandler* EventHandler() const { return handler_; }
  // Closes the session; throws VtNetException* on failure.
  virtual void Shutdown();
  // True while joined to or hosting a session.
  virtual bool IsOpen() const;
  // Fills the current session description; throws VtNetException* without one.
  virtual void GetSessionInfo(NetSessionInfo& info);

 private:
  NetEventHandler* handler_ = nullptr;
};
