/*
 * Connects a network session to the match. Incoming messages arrive through a peer's handler or,
 * for the host's server player, through OnSessionMessage; both stamp the origin and call Receive,
 * which runs the dispatcher with a Router that passes each message to the winner agreement, the
 * sound files, a peer's handler or the match world. Outgoing messages are encoded by Post, PostTo
 * or PostAsServer and sent inside Try, which turns exceptions into a reported problem and a false
 * result. The list of peers underlies all of this, so a player who leaves or is refused is taken
 * off it before the agreement is told who remains.
 */
#include "match/protocol/NetGame.h"

#include <algorithm>
#include <stdexcept>

#include "core/net/VtNetException.h"
#include "platform/Report.h"
#include "platform/net/NetResult.h"
#include "robots/Bot.h"
#include "robots/ByteStream.h"
#include "robots/Player.h"
#include "world/GameObject.h"

// ---------------------------------------------------------------- handlers

namespace {

// Chat from outside: no control bytes, at most max bytes.
std::string CleanChat(const std::string& text, size_t max) {
  // Dropped bytes do not count towards max: "a\nbc" with max 2 gives "ab".
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) continue;
    if (out.size() == max) break;
    out.push_back(c);
  }
  return out;
}

}  // namespace

// Senders send their bare text; the name comes from the session's record of
// the sending player, so that no peer can speak as another.
void NetMessageHandler::OnChat(int32_t from, int32_t, const std::string& text, int32_t) {
  if (!game_) return;
  // A refused peer is no longer in the list, so its chat finds no handler and is dropped here
  // along with that of unknown ids.
  NetMessageHandler* sender = game_->FindHandler(static_cast<NetPlayerId>(from));
  if (!sender || sender->IsLocal()) return;
  game_->Events().OnChatLine("<" + CleanChat(sender->PlayerName(), kMaxChatName) + "> " +
                             CleanChat(text, kMaxChatText));
}

void NetMessageHandler::Dispatch(NetMessage& message) {
  // The local player's own messages never come back; nothing is read for it.
  if (local_ || !game_ || refused_) return;
  // The sender is this handler's own id, not something read from the message, so a peer cannot
  // claim another's robot. Without a session hostPlayer stays false and the dispatcher refuses the
  // host poses.
  MessageOrigin origin;
  origin.sender = Id();
  origin.hostPlayer = game_->session_ && game_->session_->IsHostPlayer(Id());
  game_->Receive(origin, message);
}

void NetGameEvents::OnNetworkProblem(const std::string& text) {
  platform::Report("Network", text);
}

// ---------------------------------------------------------------- routing

// Takes what the dispatcher passes: the winner agreement and readiness stay
// here, everything else goes to the match.
class NetGame::Router : public GameMessageHandler, public WinnerAgreement::Outbox {
 public:
  // Holds nothing but a reference to the game, so a fresh one can be made for each message or
  // proposal.
  explicit Router(NetGame& game) : g_(game) {}

  int32_t ComponentCount(int32_t matchId) const override {
    // Without a world the protocol's own maximum applies. Damage may then pass the check, but
    // OnDamage below finds no world and drops it.
    return g_.world_ ? g_.world_->ComponentCount(matchId) : GameMessageHandler::ComponentCount(matchId);
  }
  int32_t HazardPointCount() const override {
    return g_.world_ ? g_.world_->HazardPointCount() : GameMessageHandler::HazardPointCount();
  }

