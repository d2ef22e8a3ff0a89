/*
 * Keeps a player's robots, selection and money, and moves them between memory and the player file.
 * Loading reads the whole file into memory, then parses it in the order WriteToStream uses; a file
 * that fails is renamed aside and reported. The player owns its robots through raw pointers:
 * AddBot takes one over, RemoveBot and DeleteBots delete, ForgetBots lets go without deleting.
 * Updates and controls go to the current robot alone. NetworkPlayer adds remote poses, which a
 * hold shared by all its instances can shut out for a while.
 */
#include "robots/Player.h"

#include <algorithm>
#include <cmath>

#include "physics/RigidBody.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/SafeFile.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "robots/ByteStream.h"
#include "robots/RobotServices.h"
#include "world/GameObject.h"

namespace {

bool Exists(const std::string& path) { return platform::KindOf(path, false) != platform::FileKind::kMissing; }

// A free name beside the file: "<file>.bad", then "<file>.bad2", ...
std::string AsideName(const std::string& path) {
  std::string name = path + ".bad";
  for (int n = 2; Exists(name) && n < 1000; ++n) name = path + ".bad" + std::to_string(n);
  return name;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Static because the collision handler starts the hold without having a NetworkPlayer at hand.
bool NetworkPlayer::hold_ = false;
uint32_t NetworkPlayer::holdTime_ = 0;

Player::Player() = default;

Player::Player(const std::string& path) {
  const std::string native = platform::NativeWritePath("", path);
  // A file that failed went aside: what could be read takes its place, so
  // the player stays on the roster.
  if (LoadFile(native).Failed() && !SaveFile(native))
    platform::Report(native, "what could be read cannot be written back; the next save tries again");
}

Player::~Player() { DeleteBots(); }

// Returns the index found. For a robot not in the list it selects index 0 and returns BotCount(),
// one past the last valid index, so the result tells the two cases apart.
int Player::SelectBot(Bot* bot) {
  for (size_t i = 0; i < robots_.size(); ++i) {
    if (robots_[i] == bot) {
      current_ = static_cast<int32_t>(i);
      return current_;
    }
  }
  current_ = 0;
  return BotCount();
}

void Player::SelectBotById(int id) {
  current_ = 0;
  for (size_t i = 0; i < robots_.size(); ++i) {
    if (robots_[i]->Id() == id) {
      current_ = static_cast<int32_t>(i);
      return;
    }
  }
}

void Player::StepSelection(int delta) {
  // Added in 64 bits so that a large delta cannot overflow. A step past an end lands on the
  // opposite end whatever its size: with three robots, +1 from index 2 gives 0, and -5 from index
  // 1 gives 2.
  const int64_t next = static_cast<int64_t>(current_) + delta;
  if (next < 0) {
    current_ = BotCount() - 1;
  } else if (next > BotCount() - 1) {
    current_ = 0;
  } else {
    current_ = static_cast<int32_t>(next);
  }
}

bool Player::Update(float dt) {
  if (Bot* bot = GetCurrentBot()) bot->Update(dt);
  return true;
}

void Player::OnControl(int key, bool released) {
  if (Bot* bot = GetCurrentBot()) bot->ApplyControl(key, released);
}

// Takes ownership and makes the new robot current. Without assignId the robot keeps the id it has
// and nextId_ does not advance, as loading needs.
void Player::AddBot(Bot* bot, bool assignId) {
  if (!bot) return;
  if (assignId) bot->SetId(nextId_++);
  robots_.push_back(bot);
  SelectBot(bot);
}

void Player::RemoveBot(Bot* bot) {
  for (size_t i = 0; i < robots_.size(); ++i) {
    if (robots_[i] != bot) continue;
    delete bot;
    robots_.erase(robots_.begin() + static_cast<std::ptrdiff_t>(i));
    // Only a robot at or before the current one moves the selection back,
    // and a selection stays while robots are left.
    if (static_cast<int32_t>(i) <= current_) --current_;
    if (current_ < 0 && !robots_.empty()) current_ = 0;
    return;
  }
}

void Player::DeleteBots() {
  for (Bot* bot : robots_) delete bot;
  robots_.clear();
  current_ = 0;
}

// Drops the pointers without deleting the robots, so whoever else holds them must delete them.
void Player::ForgetBots() { robots_.clear(); }

// Appends to what out already holds. The pointers are shared, and the player goes on owning the
// robots.
void Player::CopyBots(std::vector<Bot*>& out) const { out.insert(out.end(), robots_.begin(), robots_.end()); }

Bot* Player::GetCurrentBot() const { return BotAt(current_); }

// Touches the plain values only; the robots and the selection stay as they are.
void Player::Reset() {
  winnings_ = 0;
  money_ = 1000;
  nextId_ = 1;
  counter_ = 1;
  ladderLevel_ = 1;
  champion_ = false;
}

// Adds robots to those already present, so the caller empties the list first. Values are stored as
// they arrive, and an early end leaves the earlier ones set. Older versions lack later fields: 100
// has no counter or ladder level, 101 and below no selected robot, 102 and below no champion flag.
PlayerReadResult Player::ReadFromStream(ByteReader& in, std::string_view file) {
  PlayerReadResult result;
  const auto ended = [&]() {
    if (in.TooLong()) return PlayerReadResult{PlayerReadResult::kRefused, "a name is longer than 255 bytes", {}};
    return PlayerReadResult{PlayerReadResult::kEnded, "the file ends early", {}};
  };
  int32_t version = 0;
  if (!in.Int(version)) return ended();
  // The game wrote versions 100 to 103 only: any other first word is a
  // damaged file, never a new player (that is a file of length 0).
  if (version < kFirstFileVersion || version > kFileVersion) {
    return {PlayerReadResult::kRefused,
            "version " + std::to_string(version) + " is none the game wrote (" + std::to_string(kFirstFileVersion) +
                " to " + std::to_string(kFileVersion) + ")",
            {}};
  }
  int32_t winnings = 0, money = 0, nextId = 0;
  if (!in.Int(winnings) || !in.Int(money) || !in.Int(nextId)) return ended();
  winnings_ = winnings;
  money_ = money;
  nextId_ = nextId;
  if (version > 100) {
    int32_t counter = 0, ladder = 0;
    if (!in.Int(counter) || !in.Int(ladder)) return ended();
    counter_ = counter;
    // The level picks a row of the ladder: an edited or damaged file cannot
    // point past it.
    ladderLevel_ = std::clamp(ladder, 1, kLadderSteps);
  }
  int32_t count = 0;
  if (!in.Int(count)) return ended();
  if (count < 0 || count > kMaxRobots) {
    return {PlayerReadResult::kRefused, "a robot count of " + std::to_string(count), {}};
  }
  for (int32_t i = 0; i < count; ++i) {
    auto bot = std::make_unique<Bot>();
    const BotReadResult r = bot->LoadFromStream(in, false, file);
    // A refused robot is freed here by its unique_ptr; one cut short by the end of the file is
    // still added before reading stops.
    if (r.status == BotReadResult::kRefused) return {PlayerReadResult::kRefused, "a robot: " + r.reason, {}};
    AddBot(bot.release(), false);
    if (r.status == BotReadResult::kEnded) return ended();
  }
  if (version > 101) {
    int32_t selected = 0;
    if (!in.Int(selected)) return ended();
    // Each AddBot selected its robot, so without a stored id the last one read stays current. Zero
    // is what WriteToStream puts for no current robot.
    if (selected != 0) SelectBotById(selected);
  }
  if (version > 102) {
    int32_t champion = 0;
    if (!in.Int(champion)) return ended();
    champion_ = champion != 0;
  }
  return result;
}

// Writes the newest layout whatever version was read. Field order must match ReadFromStream, and a
// new field needs a higher kFileVersion and a version test there.
void Player::WriteToStream(ByteWriter& out) const {
  out.Int(kFileVersion);
  out.Int(winnings_);
  out.Int(money_);
  out.Int(nextId_);
  out.Int(counter_);
  out.Int(ladderLevel_);
  out.Int(static_cast<int32_t>(robots_.size()));
  for (const Bot* bot : robots_) bot->SaveToStream(out);
  const Bot* current = GetCurrentBot();
  out.Int(current ? current->Id() : 0);
  out.Int(champion_ ? 1 : 0);
}

PlayerReadResult Player::LoadFile(const std::string& nativePath) {
  DeleteBots();
  std::string bytes, why;
  PlayerReadResult result;
  switch (platform::ReadWholeFile(nativePath, kMaxFileBytes, bytes, &why)) {
    case platform::FileRead::kMissing:
      // A missing file gives starting values, with nothing renamed or reported.
      Reset();
      return {PlayerReadResult::kMissing, "no file", {}};
    case platform::FileRead::kUnreadable:
    case platform::FileRead::kTooLarge:
      result = {PlayerReadResult::kRefused, why, {}};
      break;
    case platform::FileRead::kOk:
      // An empty file is a new player: nothing is parsed and the result is no failure.
      if (!bytes.empty()) {
        ByteReader in(bytes);
        result = ReadFromStream(in, nativePath);
      }
      break;
  }
  if (!result.Failed()) return result;
  Reset();
  // What could not be read stays where no save reaches it.
  const std::string aside = AsideName(nativePath);
  if (platform::RenameFile(nativePath, aside)) {
    safefile::SyncFolder(safefile::FolderOf(nativePath));
    result.keptAs = aside;
  }
  std::string text = "File load error: the player file could not be read whole (" + result.reason + ").";
  if (!result.keptAs.empty()) {
    text += " It was kept as " + platform::Utf8ToCp1251(BaseName(result.keptAs)) + "; what could be read was loaded.";
  }
  RobotServices::Current().ReportFileError(text, "Player");
  return result;
}

bool Player::SaveFile(const std::string& nativePath) const {
  // The whole file is built in memory before the one on disk is touched.
  ByteWriter out;
  WriteToStream(out);
  return safefile::ReplaceFile(nativePath, out.Bytes());
}

int Player::Save(const std::string& path) {
  const std::string native = platform::NativeWritePath("", path);
  return !native.empty() && SaveFile(native) ? 1 : 0;
}

// ---- NetworkPlayer.

void NetworkPlayer::StartPoseHold() {
  hold_ = true;
  holdTime_ = platform::TickCount();
}

bool NetworkPlayer::Update(float dt) {
  Player::Update(dt);
  // The hold ends only here, in an update, and each StartPoseHold restarts its time.
  if (hold_ && platform::TickCount() - holdTime_ > kHoldMilliseconds) hold_ = false;
  if (!RobotServices::Current().HostArbitration()) zeroPose_ = false;
  return true;
}

void NetworkPlayer::ApplyRemotePose(const Vector3& position, const Quaternion& orientation) {
  const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
                      std::isfinite(orientation.x) && std::isfinite(orientation.y) && std::isfinite(orientation.z) &&
                      std::isfinite(orientation.w);
  // One NaN or infinity discards the whole pose before any of it is stored, so the body keeps its
  // previous target.
  if (!finite) return;
  Bot* bot = GetCurrentBot();
  RigidBody* body = bot && bot->Body() ? bot->Body()->Body() : nullptr;
  RobotServices& services = RobotServices::Current();
  if (!services.HostArbitration()) {
    // Poses that arrive during a hold are dropped, not queued; the first one after it takes
    // effect.
    if (hold_) return;
    lastPosition_ = position;
    lastOrientation_ = orientation;
    zeroPose_ = IsZeroPose();
    if (bot) bot->match.networkDriven = !zeroPose_;
    if (zeroPose_) return;
    if (body) body->SetTargetPoseQuaternion(orientation, position, 0.2f, false);
    counter_ = 0;
    return;
  }
  // Under host arbitration only a program that is not hosting follows the pose, and the hold is
  // not consulted.
  if (!services.IsHosting() && !zeroPose_ && body) body->SetTargetPoseQuaternion(orientation, position, 0.1f, false);
}
