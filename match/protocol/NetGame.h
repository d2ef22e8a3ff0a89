// The game's side of a network session: one handler per session player, the
// peers' readiness, the winner agreement, the game messages sent to the
// peers and those received from them, checked and handed to the match.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "core/net/NetSession.h"
#include "match/protocol/GameMessageDispatcher.h"
#include "match/protocol/GameMessages.h"
#include "match/protocol/SessionState.h"
#include "match/protocol/SoundTransfer.h"
#include "match/protocol/WinnerAgreement.h"

class NetGame;
class Player;

// One session player as the game sees it: the local player's handler, or a
// peer's, through which that peer's messages arrive. The session owns it and
// hands it back to NetGame::OnPlayerDestroyed, which deletes it.
class NetMessageHandler : public NetPlayer {
 public:
  NetMessageHandler(NetGame* game, bool local) : game_(game), local_(local) {}

  // A peer is announced once the session has registered it under its id.
  void OnJoined() override;
  // Chat lines as the events get them: "<sender's name> text", both cut.
  static constexpr size_t kMaxChatName = 40;
  static constexpr size_t kMaxChatText = 120;
  // A chat line from the player `from` to the local player.
  void OnChat(int32_t from, int32_t b, const std::string& text, int32_t c) override;
  // One game message from this peer, on its own bytes.
  void Dispatch(NetMessage& message) override;

  bool IsLocal() const { return local_; }
  bool IsReady() const { return ready_; }
  // A peer refused by this program (NetGame::RefusePeer).
  bool IsRefused() const { return refused_; }
  // Set by the peer's ready message; never cleared (a handler lives for one
  // session, and every match has a session of its own).
  void SetReady() { ready_ = true; }
  const std::string& PlayerName() const { return Name(); }

 private:
  friend class NetGame;
  NetGame* game_;  // none once the NetGame is gone
  bool local_;
  bool ready_ = false;
  bool refused_ = false;
};

// What the session reports beyond game messages; implemented by the screens
// and the match world. The handler of a peer that joined carries its name
// and robot image (NetPlayer::Name, NetPlayer::Data).
class NetGameEvents {
 public:
  virtual ~NetGameEvents() = default;
  virtual void OnPeerJoined(NetMessageHandler& peer) {}
  // Any player that left, the local one included (when the session ends),
  // just before its handler is deleted.
  virtual void OnPlayerLeft(NetMessageHandler& player) {}
  virtual void OnSessionDescChanged(const NetSessionInfo& info) {}
  // why: as the host said when it sent this program away (NetLossReason).
  virtual void OnSessionLost(NetLossReason why) {}
  virtual void OnChatLine(const std::string& text) {}
  // Two programs proposed different winners.
  virtual void OnMatchTie() {}
  // A message that could not be sent, with the session's wording; the
  // match goes on. Written to the standard error unless overridden.
  virtual void OnNetworkProblem(const std::string& text);
};

class NetGame : public NetEventHandler {
 public:
  // The session to send through; it may be given later.
  explicit NetGame(NetSession* session = nullptr);
  ~NetGame() override;
  NetGame(const NetGame&) = delete;
  NetGame& operator=(const NetGame&) = delete;

  void SetSession(NetSession* session) { session_ = session; }
  // Neither is owned; null for none.
  void SetMessageHandler(GameMessageHandler* handler) { world_ = handler; }
  void SetEvents(NetGameEvents* events) { events_ = events; }

  // The session's events.
  void OnSessionMessage(NetMessage& message) override;
  void OnSessionDescChanged(const NetSessionInfo& info) override;
  void OnPlayerDestroyed(NetPlayer* player) override;
  NetPlayer* OnPlayerCreated(const std::string& name, const std::vector<uint8_t>& data, uint32_t flags) override;
  void OnSessionLost() override;

