// A participant of the game: a stable of robots with a current one, money,
// winnings and tournament progress, kept in "player.bwp". The same class is
// the base of every controller of a robot in a fight; NetworkPlayer stands
// for a robot that another program drives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "robots/Bot.h"

class ByteReader;
class ByteWriter;

// How reading a player file went.
struct PlayerReadResult {
  enum Status { kOk, kMissing, kEnded, kRefused };
  Status status = kOk;
  std::string reason;
  // Where a file that failed was kept aside (native path), if it was.
  std::string keptAs;
  bool Failed() const { return status == kEnded || status == kRefused; }
};

class Player {
 public:
  static constexpr int32_t kFileVersion = 103;
  static constexpr int32_t kFirstFileVersion = 100;
  static constexpr int kMaxRobots = 256;
  // The tournament ladder's steps; the ladder level is 1 to this.
  static constexpr int kLadderSteps = 7;
  // The largest player file read.
  static constexpr size_t kMaxFileBytes = 64u << 20;
  enum Kind { kHuman = 0, kComputer = 1, kHouseRobot = 2, kNetworkPeer = 3 };

  Player();
  // Reads the player file (a data name, "save\Bob\player.bwp"); see
  // LoadFile. A file that failed is replaced by what could be read of it.
  explicit Player(const std::string& path);
  // Deletes the robots it owns.
  virtual ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // ---- Virtual operations.
  // The robot becomes current; its position, the count when absent (the
  // current index is then 0).
  virtual int SelectBot(Bot* bot);
  // The first robot with that garage id, or the first robot.
  virtual void SelectBotById(int id);
  // Moves the selection, wrapping at both ends.
  virtual void StepSelection(int delta);
  // The current robot's update; true.
  virtual bool Update(float dt);
  virtual int PlayerKind() const { return kHuman; }
  // Whether the player is ready for the match (house robots answer for
  // themselves).
  virtual bool ReadyForMatch() { return true; }
  virtual void OnControl(int key, bool released);

  // ---- The stable.
  // The robot is the player's from now on (unless it is forgotten); with
  // assignId it takes the next garage id. It becomes current.
  void AddBot(Bot* bot, bool assignId);
  // Deletes the robot when it is the player's. Removing the current robot
  // or one before it moves the selection back by one; while robots are
  // left one of them stays selected.
  void RemoveBot(Bot* bot);
  void DeleteBots();
  // Lets go of the robots without deleting them (controllers of robots
  // that belong to others).
  void ForgetBots();
  void CopyBots(std::vector<Bot*>& out) const;
  Bot* GetCurrentBot() const;
  int BotCount() const { return static_cast<int>(robots_.size()); }
  Bot* BotAt(int i) const { return i >= 0 && i < BotCount() ? robots_[static_cast<size_t>(i)] : nullptr; }
  int CurrentIndex() const { return current_; }
  void ApplyControl(int key, bool released) { OnControl(key, released); }

  // ---- The record.
  // Winnings 0, money 1000, next garage id 1, counter 1, ladder level 1,
  // not champion; the robots and the name stay.
  void Reset();
  int GetMoney() const { return money_; }
  void SetMoney(int money) { money_ = money; }
  int TotalWinnings() const { return winnings_; }
  void SetWinnings(int winnings) { winnings_ = winnings; }
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int NextGarageId() const { return nextId_; }
  int Counter() const { return counter_; }
  int LadderLevel() const { return ladderLevel_; }
  void SetLadderLevel(int level) { ladderLevel_ = level; }
  bool Champion() const { return champion_; }
  void SetChampion(bool champion) { champion_ = champion; }
  bool Active() const { return active_; }
  void SetActive(bool active) { active_ = active; }

  // ---- "player.bwp": versions 100 to 103 read, 103 written.
  // Reads the record; stops at the first robot that fails (the robots read
  // before it, and the part of it that was read, stay). A version outside
  // 100 to 103 is refused. A robot's sound that breaks the sound rule is
  // left out, said with the file's name when given.
  [[nodiscard]] PlayerReadResult ReadFromStream(ByteReader& in, std::string_view file = {});
  void WriteToStream(ByteWriter& out) const;
  // Deletes the robots and reads the file (a native path). A missing or
  // empty file leaves the start values. After a failure the start values
  // come back (with the robots read); the file is then kept aside as
  // "<file>.bad" (".bad2", ... when taken) so that no later save replaces
  // it, and the player is told.
  [[nodiscard]] PlayerReadResult LoadFile(const std::string& nativePath);
  // Writes the file atomically: beside it, synced, then renamed over it, so
  // a crash or a full disk never loses the previous file. false on failure.
  [[nodiscard]] bool SaveFile(const std::string& nativePath) const;
  // The same for a data name ("save\Bob\player.bwp"); 1 on success.
  virtual int Save(const std::string& path);

 protected:
  std::vector<Bot*> robots_;

 private:
  int32_t money_ = 1000;
  int32_t winnings_ = 0;
  int32_t current_ = -1;
  int32_t nextId_ = 1;
  int32_t counter_ = 1;
  int32_t ladderLevel_ = 1;
  bool champion_ = false;
  std::string name_;
  bool active_ = true;
};

// The local stand-in of a robot that another program drives: it applies the
// poses that program sends.
class NetworkPlayer : public Player {
 public:
  // How long a remote robot ignores poses after one of its parts touched
  // something (milliseconds).
  static constexpr uint32_t kHoldMilliseconds = 300;

  bool Update(float dt) override;
  int PlayerKind() const override { return kNetworkPeer; }
  // A pose received from the robot's program; poses that are no numbers
  // are dropped.
  void ApplyRemotePose(const Vector3& position, const Quaternion& orientation);
  bool IsZeroPose() const { return lastPosition_ == Vector3(); }
  bool ZeroPoseFlag() const { return zeroPose_; }
  const Vector3& LastPosition() const { return lastPosition_; }

  // The process-wide pose hold, started by a contact of a remote robot.
  static void StartPoseHold();
  static bool PoseHeld() { return hold_; }
  static void EndPoseHold() { hold_ = false; }

 private:
  Vector3 lastPosition_;
  Quaternion lastOrientation_{0.0f, 0.0f, 0.0f, 0.0f};
  bool zeroPose_ = true;
  int32_t counter_ = 0;

  static bool hold_;
  static uint32_t holdTime_;
};
