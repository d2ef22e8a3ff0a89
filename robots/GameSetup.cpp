#include "robots/GameSetup.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "core/ConfigFile.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {
const char kSection[] = "Game Parameter";
}

GameSetup::GameSetup() = default;

GameSetup::~GameSetup() { ClearRoster(); }

int GameSetup::LoadPlayers() {
  std::string current = CurrentPlayerName();
  ClearRoster();
  rosterError_ = 0;
  std::string save = platform::ResolveDataPath("", "save");
  if (!save.empty()) {
    for (const std::string& entry : platform::ListFolder(save, true, &rosterError_)) {
      if (!platform::ResolveDataPath("", "save\\" + entry + "\\player.bwp").empty()) AddPlayerRecord(entry);
    }
  }
  if (!current.empty()) SelectPlayer(current);
  return RosterReadable() ? 1 : 0;
}

void GameSetup::CreatePlayer(const std::string& name) {
  std::string save = platform::NativeWritePath("", "save");
  if (save.empty()) return;
  std::error_code ec;
  if (!fs::is_directory(save, ec)) {
    fs::remove(save, ec);
    fs::create_directory(save, ec);
  }
  std::string file = platform::NativeWritePath("", "save\\" + name + "\\player.bwp");
  if (file.empty() || fs::exists(file, ec)) return;
  fs::create_directories(fs::path(file).parent_path(), ec);
  if (FILE* f = std::fopen(file.c_str(), "a+")) {
    std::fclose(f);
    AddPlayerRecord(name);
  }
}

void GameSetup::AddPlayerRecord(const std::string& name) {
  auto* e = new PlayerProfileEntry();
  e->SetName(name);
  e->SetFileName("player.bwp");
  e->SetFolder("save\\" + name);
  roster_.push_back(e);
}

void GameSetup::ClearRoster() {
  for (auto* e : roster_) delete e;
  roster_.clear();
}

void GameSetup::SelectPlayer(const std::string& name) {
  for (auto it = roster_.begin(); it != roster_.end(); ++it) {
    if ((*it)->Name() == name) {
      PlayerProfileEntry* e = *it;
      roster_.erase(it);
      roster_.push_front(e);
      return;
    }
  }
}

std::string GameSetup::CurrentPlayerName() const { return roster_.empty() ? std::string() : roster_.front()->Name(); }

std::string GameSetup::CurrentPlayerFilePath() const {
  if (roster_.empty()) return std::string();
  return roster_.front()->Folder() + "\\" + roster_.front()->FileName();
}

int GameSetup::ReadGameParameterConfig(const std::string& path) {
  int r = config::ReadSection(path, kSection, [&](const std::string& line) {
    std::string key = config::Key(line);
    std::string value = config::TextValue(line);
    if (key == "MRU") {
      mruRead_ = value;
      if (!value.empty()) SelectPlayer(value);
    } else if (key == "Forces") {
      forces_ = value == "on" ? 1 : 0;
    } else if (key == "HostArbitration") {
      hostArbitration_ = value == "on" ? 1 : 0;
    }
  });
  configRead_ = true;
  return r;
}

int GameSetup::WriteGameParameterConfig(const std::string& path) {
  return config::RewriteSection(path, kSection,
                                {"MRU=" + (RosterReadable() ? CurrentPlayerName() : mruRead_),
                                 std::string("Forces=") + (forces_ ? "on" : "off"),
                                 std::string("HostArbitration=") + (hostArbitration_ ? "on" : "off")});
}