  void OnControl(NetPlayerId from, const ControlMessage& m) override {
    if (g_.world_) g_.world_->OnControl(from, m);
  }
  void OnBotName(NetPlayerId from, const BotNameMessage& m) override {
    if (g_.world_) g_.world_->OnBotName(from, m);
  }
  void OnAskBotName(NetPlayerId from) override {
    if (g_.world_) g_.world_->OnAskBotName(from);
  }
  void OnBotPose(NetPlayerId from, const BotPoseMessage& m) override {
    if (g_.world_) g_.world_->OnBotPose(from, m);
  }
  void OnDamage(NetPlayerId from, const DamageMessage& m) override {
    if (g_.world_) g_.world_->OnDamage(from, m);
  }
  void OnStartPositions(const StartPositionsMessage& m) override {
    if (g_.world_) g_.world_->OnStartPositions(m);
    // Every machine starts the new match's agreement afresh.
    g_.agreement_.Reset();
  }
  void OnHazardList(const HazardListMessage& m) override {
    if (g_.world_) g_.world_->OnHazardList(m);
  }
  void OnWinner(NetPlayerId from, const WinnerMessage& m) override {
    // The peer list is built anew for each call so that the agreement counts those present now.
    // The router passes itself as the outbox, which brings any answer back through SendProposal,
    // SendAccepted or OnTie.
    g_.agreement_.OnProposal(from, m.matchId, g_.PeerIds(), *this);
  }
  void OnWinnerAccepted(NetPlayerId from) override { g_.agreement_.OnAccepted(from, g_.PeerIds()); }
  void OnSoundRequest(NetPlayerId from, const SoundRequestMessage& m) override {
    // Once ShareSounds has run, sound messages are dealt with here and the world no longer sees
    // them; before that they go to the world, if there is one. Blocks and headers follow the same
    // rule.
    if (g_.soundFiles_) g_.SendSoundFile(from, m.name);
    else if (g_.world_) g_.world_->OnSoundRequest(from, m);
  }
  void OnSoundBlock(NetPlayerId from, const SoundBlockMessage& m) override {
    if (g_.soundFiles_) g_.soundFiles_->OnBlock(from, m);
    else if (g_.world_) g_.world_->OnSoundBlock(from, m);
  }
  void OnSoundHeader(NetPlayerId from, const SoundHeaderMessage& m) override {
    if (g_.soundFiles_) g_.soundFiles_->OnHeader(from, m);
    else if (g_.world_) g_.world_->OnSoundHeader(from, m);
  }
  void OnHazardTrigger(const HazardTriggerMessage& m) override {
    if (g_.world_) g_.world_->OnHazardTrigger(m);
  }
  void OnHostPoseOwn(NetPlayerId from, const HostPose& pose) override {
    if (g_.world_) g_.world_->OnHostPoseOwn(from, pose);
  }
  void OnHostPoseOther(const HostPose& pose) override {
    if (g_.world_) g_.world_->OnHostPoseOther(pose);
  }
  void OnReady(NetPlayerId from) override {
    // The sender may have no handler any more, in which case its readiness is dropped.
    if (NetMessageHandler* peer = g_.FindHandler(from)) peer->SetReady();
  }

  // A proposal concerns everyone and is posted to the session; an acceptance goes back to its
  // proposer alone.
  void SendProposal(int32_t matchId) override { g_.Post(WinnerMessage{matchId}, NetDelivery::Guaranteed); }
  void SendAccepted(NetPlayerId proposer) override {
    g_.PostTo(proposer, WinnerAcceptedMessage{}, NetDelivery::Guaranteed);
  }
  void OnTie() override { g_.Events().OnMatchTie(); }

 private:
  NetGame& g_;
};

// ---------------------------------------------------------------- NetGame

NetGame::NetGame(NetSession* session) : session_(session) {}

NetGame::~NetGame() {
  // Handlers the session still holds outlive this object; they go quiet.
  for (NetMessageHandler* h : peers_) h->game_ = nullptr;
  // Clearing the pointer is enough to silence a handler, since OnChat, Dispatch and OnJoined all
  // test it first.
  if (local_) local_->game_ = nullptr;
}

// Callers can use the result without a null test. With no listener set, the default object still
// reports network problems to the platform through its own OnNetworkProblem.
NetGameEvents& NetGame::Events() {
  static NetGameEvents quiet;
  return events_ ? *events_ : quiet;
}

void NetGame::Receive(const MessageOrigin& origin, NetMessage& message) {
  // Refreshed for each message, so the dispatcher judges hazard messages by the role the session
  // has now.
  dispatcher_.SetHosting(session_ && session_->IsHost());
  Router router(*this);
  dispatcher_.Dispatch(origin, message.Bytes(), message.Size(), router);
}

void NetGame::OnSessionMessage(NetMessage& message) {
  MessageOrigin origin;
  // hostPlayer stays false, which costs nothing: the server player may not send the host poses
  // that need it.
  origin.sender = kNetServerPlayer;
  Receive(origin, message);
}

void NetGame::OnSessionDescChanged(const NetSessionInfo& info) { Events().OnSessionDescChanged(info); }

