// What the next game will be: the player roster, the network mode and the
// game parameters of the configuration file.
#pragma once
#include <cstdint>
#include <list>
#include <string>

class PlayerProfileEntry {
 public:
  virtual ~PlayerProfileEntry() = default;
  const std::string& Name() const { return name_; }
  void SetName(const std::string& v) { name_ = v; }
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& v) { fileName_ = v; }
  const std::string& Folder() const { return folder_; }
  void SetFolder(const std::string& v) { folder_ = v; }

 private:
  std::string name_ = "Player Name";
  std::string fileName_ = "File Name";
  std::string folder_;
};

class GameSetup {
 public:
  GameSetup();
  virtual ~GameSetup();

  // Roster: players are the folders under "save" that hold "player.bwp".
  // 0 when "save" is there but cannot be read (RosterError gives the errno):
  // the roster is then empty, and the game-parameter section goes on naming
  // the player it named rather than none.
  int LoadPlayers();
  bool RosterReadable() const { return rosterError_ == 0; }
  int RosterError() const { return rosterError_; }
  void CreatePlayer(const std::string& name);
  void AddPlayerRecord(const std::string& name);
  void ClearRoster();
  void SelectPlayer(const std::string& name);
  std::string CurrentPlayerName() const;
  std::string CurrentPlayerFilePath() const;
  size_t PlayerCount() const { return roster_.size(); }

  // Mode: 0 host, 1 join, 2 single player.
  void SetModeHost() { mode_ = 0; }
  void SetModeJoin() { mode_ = 1; }
  void SetModeSingle() { mode_ = 2; }
  bool IsHosting() const { return mode_ == 0; }
  bool IsSinglePlayer() const { return mode_ == 2; }

  // The game parameters Forces and HostArbitration (0 or 1), read and
  // written with the game-parameter section.
  uint8_t Forces() const { return forces_; }
  void SetForces(uint8_t v) { forces_ = v; }
  uint8_t HostArbitration() const { return hostArbitration_; }
  void SetHostArbitration(uint8_t v) { hostArbitration_ = v; }

  // The game-parameter section (MRU, Forces, HostArbitration).
  int ReadGameParameterConfig(const std::string& path);
  int WriteGameParameterConfig(const std::string& path);
  bool GameParameterConfigRead() const { return configRead_; }

 private:
  std::list<PlayerProfileEntry*> roster_;
  int mode_ = 2;
  int protocol_ = 2;
  bool configRead_ = false;
  int rosterError_ = 0;
  std::string mruRead_;  // the MRU value as the section gave it
  uint8_t forces_ = 0;
  uint8_t hostArbitration_ = 0;
};
