// What the next game will be: the player roster (the folders under "save"),
// the network mode and protocol, the host's game name, the wager, the hazard
// choices, the chosen opponent, the arena list with the chosen arena, and
// the game-parameter section of the configuration file.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "robots/ArenaInfo.h"

class Bot;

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

// Compares after upper-casing both characters; the shorter of a string and
// its prefix is less. -1, 0 or 1.
int CompareNoCase(const std::string& a, const std::string& b);

class GameSetup {
 public:
  static constexpr int kHazardChoices = 12;
  // How deep the arena search goes into subfolders.
  static constexpr int kMaxArenaDepth = 8;

  GameSetup();
  virtual ~GameSetup();
  GameSetup(const GameSetup&) = delete;
  GameSetup& operator=(const GameSetup&) = delete;

  // ---- Roster: players are the folders under "save" that hold "player.bwp".
  // Folder names are the players' names (UTF-8 on disk, code page 1251 here);
  // folders whose names are no valid player names are passed over. The
  // roster is in name order; the current player stays current.
  // 0 when "save" is there but cannot be read (RosterError gives the errno):
  // the roster is then empty, and the game-parameter section goes on naming
  // the player it named rather than none.
  int LoadPlayers();
  bool RosterReadable() const { return rosterError_ == 0; }
  int RosterError() const { return rosterError_; }
  // What LoadPlayers passed over although it stands where a player would:
  // a "player.bwp" that is no regular file (a folder, a named pipe), or an
  // entry of "save" that is no folder. Neither is touched.
  struct UnloadablePlayer {
    std::string name;    // the player's name (code page 1251)
    std::string path;    // native path of what is in the way
    std::string reason;  // why it cannot be loaded
    bool playerFolder;   // a folder of its own, not a plain entry of "save"
  };
  // Those the player should hear of: every player folder whose file is in
  // the way, and a plain entry of "save" when it is the player the settings
  // name (stray files there are no players).
  std::vector<UnloadablePlayer> UnloadablePlayers() const;
  // The player's own choice of the current player: the settings name that
  // player from now on, even when they named one that could not be loaded.
  void ChoosePlayer(const std::string& name);
  // Makes "save\<name>\player.bwp" (empty) and adds the player; false when
  // the name is no valid player name, the player exists already or the
  // folder cannot be made.
  [[nodiscard]] bool CreatePlayer(const std::string& name);
  void AddPlayerRecord(const std::string& name);
  void ClearRoster();
  // Moves the first entry of that exact name to the front.
  void SelectPlayer(const std::string& name);
  // Deletes the player's file and its folder when that is then empty; the
  // entry stays until the roster is loaded again. Returns the name.
  std::string DeletePlayer(const std::string& name);
  std::string CurrentPlayerName() const;
  std::string CurrentPlayerFilePath() const;
  size_t PlayerCount() const { return roster_.size(); }
  std::vector<std::string> PlayerNames() const;

  // ---- Setup values.
  int Wager() const { return wager_; }
  void SetWager(int amount) { wager_ = amount; }
  std::string WagerText() const;
  // Out-of-range indices answer false and change nothing.
  bool HazardEnabled(int i) const;
  void SetHazardEnabled(int i, bool state);
  std::string HazardLabel(int i) const;
  // The chosen opponent (owned by the screen that chose it) and its file.
  void SetOpponent(Bot* bot, const std::string& file);
  Bot* Opponent() const { return opponent_; }
  const std::string& OpponentFile() const { return opponentFile_; }
  // After a fight: the opponent read again from its file (a data name).
  void ReloadOpponent();
  const std::string& HostGameName() const { return hostGameName_; }
  void SetHostGameName(const std::string& name) { hostGameName_ = name; }

  // Mode: 0 host, 1 join, 2 single player.
  void SetModeHost() { mode_ = 0; }
  void SetModeJoin() { mode_ = 1; }
  void SetModeSingle() { mode_ = 2; }
  bool IsHosting() const { return mode_ == 0; }
  bool IsSinglePlayer() const { return mode_ == 2; }
  int Mode() const { return mode_; }
  // Protocol: 0 IPX, 1 TCP/IP, 2 none chosen.
  void UseIpx() { protocol_ = 0; }
  void UseTcpIp() { protocol_ = 1; }
  bool IsIpx() const { return protocol_ == 0; }
  int Protocol() const { return protocol_; }

  // The game parameters Forces and HostArbitration (0 or 1), read and
  // written with the game-parameter section.
  uint8_t Forces() const { return forces_; }
  void SetForces(uint8_t v) { forces_ = v; }
  uint8_t HostArbitration() const { return hostArbitration_; }
  void SetHostArbitration(uint8_t v) { hostArbitration_ = v; }
  // The game-parameter section (MRU, Forces, HostArbitration). A last
  // player that could not be loaded stays named (until ChoosePlayer), as
  // does the last player of a roster that could not be read.
  int ReadGameParameterConfig(const std::string& path);
  int WriteGameParameterConfig(const std::string& path);
  bool GameParameterConfigRead() const { return configRead_; }

  // ---- Arenas: every ".vxf" under "Models\Arenas" in the current folder,
  // then on each disc; sorted by name; the first of a name wins.
  void BuildArenaList();
  // Scans a native folder (the data folder it stands for given as folder)
  // and its subfolders; symbolic links to folders are not followed.
  void ScanArenaFolder(const std::string& nativeRoot, const std::string& folder, int depth = 0);
  void AddArena(const std::string& name, const std::string& folder, const std::string& nativeFolder);
  void ClearArenas();
  int ArenaCount() const { return static_cast<int>(arenas_.size()); }
  const ArenaInfo* Arena(int i) const {
    return i >= 0 && i < ArenaCount() ? arenas_[static_cast<size_t>(i)].get() : nullptr;
  }
  // Null when the list is empty.
  const ArenaInfo* CurrentArena() const { return Arena(arenaIndex_); }
  std::string CurrentArenaName() const;
  std::string CurrentArenaModelFile() const;
  std::string CurrentArenaFolder() const;
  int ArenaIndex() const { return arenaIndex_; }
  void StepArena(int delta);
  // The index of the arena of that name (any case), -1 when there is none.
  int FindArena(const std::string& name) const;
  void SelectArena(const std::string& name);
  std::string ArenaDisplayName(const std::string& name) const;

 private:
  std::list<std::unique_ptr<PlayerProfileEntry>> roster_;
  std::vector<std::unique_ptr<ArenaInfo>> arenas_;
  int wager_ = 1000;
  int hazards_[kHazardChoices] = {};
  int arenaIndex_ = 0;
  Bot* opponent_ = nullptr;
  std::string opponentFile_;
  int protocol_ = 2;
  int mode_ = 2;
  std::string hostGameName_;
  bool configRead_ = false;
  int rosterError_ = 0;
  std::string mruRead_;  // the MRU value as the section gave it
  std::vector<UnloadablePlayer> unloadable_;
  bool keepMru_ = false;  // mruRead_ is a player that could not be loaded
  uint8_t forces_ = 0;
  uint8_t hostArbitration_ = 0;
};