NetPlayer* NetGame::OnPlayerCreated(const std::string& name, const std::vector<uint8_t>& data, uint32_t flags) {
  if (flags & kNetPlayerCreatedLocal) {
    // A former local handler is detached but not deleted, because the session may still hold it;
    // its memory is released when OnPlayerDestroyed is called for it.
    if (local_) local_->game_ = nullptr;
    local_ = new NetMessageHandler(this, true);
    return local_;
  }
  // The new peer is not announced yet; that waits for OnJoined. Until then it is already in the
  // list and counts in PeerIds and AllPeersReady.
  auto* peer = new NetMessageHandler(this, false);
  peer->SetName(name);
  peer->SetData(data);
  peers_.push_back(peer);
  return peer;
}

void NetMessageHandler::OnJoined() {
  // Announced once registered, so that the peer's id is known.
  if (game_ && !local_) game_->Events().OnPeerJoined(*this);
}

void NetGame::OnPlayerDestroyed(NetPlayer* player) {
  auto* handler = static_cast<NetMessageHandler*>(player);
  // Taken off the list before anyone is told, so that FindHandler and PeerIds no longer offer it,
  // while the object itself lives until the last line for the listener and the clean-up that still
  // need its id.
  std::erase(peers_, handler);
  Events().OnPlayerLeft(*handler);
  // Files still coming from a player who left never arrive whole; the local
  // player leaves when the session ends, and everything still coming goes.
  if (soundFiles_) {
    if (handler->IsLocal()) soundFiles_->DropAll();
    else soundFiles_->DropPeer(handler->Id());
  }
  // Forgetting what was sent lets a later player with the same id ask for the same files again.
  // When the local player leaves, the whole record goes.
  std::erase_if(soundsSent_, [&](const auto& sent) { return handler->IsLocal() || sent.first == handler->Id(); });
  if (!handler->IsLocal()) {
    dispatcher_.ForgetPlayer(handler->Id());
    agreement_.OnPeerLeft(handler->Id(), PeerIds());
  }
  // A local handler that was already replaced is not local_, so its end leaves the current one in
  // place.
  if (local_ == handler) local_ = nullptr;
  delete handler;
}

void NetGame::OnSessionLost() {
  if (soundFiles_) soundFiles_->DropAll();
  // With no session to ask, the reason given is None.
  Events().OnSessionLost(session_ ? session_->LossReason() : NetLossReason::None);
}

void NetGame::RefusePeer(NetMessageHandler& peer) {
  if (peer.IsLocal()) return;
  // The object is not deleted, as the session still holds it; the flag makes Dispatch discard
  // whatever it delivers from now on. On a client this is all that happens, since only a host has
  // the session refuse the player. The call shrinks the peer list, so it must not be made from a
  // loop over that list.
  peer.refused_ = true;
  if (soundFiles_) soundFiles_->DropPeer(peer.Id());
  std::erase(peers_, &peer);
  dispatcher_.ForgetPlayer(peer.Id());
  agreement_.OnPeerLeft(peer.Id(), PeerIds());
  if (session_ && session_->IsHost()) session_->RefusePlayer(peer.Id());
}

NetMessageHandler* NetGame::FindHandler(NetPlayerId id) const {
  for (NetMessageHandler* h : peers_)
    if (h->Id() == id) return h;
  // The local handler can be the answer too, so callers that mean a remote peer, such as OnChat
  // and PostTo, test IsLocal themselves.
  return local_ && local_->Id() == id ? local_ : nullptr;
}

std::vector<NetPlayerId> NetGame::PeerIds() const {
  std::vector<NetPlayerId> ids;
  for (const NetMessageHandler* h : peers_) ids.push_back(h->Id());
  return ids;
}

bool NetGame::AllPeersReady() const {
  // True with no peers at all, so a caller that needs an opponent has to check for one separately.
  return std::all_of(peers_.begin(), peers_.end(), [](const NetMessageHandler* h) { return h->IsReady(); });
}

bool NetGame::IsSessionOpen() const {
  if (!session_) return false;
  try {
    NetSessionInfo info;
    session_->GetSessionInfo(info);
  } catch (VtNetException* e) {
    // The code is read before the exception is deleted; it is thrown as a pointer and belongs to
    // whoever catches it. Any failure other than kUninitialized still counts as an open session.
    const bool none = e->Code() == platform::net::kUninitialized;
    delete e;
    return !none;
  }
  return true;
}

void NetGame::ProposeWinner(std::optional<int32_t> matchId) {
  // No id means that the proposal is withdrawn and the agreement starts over. An id of 0 is a real
  // proposal, the draw, which is why an optional is used.
  if (!matchId) {
    agreement_.Reset();
    return;
  }
  Router router(*this);
  agreement_.Propose(*matchId, PeerIds(), router);
}

