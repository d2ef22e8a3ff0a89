// A host's or a member's session meeting anything a link may do (connect,
// join, make players, send data and chat, leave), with the game polling,
// sending, refusing peers and the clock passing the join deadline in
// between: the steps of SessionScript.h, into the transport without sockets
// and through the session to the game's handlers. Whatever the transport
// sends must decode, a host never lets in more players than its limit, the
// game's peers are players the session knows, and ending the session leaves
// no player behind.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/net/NetSession.h"
#include "match/protocol/NetGame.h"
#include "match/protocol/SessionState.h"
#include "platform/net/SessionTransport.h"
#include "platform/net/SessionTransportTesting.h"
#include "tests/fuzz/SessionScript.h"

namespace {

namespace net = platform::net;
using Testing = net::SessionTransportTesting;
using namespace sessionscript;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The game's side: a peer whose name begins with R is refused.
class Events : public NetGameEvents {
 public:
  explicit Events(NetGame*& game) : game_(game) {}
  void OnPeerJoined(NetMessageHandler& peer) override {
    if (!peer.PlayerName().empty() && peer.PlayerName()[0] == 'R') game_->RefusePeer(peer);
  }
  void OnNetworkProblem(const std::string&) override {}

 private:
  NetGame*& game_;
};

NetSession& Session() {
  static NetSession* session = [] {
    net::TransportOptions o;
    o.discoveryPort = 0;
    o.gamePort = 0;
    o.requestTimeoutMs = 0;  // a member's creation is answered by the replies, or not at all
    return new NetSession(o);
  }();
  return *session;
}

// Sends or refuses whatever fails: the session reports it, nothing more.
template <class Call>
void Quietly(Call&& call) {
  try {
    call();
  } catch (VtNetException* e) {
    delete e;
  } catch (const std::runtime_error&) {
  }
}

void CheckSent(net::SessionTransport& transport) {
  for (const auto& [link, bytes] : Testing::TakeSent(transport)) {
    net::Packet p;
    Require(link >= 0 && net::DecodePacket(bytes.data(), bytes.size(), p));
  }
}

void CheckPlayers(NetSession& session, NetGame& game, bool host, uint32_t maxPlayers) {
  for (const NetMessageHandler* peer : game.CopyPeers()) Require(session.IsRegistered(peer->Id()));
  if (!host || !session.IsOpen()) return;
  NetSessionInfo info;
  session.GetSessionInfo(info);
  Require(info.currentPlayers <= maxPlayers);
}

NetMessage MessageOf(const std::vector<uint8_t>& bytes) {
  NetMessage m;
  for (uint8_t b : bytes) m.WriteByte(b);
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r(data, size);
  const uint8_t scene = r.U8();
  const bool host = !(scene & 1);
  const uint32_t maxPlayers = ((scene >> 1) & 3) + 1;
  NetSession& session = Session();
  net::SessionTransport& transport = session.Transport();
  NetGame* game = new NetGame(&session);
  Events events(game);
  game->SetEvents(&events);
  session.SetEventHandler(game);

  Require(Testing::OpenOffline(transport, host, Description(maxPlayers)) == net::kOk);
  if (host) {
    uint32_t id = 0;
    Require(transport.CreatePlayer("ServerPlayer", {}, net::kPlayerServer, id) == net::kOk);
    Require(session.CreatePlayer("Host", {1}) == net::kOk);
  }

  for (int steps = 0; !r.AtEnd() && steps < 256; ++steps) {
    const uint8_t op = r.U8();
    const int arg = op >> 4;
    const int link = arg & 7;
    const bool alt = (arg & 8) != 0;
    using Act = Testing::LinkAct;
    switch (op & 15) {
      case kConnect: Testing::Link(transport, link, Act::Connect, {}, alt ? 0 : net::kConnectMagic); break;
      case kRaw: Testing::Link(transport, link, alt ? Act::UnreliablePacket : Act::Packet, r.Run()); break;
      case kPacket:
        Testing::Link(transport, link, alt ? Act::UnreliablePacket : Act::Packet, net::EncodePacket(ReadPacket(r)));
        break;
      case kDisconnect: Testing::Link(transport, link, Act::Disconnect, {}, r.U8() % 5); break;
      case kPoll: session.Poll(); break;
      case kClock: Testing::AdvanceClock(transport, r.U8() * 40u); break;
      case kSend: {
        const uint8_t mode = r.U8();
        NetMessage m = MessageOf(r.Run());
        const NetDelivery delivery = (mode & 4) ? NetDelivery::Sequenced : NetDelivery::Guaranteed;
        Quietly([&] {
          switch (mode & 3) {
            case 0: session.Send(m, delivery); break;
            case 1: {
              const auto& players = session.RegisteredPlayers();
              if (!players.empty()) session.SendToPlayer(players[(mode >> 3) % players.size()], m, delivery);
              break;
            }
            case 2: session.SendAsServer(m); break;
            default: game->SendChat(std::string(m.Bytes(), m.Bytes() + m.Size())); break;
          }
        });
        break;
      }
      case kCreate: Quietly([&] { (void)session.CreatePlayer(host ? "Extra" : "Member", {2}); }); break;
      case kReply: Testing::Reply(transport, net::EncodePacket(ReadPacket(r))); break;
      case kRefuse: {
        const uint8_t which = r.U8();
        const std::vector<NetMessageHandler*> peers = game->CopyPeers();
        if (!peers.empty()) game->RefusePeer(*peers[which % peers.size()]);
        break;
      }
      case kDesc: {
        const uint8_t state = r.U8();
        Quietly([&] {
          NetSessionInfo info;
          session.GetSessionInfo(info);
          SessionState(info).SetMatchState(state % 3);
          session.SetSessionInfo(info);
        });
        break;
      }
      default: break;
    }
    CheckSent(transport);
    CheckPlayers(session, *game, host, maxPlayers);
  }

  session.Shutdown();
  CheckSent(transport);
  Require(game->CopyPeers().empty() && game->LocalHandler() == nullptr && session.RegisteredPlayers().empty());
  // The session keeps its handler until the next run replaces it.
  game->SetEvents(nullptr);
  return 0;
}
