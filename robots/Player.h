// A player: name, robots and money, kept in the player's file.
#pragma once
#include <string>

class Player {
 public:
  Player();
  // Reads the player from its file.
  explicit Player(const std::string& path);
  virtual ~Player();

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  // Writes the player's file; 1 on success.
  virtual int Save(const std::string& path);

 private:
  std::string name_;
};