// ---------------------------------------------------------------- sending

template <class Send>
bool NetGame::Try(const char* what, Send&& send) {
  // Tested first because the callers' lambdas use session_ without a check of their own. True
  // means that the session took the call without an exception, not that the message arrived.
  if (!session_) {
    Events().OnNetworkProblem(std::string(what) + ": no session");
    return false;
  }
  try {
    send();
    return true;
  } catch (VtNetException* e) {
    // The text is copied out because deleting the exception ends the life of its own.
    const std::string text = e->Text();
    delete e;
    Events().OnNetworkProblem(std::string(what) + ": " + text);
    return false;
  } catch (const std::exception& e) {
    // Whatever else a send meets (memory, the system) ends this send only.
    Events().OnNetworkProblem(std::string(what) + ": " + e.what());
    return false;
  }
}

bool NetGame::Post(const WireMessage& message, NetDelivery delivery) {
  NetMessage m = EncodeGameMessage(message);
  return Try("Sending a game message", [&] { session_->Send(m, delivery); });
}

bool NetGame::PostTo(NetPlayerId player, const WireMessage& message, NetDelivery delivery) {
  // Refused and departed peers are not found either, so sending to them ends as a reported problem
  // instead of reaching the session.
  NetMessageHandler* to = FindHandler(player);
  if (!to || to->IsLocal()) {
    Events().OnNetworkProblem("Sending a game message: no such peer");
    return false;
  }
  NetMessage m = EncodeGameMessage(message);
  return Try("Sending a game message", [&] { session_->SendToPlayer(to, m, delivery); });
}

bool NetGame::PostAsServer(const WireMessage& message) {
  NetMessage m = EncodeGameMessage(message);
  // The three messages sent this way must carry the server player as sender; posted as an ordinary
  // player's they would be refused by the receiving dispatcher.
  return Try("Sending the host's set-up", [&] { session_->SendAsServer(m); });
}

bool NetGame::SendControl(int32_t matchId, int32_t action, bool released) {
  // Nothing is checked on the way out: an action outside 0 to 288 is encoded all the same and
  // refused by the receivers as a bad field.
  return Post(ControlMessage{matchId, action, released}, NetDelivery::Guaranteed);
}

bool NetGame::SendBotName(const std::string& name) { return Post(BotNameMessage{name}, NetDelivery::Guaranteed); }

bool NetGame::SendBotPose(const Vector3& position, const Quaternion& orientation) {
  // Poses are sent Sequenced because a later one replaces an earlier one; names, damage and
  // control actions are sent once and go Guaranteed.
  return Post(BotPoseMessage{position, orientation}, NetDelivery::Sequenced);
}

bool NetGame::SendComponentDamage(int32_t matchId, int32_t component, const std::array<int32_t, 3>& channels) {
  // The id has to be that of the sender's own robot, as given by the host's start positions, or
  // the receivers refuse the damage as coming from the wrong sender.
  return Post(DamageMessage{matchId, component, channels}, NetDelivery::Guaranteed);
}

bool NetGame::SendReady() { return Post(ReadyMessage{}, NetDelivery::Guaranteed); }

bool NetGame::SendStartPositions(const std::vector<StartPosition>& entries) {
  // Receivers take one to three entries with distinct players and ids, and refuse the list as a
  // whole otherwise.
  return PostAsServer(StartPositionsMessage{entries});
}

bool NetGame::SendHazardList(const std::vector<HazardPlacement>& entries) {
  return PostAsServer(HazardListMessage{entries});
}

bool NetGame::SendHazardTrigger(float x, float z) { return PostAsServer(HazardTriggerMessage{x, z}); }

bool NetGame::SendPlayerPose(NetPlayerId player, const Vector3& position, float heading) {
  const HostPose pose{position, heading};
  // The host's own robot is shown to everyone as message 13. For any other player the pose goes to
  // that player alone as message 14, which steers the robot there.
  if (local_ && local_->Id() == player) return Post(HostPoseOwnMessage{pose}, NetDelivery::Sequenced);
  return PostTo(player, HostPoseOtherMessage{pose}, NetDelivery::Sequenced);
}

bool NetGame::RequestSoundFile(NetPlayerId peer, const std::string& name) {
  return PostTo(peer, SoundRequestMessage{name}, NetDelivery::Guaranteed);
}

