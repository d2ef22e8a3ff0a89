// The match world's side of a network game: the peers' players and robots,
// and the game messages that act on the fight. The dispatcher has already
// checked every message's sender and fields; what is left here is finding
// the robot a message is about.
#include <algorithm>
#include <string_view>

#include "match/MatchWorld.h"
#include "match/protocol/GameMessages.h"
#include "match/protocol/NetGame.h"
#include "match/protocol/SoundTransfer.h"
#include "robots/Bot.h"
#include "robots/NameRules.h"
#include "robots/Player.h"
#include "world/Damage.h"
#include "world/GameObject.h"

namespace {

// A robot record is a few kilobytes; the session carries at most 64 KiB of
// a player's data anyway.
constexpr size_t kMaxPeerRobotBytes = 64 * 1024;
// Asking for a robot's name costs the asker nothing; answers go out at most
// this often.
constexpr uint32_t kNameAnswerIntervalMs = 1000;

}  // namespace

// ---------------------------------------------------------------- peers

Player* MatchWorld::AdmitPeer(NetPlayerId id, const std::string& name, const std::vector<uint8_t>& image,
                              std::string& why) {
  why.clear();
  if (!IsValidPlayerName(name)) {
    why = "its player name is not a name a player can have";
    return nullptr;
  }
  if (image.empty() || image.size() > kMaxPeerRobotBytes) {
    why = "its robot is " + std::to_string(image.size()) + " bytes long";
    return nullptr;
  }
  auto bot = std::make_unique<Bot>();
  const BotReadResult read =
      bot->ReadImage(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
  if (!read.Ok()) {
    why = "its robot could not be read (" + read.reason + ")";
    return nullptr;
  }
  if (!bot->FindChassis()) {
    why = "its robot has no chassis";
    return nullptr;
  }
  auto player = std::make_unique<NetworkPlayer>();
  player->SetName(name);
  player->AddBot(bot.release(), true);
  Player* admitted = player.get();
  if (fighting_) {
    waiting_.emplace_back(std::move(player), id);
    return admitted;
  }
  AddPlayer(player.release());
  SetSessionPlayer(admitted, id);
  return admitted;
}

void MatchWorld::PeerLeft(NetPlayerId id) {
  std::erase_if(waiting_, [id](const auto& w) { return w.second == id; });
  if (Player* player = PlayerOfSession(id); player && player != services_->LocalPlayer()) RemovePlayer(player);
}

bool MatchWorld::PeerJoined(NetGame& net, NetMessageHandler& peer, std::string& why) {
  if (Player* player = AdmitPeer(peer.Id(), peer.PlayerName(), peer.Data(), why)) {
    // The sounds its robot makes that this program lacks come from the peer.
    if (const Bot* bot = player->GetCurrentBot()) net.RequestMissingSounds(peer, SoundNamesOf(*bot));
    return true;
  }
  net.RefusePeer(peer);
  return false;
}

void MatchWorld::PlayerLeft(const NetMessageHandler& player) {
  if (!player.IsLocal()) PeerLeft(player.Id());
}

void MatchWorld::SendComponentDamage(const BotComponent* component, const Damage& damage) {
  NetGame* net = services_->Net();
  Bot* bot = LocalBot();
  if (!net || services_->IsSinglePlayer() || !bot || !component) return;
  // Every program deals the damage to its own robot and tells the others;
  // peers take damage only from the robot's own program.
  const int index = bot->ComponentIndex(component);
  if (index < 0) return;
  auto channel = [](int32_t v) { return std::clamp(v, 0, kMaxDamagePerChannel); };
  net->SendComponentDamage(bot->MatchId(), index,
                           {channel(damage.pierce), channel(damage.slash), channel(damage.batter)});
}

// ---------------------------------------------------------------- messages

void MatchWorld::OnControl(NetPlayerId from, const ControlMessage& message) {
  // The sender's own robot, whatever match id the message names.
  Player* player = PlayerOfSession(from);
  if (player && player != services_->LocalPlayer()) player->ApplyControl(message.action, message.released);
}

void MatchWorld::OnAskBotName(NetPlayerId) {
  NetGame* net = services_->Net();
  Bot* bot = LocalBot();
  const uint32_t now = services_->TickCount();
  if (!net || !bot || (lastNameAnswer_ && now - *lastNameAnswer_ < kNameAnswerIntervalMs)) return;
  lastNameAnswer_ = now;
  net->SendBotName(bot->Name());
}

void MatchWorld::OnBotPose(NetPlayerId from, const BotPoseMessage& message) {
  if (auto* peer = dynamic_cast<NetworkPlayer*>(PlayerOfSession(from)))
    peer->ApplyRemotePose(message.position, message.orientation);
}

void MatchWorld::OnDamage(NetPlayerId from, const DamageMessage& message) {
  Bot* bot = FindBot(message.matchId);
  Player* sender = PlayerOfSession(from);
  // Only the sender's own robot, never this program's.
  if (!bot || !sender || CurrentBotOf(sender) != bot || bot == LocalBot()) return;
  bot->DamageComponentAt(message.component,
                         Damage(message.channels[0], message.channels[1], message.channels[2], false));
}

void MatchWorld::OnHostPoseOwn(NetPlayerId from, const HostPose& pose) {
  Player* host = PlayerOfSession(from);
  if (Bot* bot = host && host != services_->LocalPlayer() ? CurrentBotOf(host) : nullptr)
    bot->SetSteeringTarget(pose.position, pose.heading);
}

void MatchWorld::OnHostPoseOther(const HostPose& pose) {
  // The host's pose of this program's robot; the host has no host above it.
  if (services_->IsHosting()) return;
  if (Bot* bot = LocalBot()) bot->SetSteeringTarget(pose.position, pose.heading);
}