  // Senders. Control actions, damage, names, winner messages, readiness and
  // sound files travel guaranteed; poses are sent again every 200 ms and
  // travel sequenced, so that a lost one is simply replaced. A send that
  // fails is reported (NetGameEvents::OnNetworkProblem) and answers false;
  // it never ends the caller.
  bool SendControl(int32_t matchId, int32_t action, bool released);
  bool SendBotName(const std::string& name);
  bool SendBotPose(const Vector3& position, const Quaternion& orientation);
  bool SendComponentDamage(int32_t matchId, int32_t component, const std::array<int32_t, 3>& channels);
  bool SendReady();
  // The host's set-up, from its server player to everyone (the host too).
  bool SendStartPositions(const std::vector<StartPosition>& entries);
  bool SendHazardList(const std::vector<HazardPlacement>& entries);
  bool SendHazardTrigger(float x, float z);
  // The host's pose of a player's robot: its own player's goes to every peer
  // (13), any other player's to that player alone (14).
  bool SendPlayerPose(NetPlayerId player, const Vector3& position, float heading);
  // To one peer.
  bool RequestSoundFile(NetPlayerId peer, const std::string& name);
  bool SendSoundHeader(NetPlayerId peer, const SoundHeaderMessage& header);
  bool SendSoundBlock(NetPlayerId peer, const SoundBlockMessage& block);
  // Creates the local session player with the player's name and its
  // current robot's record as the player's data; the session then reports
  // the local player and every player already present. The result says why
  // no player was made: the player has no robot (the player is told
  // kNoRobotText), or the session refused it (code, a session failure code
  // whose wording NetFailureText gives).
  struct OwnBotResult {
    bool noRobot = false;
    int32_t code = 0;
    bool Ok() const { return !noRobot && code == 0; }
  };
  static const char kNoRobotText[];
  [[nodiscard]] OwnBotResult SendOwnBot(Player* player);

  // Sound files. Once shared, sound messages stop at this object instead of
  // going to the message handler: a peer is sent a sound file only when this
  // program's own robot names it (ownSounds, asked at every request), read
  // from folder; files asked of peers are received into folder.
  void ShareSounds(SoundFolder folder, std::function<std::vector<std::string>()> ownSounds);
  // Asks the peer for every one of names that is missing here and is not
  // being received already.
  void RequestMissingSounds(const NetMessageHandler& peer, const std::vector<std::string>& names);
  // Answers a peer's request: the file in blocks, size 0 when it is missing.
  // Each file goes to a peer once a session: a peer asks only once, and
  // repeated requests would only pile up sends.
  void SendSoundFile(NetPlayerId peer, const std::string& name);
  // The files being received; none before ShareSounds.
  const BlockFileWriter* SoundFiles() const { return soundFiles_.get(); }

  // A chat line from the local player to everyone, its bare text (the
  // receivers add the name). Without a local player (the player is told
  // kNoLocalPlayerText) nothing is sent; that and a line the session refuses
  // are reported as the senders' failures are, and answer false.
  static const char kNoLocalPlayerText[];
  bool SendChat(const std::string& text);
  // A network problem met outside the senders (a poll of the session that
  // failed), said as theirs are.
  void ReportProblem(const std::string& text) { Events().OnNetworkProblem(text); }

  // A peer this program will not play with (its robot could not be read):
  // it leaves the peer list, so neither readiness nor the winner waits for
  // it, and its messages are dropped unread until it leaves. The host sends
  // its program away (NetSession::RefusePlayer), so that it keeps no room.
  void RefusePeer(NetMessageHandler& peer);

  // The peers, in order of arrival, and the local player's handler.
  std::vector<NetMessageHandler*> CopyPeers() const { return peers_; }
  NetMessageHandler* LocalHandler() const { return local_; }
  NetMessageHandler* FindHandler(NetPlayerId id) const;
  // Every peer's match screen is set up (true without peers).
  bool AllPeersReady() const;
  // False only when the session says there is none.
  bool IsSessionOpen() const;

  // The winner agreement (WinnerAgreement): a robot's match id proposes it,
  // none resets the agreement for a new match.
  void ProposeWinner(std::optional<int32_t> matchId);
  // The agreed winner; none until every peer has accepted.
  std::optional<int32_t> ProposedWinner() const { return agreement_.Winner(); }
  int WinnerState() const { return agreement_.GetState(); }

  const GameMessageDispatcher& Dispatcher() const { return dispatcher_; }

 private:
  friend class NetMessageHandler;
  class Router;

  void Receive(const MessageOrigin& origin, NetMessage& message);
  std::vector<NetPlayerId> PeerIds() const;
  NetGameEvents& Events();
  // Runs one send, turning the session's failure into a report.
  template <class Send>
  bool Try(const char* what, Send&& send);
  bool Post(const WireMessage& message, NetDelivery delivery);
  bool PostTo(NetPlayerId player, const WireMessage& message, NetDelivery delivery);
  bool PostAsServer(const WireMessage& message);

  NetSession* session_ = nullptr;
  GameMessageHandler* world_ = nullptr;
  NetGameEvents* events_ = nullptr;
  std::vector<NetMessageHandler*> peers_;
  NetMessageHandler* local_ = nullptr;
  GameMessageDispatcher dispatcher_;
  WinnerAgreement agreement_;
  SoundFolder soundFolder_;
  std::function<std::vector<std::string>()> ownSounds_;
  std::unique_ptr<BlockFileWriter> soundFiles_;
  std::set<std::pair<NetPlayerId, std::string>> soundsSent_;
};