bool NetGame::SendSoundHeader(NetPlayerId peer, const SoundHeaderMessage& header) {
  return PostTo(peer, header, NetDelivery::Guaranteed);
}

bool NetGame::SendSoundBlock(NetPlayerId peer, const SoundBlockMessage& block) {
  return PostTo(peer, block, NetDelivery::Guaranteed);
}

void NetGame::ShareSounds(SoundFolder folder, std::function<std::vector<std::string>()> ownSounds) {
  soundFolder_ = std::move(folder);
  ownSounds_ = std::move(ownSounds);
  // Built from the member, because the folder parameter has been moved from by now. The callback
  // captures this object, so the writer must not outlive it. Calling again replaces the writer.
  soundFiles_ = std::make_unique<BlockFileWriter>(soundFolder_, [this](const std::string& text) {
    Events().OnNetworkProblem(text);
  });
}

void NetGame::RequestMissingSounds(const NetMessageHandler& peer, const std::vector<std::string>& names) {
  if (!soundFiles_ || peer.IsLocal() || peer.IsRefused()) return;
  for (const std::string& name : names) {
    // The file is expected before it is requested, so that an answer finds it registered. Names
    // already in the folder, or that Expect turns down, are passed over.
    if (soundFolder_.Has(name) || !soundFiles_->Expect(peer.Id(), name)) continue;
    // A request that could not be sent brings no answer, so the expectation is taken back.
    if (!RequestSoundFile(peer.Id(), name)) soundFiles_->Forget(name);
  }
}

void NetGame::SendSoundFile(NetPlayerId peer, const std::string& name) {
  if (!soundFiles_) return;
  // Only the sounds of this program's own robot leave it: nothing else of
  // the folder, let alone of the disc, is a peer's business.
  const std::vector<std::string> own = ownSounds_ ? ownSounds_() : std::vector<std::string>();
  // The name must be well formed and also exactly match one of the robot's sounds. With no list
  // supplied, own is empty and each request is turned down.
  if (!IsSafeSoundName(name) || std::find(own.begin(), own.end(), name) == own.end()) {
    Events().OnNetworkProblem("A peer asked for a sound file that this program's robot does not use");
    return;
  }
  // Recorded before sending, so a repeated request from the same peer for the same name stops here
  // and is not answered with a second copy.
  if (!soundsSent_.emplace(peer, name).second) return;
  std::vector<uint8_t> bytes;
  (void)soundFolder_.Read(name, bytes);  // a file missing here is left empty and goes out as size 0
  const SoundFileMessages messages = SplitSoundFile(name, bytes);
  // The header goes first because it carries the size and the first block. Sending stops at the
  // first failure, which has already been reported.
  if (!SendSoundHeader(peer, messages.header)) return;
  for (const SoundBlockMessage& block : messages.blocks)
    if (!SendSoundBlock(peer, block)) return;
}

const char NetGame::kNoLocalPlayerText[] = "No local player";

bool NetGame::SendChat(const std::string& text) {
  // The session needs the local player as the speaker. The text goes out bare; each receiver
  // cleans it and adds the name in OnChat.
  if (!local_) {
    Events().OnNetworkProblem(std::string("Sending a chat line: ") + kNoLocalPlayerText);
    return false;
  }
  return Try("Sending a chat line", [&] { session_->SendChat(local_, text); });
}

// ---------------------------------------------------------------- own robot

const char NetGame::kNoRobotText[] = "У тебя нет робота: выбери робота, прежде чем играть по сети.";

NetGame::OwnBotResult NetGame::SendOwnBot(Player* player) {
  Bot* bot = player ? player->GetCurrentBot() : nullptr;
  // The first value says that there is no robot to send, which lets the caller tell this case from
  // a network error.
  if (!bot) return {true, 0};
  if (!session_) return {false, platform::net::kUninitialized};
  ByteWriter out;
  // Saved before the rebuild below, so the record holds the robot as it was when the call began.
  bot->SaveToStream(out);
  // The robot the peers rebuild from the record starts as this one does.
  bot->Rebuild();
  if (GameObject* body = bot->Body()) body->ResetOrientation();
  // Refers to the writer's buffer, so out has to stay alive until the bytes have been copied into
  // the vector.
  const std::string& bytes = out.Bytes();
  return {false, session_->CreatePlayer(player->GetName(), std::vector<uint8_t>(bytes.begin(), bytes.end()))};
}
