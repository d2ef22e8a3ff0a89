/*
 * Runs a game session over ENet links, with plain UDP datagrams for finding one: the host keeps
 * the player table and relays game traffic, and each member holds a single link to it. A service
 * thread polls the sockets and, under the mutex m, turns datagrams and ENet events into changes of
 * the shared Impl state and into events that the game collects with Receive. The public methods
 * take the same mutex; Join and CreatePlayer wait on the condition variable for the host's answer.
 * A provider must be chosen before searching or hosting, and Host and Join start only from Idle.
 * An offline mode feeds the same link handlers without sockets.
 */
#include "platform/net/SessionTransport.h"
#include "platform/net/SessionTransportTesting.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>

namespace platform::net {
namespace {

// What waits for the game to poll: arrivals beyond this are dropped rather
// than letting a flooding peer grow the queue without end.
constexpr size_t kMaxQueuedEvents = 8192;
// Push doubles both limits for events that are not messages, so the whole queue can reach 16384
// events and 32 MiB.
constexpr size_t kMaxQueuedBytes = 16 * 1024 * 1024;
// Further sessions are ignored until a listed one expires or the provider is chosen again.
constexpr size_t kMaxFoundSessions = 64;
// Also the number of peer slots the host asks ENet for, so links still being made or closed count
// against it too.
constexpr size_t kMaxConnections = 32;
// Links a host keeps from one address at a time (being made, up, or being
// closed): a session has three players, two of them members that may share
// an address; the rest is room for a member joining again.
constexpr size_t kMaxLinksPerAddress = 4;
// Connection attempts a host takes from one address: a burst, then a few a
// second; those beyond are dropped unread. A member makes one attempt a
// join, and repeats it only while it is not answered.
constexpr uint32_t kAttemptBurst = 8;
// Four attempts a second are four thousandths of an attempt per millisecond, the unit AllowAttempt
// counts in; an empty allowance is full again after 8 * 1000 / 4 = 2000 ms.
constexpr uint32_t kAttemptsPerSecond = 4;
constexpr size_t kMaxTrackedAddresses = 1024;
// Bounds what discovery sends back in a second, however many queries come in and whoever sends
// them.
constexpr uint32_t kMaxRepliesPerSecond = 200;
// The longest sleep of the service thread. ENet's resends and timeouts, the repeated queries and
// the join deadline advance only when it wakes, so a larger value makes all of them coarser.
constexpr int kServiceWaitMs = 5;
// The channel carries meaning: the host relays a member's data reliably or not by the channel it
// came in on, so both ends must use the same two numbers.
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kUnreliableChannel = 1;

// Steady milliseconds cut to 32 bits, which wrap after about 49.7 days. Times must therefore be
// compared by unsigned subtraction, never by order: with now = 5 and since = 0xFFFFFFFB, now -
// since is still 10.
uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::mt19937& Rng() {
  // One generator per thread, so that game threads and service threads draw numbers without a
  // lock.
  static thread_local std::mt19937 rng{std::random_device{}()};
  return rng;
}

uint32_t RandomU32() { return static_cast<uint32_t>(Rng()()); }

Guid RandomGuid() {
  Guid g;
  for (auto& b : g) b = static_cast<uint8_t>(Rng()());
  return g;
}

void InitEnetOnce() {
  static std::once_flag once;
  // Transports may be built on several threads at once; call_once makes the later ones wait until
  // the first has finished.
  std::call_once(once, [] {
    enet_initialize();
    // The library's clock starts on its first reading; take it here, once,
    // rather than racing on it from several service threads.
    enet_time_get();
  });
}

bool ParseIpv4(const std::string& text, in_addr& out) {
  // Takes dotted numbers only, no names. inet_pton gives 0 for malformed text, so only 1 counts as
  // success.
  return inet_pton(AF_INET, text.c_str(), &out) == 1;
}

std::string AddressText(const in_addr& addr) {
  char buf[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &addr, buf, sizeof buf);
  return buf;
}

// The host is expected in network byte order already, as in_addr holds it; only the port is
// converted here.
sockaddr_in MakeAddr(in_addr host, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr = host;
  a.sin_port = htons(port);
  return a;
}

// A UDP socket bound to the port (0: any), non-blocking.
int OpenUdp(uint16_t port, bool reuse, bool broadcast, uint16_t& boundPort) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  // Lets several hosts on one machine bind the same discovery port; without it the second bind
  // would fail.
  if (reuse) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // The system refuses to send to a broadcast address from a socket without this option.
  if (broadcast) setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  in_addr any{};
  any.s_addr = htonl(INADDR_ANY);
  sockaddr_in a = MakeAddr(any, port);
  socklen_t len = sizeof a;
  // The address is read back because with port 0 the system picks the port, and the caller needs
  // the real one.
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(fd);
    return -1;
  }
  boundPort = ntohs(a.sin_port);
  return fd;
}

// Leaves -1 behind, so a second call does nothing and the service loop skips the descriptor.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Names are resolved to IPv4 only; the session runs over IPv4.
std::vector<in_addr> Resolve(const std::string& host) {
  in_addr numeric{};
  if (ParseIpv4(host, numeric)) return {numeric};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Asking for one socket type keeps getaddrinfo from listing the same address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  std::vector<in_addr> out;
  // This can block for as long as the name lookup takes, so it must not be called with the
  // transport's mutex held. A failed lookup gives an empty list.
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) == 0) {
    for (addrinfo* ai = list; ai; ai = ai->ai_next)
      out.push_back(reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr);
    freeaddrinfo(list);
  }
  return out;
}

// The general broadcast address comes first, then the broadcast address of each running interface,
// since a machine with several networks may send the general one out through just one of them;
// loopback comes last.
std::vector<in_addr> DefaultBroadcastTargets() {
  std::vector<in_addr> out;
  in_addr a{};
  a.s_addr = htonl(INADDR_BROADCAST);
  out.push_back(a);
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
      // An interface without an address is listed with a null ifa_addr, so that has to be tested
      // before the family.
      if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET) continue;
      if (!(ifa->ifa_flags & IFF_UP) || !(ifa->ifa_flags & IFF_BROADCAST) || !ifa->ifa_broadaddr)
        continue;
      out.push_back(reinterpret_cast<sockaddr_in*>(ifa->ifa_broadaddr)->sin_addr);
    }
    freeifaddrs(list);
  }
  // A host on this same machine.
  a.s_addr = htonl(INADDR_LOOPBACK);
  out.push_back(a);
  return out;
}

}  // namespace

// The state is shared between the game's threads and the service thread and guarded by m, except
// for the atomic counter and the per-thread pointer. The methods expect the caller to hold m,
// apart from ServiceLoop, which takes it itself. ENet objects are not thread-safe either, so calls
// on host and its peers need the same lock.
struct SessionTransport::Impl {
  explicit Impl(const TransportOptions& o) : opt(o) {}

  TransportOptions opt;
  mutable std::mutex m;
  // Notified after every service pass, not just on a result, so waiters must test their own
  // condition again.
  std::condition_variable cv;
  std::thread service;
  bool stop = false;

  // --- Search ---
  enum class Provider { None, Lan, Address };
  Provider provider = Provider::None;
  std::string typedHost;
  uint16_t queryPort = 0;
  // False asks the service thread to work out the targets anew; no query goes out until it is
  // true.
  bool targetsReady = false;
  // Raised with every choice of provider, so that a slow name lookup begun for an earlier choice
  // can be told apart and thrown away.
  uint32_t targetsGeneration = 0;
  std::vector<sockaddr_in> targets;
  int searchFd = -1;
  // Turned on by RefreshSessions or Sessions and turned off when a session is hosted, joined or
  // opened offline.
  bool searching = false;
  bool availableOnly = false;
  bool queryDue = false;
  uint32_t lastQuery = 0;
  // The numbers of the last eight queries. A reply has to carry one of them, which still lets in a
  // late answer to an earlier round.
  std::deque<uint32_t> nonces;
  struct Found {
    FoundSession session;
    uint32_t seen = 0;
  };
  std::vector<Found> found;

  // --- Session ---
  enum class Mode { Idle, Connecting, Member, Hosting };
  // Host goes from Idle to Hosting; Join goes from Idle to Connecting and on to Member when
  // accepted. Refusal, timeout, loss and Close lead back to Idle.
  Mode mode = Mode::Idle;
  ENetHost* host = nullptr;
  ENetPeer* server = nullptr;  // a member's link to its host
  bool serverUp = false;       // that link was made (the host answered)
  int discoveryFd = -1;
  uint16_t discoveryPort = 0;
  // The player count in here is not kept up to date; CurrentDesc fills it in for whoever needs it.
  SessionDesc desc;
  struct Player {
    PlayerRecord rec;  // flags: kPlayerServer and kPlayerOnHost only
    // On a host a player is local exactly when owner is null. On a member owner is null for
    // everyone, so only this flag tells its own players apart.
    bool local = false;
    ENetPeer* owner = nullptr;  // host: the member that owns a remote player
    // Counts against the session's limit: every player but a member's on
    // the host, until the host's game lets it in (AdmitPlayer).
    bool admitted = true;
  };
  std::map<uint32_t, Player> players;
  // Host: the links that connected with the magic. A link is done once it
  // has joined and created a player; until then it must be within the join
  // deadline, counted from its first connection attempt.
  struct Link {
    bool joined = false;
    bool hasPlayer = false;
    uint32_t since = 0;
  };
  // The keys point into the ENet host's own slots, so the map must be emptied whenever that host
  // is destroyed.
  std::map<ENetPeer*, Link> peers;
  // Host: links not in peers (still being made, or being closed), by the
  // connection they carry, and since when they are seen so.
  struct Unfinished {
    uint32_t connectId = 0;
    uint32_t since = 0;
  };
  std::map<ENetPeer*, Unfinished> unfinished;
  // Host: connection attempts by address, as thousandths of an attempt left.
  struct Attempts {
    uint64_t milli = 0;
    uint32_t last = 0;
  };
  std::unordered_map<uint32_t, Attempts> attempts;
  // Starts above kAllPlayers and kServerPlayer, which NewId never gives out.
  uint32_t nextId = 2;
  bool joinDone = false;
  // Has a meaning only once joinDone is set.
  int32_t joinResult = kOk;
  Guid joinInstance{};
  Guid joinApplication{};
  struct Pending {
    bool done = false;
    int32_t result = kOk;
    uint32_t id = 0;
  };
  uint32_t nextToken = 1;
  // Keyed by the token sent with the request. The waiting CreatePlayer call removes its own entry,
  // so others may only mark it done.
  std::map<uint32_t, Pending> creates;
  uint32_t replyWindow = 0;
  uint32_t repliesInWindow = 0;

  std::deque<TransportEvent> queue;
  // Sum of the payload, text and player data sizes in the queue; Push and Receive must count the
  // same fields.
  size_t queuedBytes = 0;
  std::atomic<uint64_t> refused{0};

  // Without sockets (SessionTransportTesting::OpenOffline): links are blank
  // peers that only stand for themselves, sends are kept, and the clock is
  // set by hand.
  bool offline = false;
  uint32_t offlineNow = 0;
  std::vector<std::unique_ptr<ENetPeer>> offlineLinks;
  std::vector<std::pair<int, std::vector<uint8_t>>> offlineSent;
  std::deque<std::vector<uint8_t>> offlineReplies;

  // The transport whose service thread this is, for the receive hook.
  static thread_local Impl* servicing;

  // ---------------------------------------------------------------- helpers

  bool Open() const { return mode == Mode::Member || mode == Mode::Hosting; }

  uint32_t Now() const { return offline ? offlineNow : NowMs(); }

  // The server player is not counted. A host with its server player, one local player and one
  // member still waiting to be let in gives 1.
  uint32_t AdmittedPlayers() const {
    uint32_t n = 0;
    for (const auto& [id, p] : players)
      if (p.admitted && !(p.rec.flags & kPlayerServer)) ++n;
    return n;
  }

  SessionDesc CurrentDesc() const {
    SessionDesc d = desc;
    d.currentPlayers = AdmittedPlayers();
    return d;
  }

  // Players waiting to be let in take no room, so that players the game
  // refuses never keep others out; the table of players stays bounded.
  bool Joinable() const {
    // Either flag closes the session, and a maxPlayers of 0 means no limit. With maxPlayers 3, two
    // players let in and two waiting, the session is still joinable; the bound on the table counts
    // the waiting ones and the server player too.
    if (desc.flags & (kSessionNewPlayersDisabled | kSessionJoinDisabled)) return false;
    return players.size() < kMaxPlayersPerSession && (desc.maxPlayers == 0 || AdmittedPlayers() < desc.maxPlayers);
  }

  void Refuse() { ++refused; }

  void Push(TransportEvent&& e) {
    const size_t bytes = e.bytes.size() + e.text.size() + e.player.data.size();
    const bool isMessage = e.type == TransportEvent::Type::Data || e.type == TransportEvent::Type::Chat;
    // Messages give way first; the events that keep the player lists right
    // have room of their own.
    const size_t share = isMessage ? 1 : 2;
    // With 8192 events queued a chat line is refused, while a PlayerDestroyed event still gets in
    // until there are 16384. The byte limit works the same way.
    if (queue.size() >= share * kMaxQueuedEvents || queuedBytes + bytes > share * kMaxQueuedBytes) {
      Refuse();
      return;
    }
    queuedBytes += bytes;
    queue.push_back(std::move(e));
  }

  // The counter may wrap, so reserved ids and ids in use are skipped. An id that became free is
  // not given out again before the counter has come round, which keeps late messages for a
  // departed player from reaching a new one.
  uint32_t NewId() {
    for (;;) {
      const uint32_t id = nextId++;
      if (id != kAllPlayers && id != kServerPlayer && id != kNoPlayer && !players.count(id)) return id;
    }
  }

  void SetLimits(ENetHost* h) {
    h->maximumPacketSize = kMaxPacketBytes;
    // This bound is for each peer: what ENet may hold for it while packets are incomplete or not
    // yet handed out.
    h->maximumWaitingData = 4 * kMaxPacketBytes;
  }

  void SetPeerTiming(ENetPeer* peer) {
    if (offline) return;
    enet_peer_ping_interval(peer, opt.pingIntervalMs);
    // The 0 keeps ENet's default for the retry limit. A silent link may be given up after the
    // minimum time once its retries pass that limit, and is given up after the maximum in any
    // case.
    enet_peer_timeout(peer, 0, opt.linkTimeoutMinMs, opt.linkTimeoutMaxMs);
  }

  int OfflineLink(const ENetPeer* peer) const {
    for (size_t i = 0; i < offlineLinks.size(); ++i)
      if (offlineLinks[i].get() == peer) return static_cast<int>(i);
    return -1;
  }

  // On a real link this only queues the packet; it leaves with the next Flush or service pass. In
  // offline mode the bytes are recorded with the link's index instead.
  bool SendPacket(ENetPeer* peer, const Packet& packet, bool reliable) {
    const std::vector<uint8_t> bytes = EncodePacket(packet);
    if (offline) {
      // Packets beyond 4096 are not recorded, though the caller still sees success, so long
      // offline runs have to call TakeSent now and then.
      if (offlineSent.size() < 4096) offlineSent.emplace_back(OfflineLink(peer), bytes);
      return true;
    }
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!p) return false;
    if (enet_peer_send(peer, reliable ? kReliableChannel : kUnreliableChannel, p) != 0) {
      // ENet takes the packet over only when the send succeeds. After a failure it is freed here,
      // unless something still holds a reference to it.
      if (p->referenceCount == 0) enet_packet_destroy(p);
      return false;
    }
    return true;
  }

  void SendToMembers(const Packet& packet, ENetPeer* except = nullptr) {
    // Links that have not joined are passed over: they get the whole player list with JoinAccepted
    // and would not know what a single change refers to.
    for (const auto& [peer, link] : peers)
      if (link.joined && peer != except) SendPacket(peer, packet, true);
  }

  // At once, without waiting for the other side to hear it.
  void CloseLinkNow(ENetPeer* peer) {
    // ENet raises no disconnect event on this side after such a close, so LinkClosed will not run
    // and the caller has to clear its own records of the link.
    if (!offline) enet_peer_disconnect_now(peer, 0);
  }

  void Flush() {
    // Sends what is queued without handing out events, so no handler is entered again from inside
    // another.
    if (host) enet_host_flush(host);
  }

  // Everything keyed by or pointing to a peer goes with the host, since the peers' memory belongs
  // to it. The mode and the players are left to the caller; Join's failure paths only need to set
  // the mode.
  void DestroyHost() {
    if (host) enet_host_destroy(host);
    host = nullptr;
    server = nullptr;
    peers.clear();
    unfinished.clear();
    attempts.clear();
  }

  // Forget the session on this machine; waiting requests give up with the
  // result given.
  void ResetSession(int32_t result = kNoConnection) {
    DestroyHost();
    CloseFd(discoveryFd);
    discoveryPort = 0;
    players.clear();
    desc = SessionDesc{};
    mode = Mode::Idle;
    offline = false;
    offlineLinks.clear();
    offlineReplies.clear();
    // Entries are marked, not erased, because the CreatePlayer calls waiting on them still read
    // them after they wake.
    for (auto& [token, p] : creates) {
      if (!p.done) {
        p.done = true;
        p.result = result;
      }
    }
    cv.notify_all();
  }

  // What a member's join or request ends with when its host closes the link.
  static int32_t ResultOf(LeaveReason why) {
    switch (why) {
      case LeaveReason::PlayerRefused:
      case LeaveReason::SessionFull: return kAccessDenied;
      case LeaveReason::JoinTimedOut: return kTimedOut;
      case LeaveReason::None: break;
    }
    return kNoConnection;
  }

  // What arrived before the loss still waits in the queue, ahead of it.
  void LoseSession(LeaveReason why = LeaveReason::None) {
    // ResetSession does not touch the queue, which is what keeps the earlier arrivals; Close
    // empties it as a step of its own.
    ResetSession(ResultOf(why));
    TransportEvent e;
    e.type = TransportEvent::Type::SessionLost;
    e.reason = why;
    Push(std::move(e));
  }

  // ---------------------------------------------------------------- host side

  // A game message or chat line (a Data or Chat packet) to one addressee:
  // into this machine's queue, or to the member that owns the player.
  void Deliver(const Packet& message, uint32_t dest, bool reliable) {
    // The addressee must be in the table already, as the callers make sure: operator[] would add a
    // blank player for an unknown id.
    Player& p = players[dest];
    if (p.local) {
      TransportEvent e;
      e.type = message.kind == PacketKind::Chat ? TransportEvent::Type::Chat : TransportEvent::Type::Data;
      e.from = message.from;
      e.to = dest;
      e.bytes = message.payload;
      e.text = message.text;
      Push(std::move(e));
    } else if (p.owner) {
      Packet out = message;
      // The broadcast id is replaced by the player's own, since a member accepts only messages
      // addressed to one of its local players.
      out.to = dest;
      SendPacket(p.owner, out, reliable);
    }
  }

  // One copy per addressee: the player named, or everybody but the sender.
  void Route(const Packet& message, bool reliable) {
    // A message naming its own sender is delivered; only a broadcast leaves the sender out. With
    // players 1, 5 and 6, a message from 5 to kAllPlayers gives one copy to 1 and one to 6.
    if (message.to != kAllPlayers) return Deliver(message, message.to, reliable);
    for (const auto& [id, p] : players)
      if (id != message.from) Deliver(message, id, reliable);
  }

  // From a player of this machine, checked as a member's would be.
  int32_t SendFromHere(Packet&& message, bool reliable) {
    if (!Open()) return kUninitialized;
    auto sender = players.find(message.from);
    if (sender == players.end() || !sender->second.local) return kInvalidPlayer;
    if (message.to != kAllPlayers && !players.count(message.to)) return kInvalidPlayer;
    // A member passes everything to its host, even a message for another of its own players; the
    // host then sends that one back over the link.
    if (mode == Mode::Hosting)
      Route(message, reliable);
    else if (!SendPacket(server, message, reliable))
      return kGenericFailure;
    Flush();
    return kOk;
  }

  // A null owner means a player of this machine. The other members are told by packet, but the
  // owner is left out because CreateAccepted already gives it the id. The event is only for
  // members' players, as the host's game gets the id of its own from CreatePlayer.
  void HostAddPlayer(uint32_t id, const std::string& name, const std::vector<uint8_t>& data,
                     uint32_t flags, ENetPeer* owner) {
    Player& p = players[id];
    p.rec.id = id;
    // Whether a player sits on the host's machine is worked out from the owner, so no request can
    // claim it.
    p.rec.flags = (flags & kPlayerServer) | (owner ? 0u : kPlayerOnHost);
    p.rec.name = name;
    p.rec.data = data;
    p.local = owner == nullptr;
    p.owner = owner;
    // The host's own players count at once; a member's player counts only after AdmitPlayer.
    p.admitted = owner == nullptr;
    Packet created;
    created.kind = PacketKind::PlayerCreated;
    created.player = p.rec;
    SendToMembers(created, owner);
    if (owner) {
      TransportEvent e;
      e.type = TransportEvent::Type::PlayerCreated;
      e.player = p.rec;
      e.player.flags |= kPlayerRemote;
      Push(std::move(e));
    }
  }

  void HostRemovePeer(ENetPeer* peer) {
    // The link goes first, so that the PlayerDestroyed packets below are not sent to the one that
    // is leaving. A second call for the same peer, such as the disconnect event after DropLink,
    // finds nothing to do.
    peers.erase(peer);
    // The ids are collected first because erasing inside the loop would invalidate its iterator.
    std::vector<uint32_t> gone;
    for (const auto& [id, p] : players)
      if (p.owner == peer) gone.push_back(id);
    for (uint32_t id : gone) {
      players.erase(id);
      Packet destroyed;
      destroyed.kind = PacketKind::PlayerDestroyed;
      destroyed.id = id;
      SendToMembers(destroyed);
      TransportEvent e;
      e.type = TransportEvent::Type::PlayerDestroyed;
      e.player.id = id;
      Push(std::move(e));
    }
  }

  // Closes a member's link, saying why (it hears of it once the link has
  // carried what was sent before), and lets its players go at once.
  void DropLink(ENetPeer* peer, LeaveReason why) {
    if (!offline) enet_peer_disconnect(peer, static_cast<uint32_t>(why));
    // ENet keeps the slot until the other side confirms the close; from here on CloseLateLinks
    // counts it among the unfinished links.
    HostRemovePeer(peer);
  }

  // Links that outstay the join deadline without a player: those that
  // connected are dropped with the reason; those still being made, or still
  // being closed after it, are reset without a word.
  void CloseLateLinks(uint32_t now) {
    // Gathered before dropping, since DropLink erases from peers. A link that has lasted exactly
    // joinDeadlineMs stays; one millisecond more and it is late.
    std::vector<ENetPeer*> late;
    for (const auto& [peer, link] : peers)
      if (!(link.joined && link.hasPlayer) && now - link.since > opt.joinDeadlineMs) late.push_back(peer);
    for (ENetPeer* peer : late) DropLink(peer, LeaveReason::JoinTimedOut);
    if (!late.empty()) Flush();
    if (!host || offline) return;
    for (ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p) {
      if (p->state == ENET_PEER_STATE_DISCONNECTED || peers.count(p)) {
        unfinished.erase(p);
        continue;
      }
      auto [it, fresh] = unfinished.try_emplace(p, Unfinished{p->connectID, now});
      // ENet uses its slots again, so a different connection id in the same slot is a new attempt,
      // and its time starts afresh.
      if (!fresh && it->second.connectId != p->connectID) it->second = Unfinished{p->connectID, now};
      if (now - it->second.since > opt.joinDeadlineMs) {
        // A reset frees the slot at once and raises no event, which is enough here because such a
        // link has no players to clean up.
        enet_peer_reset(p);
        unfinished.erase(it);
      }
    }
  }

  // One connection attempt from the address: false when it has used up its
  // share (or too many addresses are trying at once).
  bool AllowAttempt(uint32_t address, uint32_t now) {
    auto it = attempts.find(address);
    if (it == attempts.end()) {
      // 8 * 1000 / 4 = 2000 ms. An address quiet for that long has a full allowance again, so
      // forgetting it changes nothing for it.
      constexpr uint32_t kRefillMs = kAttemptBurst * 1000 / kAttemptsPerSecond;
      if (attempts.size() >= kMaxTrackedAddresses)
        std::erase_if(attempts, [&](const auto& a) { return now - a.second.last >= kRefillMs; });
      // Still full after the clearing means that many addresses tried within two seconds; new ones
      // are turned away, while known ones keep their share.
      if (attempts.size() >= kMaxTrackedAddresses) return false;
      it = attempts.emplace(address, Attempts{uint64_t{kAttemptBurst} * 1000, now}).first;
    }
    Attempts& a = it->second;
    // Eight attempts at once use up the 8000 thousandths. A ninth 100 ms later finds 400 and is
    // refused; another at 250 ms finds 400 + 150 * 4 = 1000 and passes. The 64-bit product keeps a
    // long pause from overflowing.
    a.milli = std::min<uint64_t>(uint64_t{kAttemptBurst} * 1000,
                                 a.milli + uint64_t{now - a.last} * kAttemptsPerSecond);
    // Set after a refusal too, because the time up to now has already been credited and must not
    // count twice.
    a.last = now;
    if (a.milli < 1000) return false;
    a.milli -= 1000;
    return true;
  }

  // Sees every datagram the hosting ENet host receives before it does: a
  // connection attempt (addressed to no peer yet) beyond its address's share
  // is dropped unread.
  static int ENET_CALLBACK InterceptAttempts(ENetHost* h, ENetEvent*) {
    // ENet passes no user pointer to this hook, so the thread's own servicing pointer finds the
    // transport. Returning 0 leaves the datagram to ENet; 1 makes ENet skip it.
    Impl* s = servicing;
    if (!s || h != s->host || s->mode != Mode::Hosting || h->receivedDataLength < 2) return 0;
    uint16_t word = 0;
    std::memcpy(&word, h->receivedData, sizeof word);
    // The first word holds the peer id with flag and session bits above it. The highest id stands
    // for no peer, as in a connection request; datagrams of links already made carry another id
    // and pass without being counted.
    const uint16_t peerId =
        ENET_NET_TO_HOST_16(word) & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID || s->AllowAttempt(h->receivedAddress.host, NowMs())) return 0;
    s->Refuse();
    return 1;
  }

  void HostHandle(ENetPeer* peer, const Packet& in, uint8_t channel) {
    auto it = peers.find(peer);
    if (it == peers.end()) return Refuse();
    const bool joined = it->second.joined;
    if (in.kind == PacketKind::JoinRequest) {
      if (joined) return Refuse();
      Packet out;
      const Guid zero{};
      // A member that sends an all-zero application matches any; the instance must match in every
      // case.
      if (in.instance != desc.instance || (in.application != zero && in.application != desc.application)) {
        out.kind = PacketKind::JoinRefused;
        out.result = kNoSessions;
      } else if (!Joinable()) {
        out.kind = PacketKind::JoinRefused;
        out.result = kAccessDenied;
      } else {
        // Marking the link and listing the players happen in one step under the lock, so a player
        // created later reaches this member as a packet of its own, and none is missed or listed
        // twice. After a refusal the link stays unjoined and falls to the join deadline unless the
        // member closes it first.
        it->second.joined = true;
        out.kind = PacketKind::JoinAccepted;
        out.desc = CurrentDesc();
        for (const auto& [id, p] : players) out.players.push_back(p.rec);
      }
      SendPacket(peer, out, true);
      return;
    }
    if (!joined) return Refuse();
    switch (in.kind) {
      case PacketKind::CreateRequest: {
        Packet out;
        out.token = in.token;
        if (in.player.flags != 0) {
          out.kind = PacketKind::CreateRefused;
          out.result = kInvalidFlags;
        } else if (!Joinable()) {
          out.kind = PacketKind::CreateRefused;
          out.result = kAccessDenied;
        } else {
          out.kind = PacketKind::CreateAccepted;
          out.id = NewId();
        }
        SendPacket(peer, out, true);
        // The answer is queued before the player is announced, so the owner hears its id before
        // any reliable message sent to that player.
        if (out.kind == PacketKind::CreateAccepted) {
          // Never cleared again, so a link that has had a player is no longer subject to the join
          // deadline.
          it->second.hasPlayer = true;
          HostAddPlayer(out.id, in.player.name, in.player.data, 0, peer);
        }
        return;
      }
      case PacketKind::Data:
      case PacketKind::Chat: {
        // The sender is whoever owns the link: a member speaks only for its
        // own players, and never as the server player.
        auto from = players.find(in.from);
        if (from == players.end() || from->second.owner != peer) return Refuse();
        if (in.to != kAllPlayers && !players.count(in.to)) return Refuse();
        // Chat is relayed reliably whatever channel it came in on; data keeps the quality it was
        // sent with.
        Route(in, in.kind == PacketKind::Chat || channel == kReliableChannel);
        return;
      }
      default:
        // What is left are the packets only a host sends, such as PlayerCreated.
        return Refuse();
    }
  }

  // ---------------------------------------------------------------- member side

  bool ValidNewId(uint32_t id) const {
    // The server player's id is allowed, because the host may create that player after this member
    // joined. An answer to the member's own request rules it out separately.
    return id != kAllPlayers && id != kNoPlayer && !players.count(id);
  }

  void MemberHandle(const Packet& in) {
    if (mode == Mode::Connecting) {
      if (in.kind == PacketKind::JoinAccepted) {
        // Built aside and moved in only when every id has passed, so a bad list leaves nothing
        // half filled. The join then stays unanswered and ends by its timeout.
        std::map<uint32_t, Player> list;
        for (const PlayerRecord& r : in.players) {
          if (r.id == kAllPlayers || r.id == kNoPlayer || list.count(r.id)) return Refuse();
          Player& p = list[r.id];
          p.rec = r;
          // Only the two flags the host vouches for are kept; the local and remote flags are added
          // when a player is reported.
          p.rec.flags &= kPlayerServer | kPlayerOnHost;
        }
        players = std::move(list);
        desc = in.desc;
        mode = Mode::Member;
        joinResult = kOk;
        joinDone = true;
      } else if (in.kind == PacketKind::JoinRefused) {
        // Error codes are negative. A refusal carrying 0 or more would otherwise read as success
        // in LinkReceived and in Join.
        joinResult = in.result < 0 ? in.result : kGenericFailure;
        joinDone = true;
      } else {
        Refuse();
      }
      return;
    }
    if (mode != Mode::Member) return Refuse();
    switch (in.kind) {
      case PacketKind::CreateAccepted:
      case PacketKind::CreateRefused: {
        auto it = creates.find(in.token);
        // An answer that comes after its request timed out finds no entry, and a second answer
        // finds it done; both are refused.
        if (it == creates.end() || it->second.done) return Refuse();
        if (in.kind == PacketKind::CreateAccepted) {
          if (!ValidNewId(in.id) || in.id == kServerPlayer) return Refuse();
          it->second.result = kOk;
          it->second.id = in.id;
        } else {
          it->second.result = in.result < 0 ? in.result : kGenericFailure;
        }
        it->second.done = true;
        return;
      }
      case PacketKind::PlayerCreated: {
        // Players made here are not announced this way, so an id already known is an error and not
        // an update.
        if (!ValidNewId(in.player.id) || players.size() >= kMaxPlayersPerSession) return Refuse();
        Player& p = players[in.player.id];
        p.rec = in.player;
        p.rec.flags &= kPlayerServer | kPlayerOnHost;
        TransportEvent e;
        e.type = TransportEvent::Type::PlayerCreated;
        e.player = p.rec;
        e.player.flags |= kPlayerRemote;
        Push(std::move(e));
        return;
      }
      case PacketKind::PlayerDestroyed: {
        auto it = players.find(in.id);
        // The host can remove other machines' players; this machine's own go only with the whole
        // session.
        if (it == players.end() || it->second.local) return Refuse();
        players.erase(it);
        TransportEvent e;
        e.type = TransportEvent::Type::PlayerDestroyed;
        e.player.id = in.id;
        Push(std::move(e));
        return;
      }
      case PacketKind::DescChanged: {
        if (in.desc.instance != desc.instance) return Refuse();
        desc = in.desc;
        TransportEvent e;
        e.type = TransportEvent::Type::DescChanged;
        // The player count in the event comes from this machine's table, not from the packet.
        e.desc = CurrentDesc();
        Push(std::move(e));
        return;
      }
      case PacketKind::Data:
      case PacketKind::Chat: {
        // The host has already split broadcasts into copies, so a valid message names one local
        // player here.
        auto to = players.find(in.to);
        if (!players.count(in.from) || to == players.end() || !to->second.local) return Refuse();
        TransportEvent e;
        e.type = in.kind == PacketKind::Data ? TransportEvent::Type::Data : TransportEvent::Type::Chat;
        e.from = in.from;
        e.to = in.to;
        e.bytes = in.payload;
        e.text = in.text;
        Push(std::move(e));
        return;
      }
      default:
        return Refuse();
    }
  }

  // ---------------------------------------------------------------- events

  // Handles one ENet event; false when the host object is gone.
  bool HandleEvent(const ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        LinkConnected(ev.peer, ev.data);
        return true;
      case ENET_EVENT_TYPE_RECEIVE: {
        // A received packet belongs to the receiver, so it outlives the ENet host that
        // LinkReceived may destroy, and it has to be freed in either case.
        const bool going = LinkReceived(ev.peer, ev.packet->data, ev.packet->dataLength, ev.channelID);
        enet_packet_destroy(ev.packet);
        return going;
      }
      case ENET_EVENT_TYPE_DISCONNECT: return LinkClosed(ev.peer, ev.data);
      default: return true;
    }
  }

  void LinkConnected(ENetPeer* peer, uint32_t data) {
    if (mode == Mode::Hosting) {
      // The magic is the number a member passes when it connects. A link without it is closed
      // before it enters peers, so no packet of it reaches the packet handling.
      if (data != kConnectMagic || peers.size() >= kMaxConnections) {
        Refuse();
        CloseLinkNow(peer);
        return;
      }
      // The deadline counts from the link's first attempt.
      uint32_t since = Now();
      // An attempt first seen at 1000 ms and connected at 1400 ms keeps 1000 as its start. The
      // connection ids must agree, or the note is about an earlier user of the slot.
      if (auto u = unfinished.find(peer); u != unfinished.end()) {
        if (u->second.connectId == peer->connectID) since = u->second.since;
        unfinished.erase(u);
      }
      peers[peer] = Link{false, false, since};
      SetPeerTiming(peer);
    } else if (mode == Mode::Connecting && peer == server) {
      // Tells LinkClosed that the host did answer, so a later loss is not reported as a timeout.
      // The join request can only go out now that the link is made.
      serverUp = true;
      Packet join;
      join.kind = PacketKind::JoinRequest;
      join.instance = joinInstance;
      join.application = joinApplication;
      SendPacket(server, join, true);
    }
  }

  // False when the link to the host is gone with the join it carried.
  bool LinkReceived(ENetPeer* peer, const uint8_t* data, size_t size, uint8_t channel) {
    Packet in;
    if (!DecodePacket(data, size, in)) {
      Refuse();
      return true;
    }
    if (mode == Mode::Hosting)
      HostHandle(peer, in, channel);
    else if (peer == server)
      MemberHandle(in);
    else
      Refuse();
    // A refused join is taken down here, after the packet has been handled. The false result stops
    // ServiceOnce from using the host that is now gone; the waiting Join picks up joinResult once
    // it is notified.
    if (mode == Mode::Connecting && joinDone && joinResult != kOk) {
      CloseLinkNow(server);
      DestroyHost();
      mode = Mode::Idle;
      return false;
    }
    return true;
  }

  // False when it was the link to the host.
  bool LinkClosed(ENetPeer* peer, uint32_t data) {
    if (mode == Mode::Hosting) {
      HostRemovePeer(peer);
      return true;
    }
    // Not the link to the host, so nothing here depends on it.
    if (peer != server) return true;
    const LeaveReason why = LeaveReasonFrom(data);
    if (mode == Mode::Connecting) {
      // A link given up before it was made had no answer.
      joinResult = serverUp ? ResultOf(why) : kTimedOut;
      joinDone = true;
      DestroyHost();
      mode = Mode::Idle;
    } else {
      LoseSession(why);
    }
    return false;
  }

  // ---------------------------------------------------------------- discovery

  void SendQueries(uint32_t now) {
    lastQuery = now;
    queryDue = false;
    DiscoveryQuery q;
    q.availableOnly = availableOnly;
    // A new number for each round, shared by all targets, so several answers to one query are
    // accepted.
    q.nonce = RandomU32();
    nonces.push_back(q.nonce);
    while (nonces.size() > 8) nonces.pop_front();
    const std::vector<uint8_t> bytes = EncodeQuery(q);
    for (const sockaddr_in& to : targets)
      sendto(searchFd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

  void HandleReply(const uint8_t* data, size_t size, const sockaddr_in& from, uint32_t now) {
    DiscoveryReply r;
    // Without a number from a recent query of ours the datagram was not asked for, and it must not
    // enter the list.
    if (!DecodeReply(data, size, r) ||
        std::find(nonces.begin(), nonces.end(), r.nonce) == nonces.end())
      return Refuse();
    // The address is where the datagram came from; only the game port is taken from its contents.
    const std::string address = AddressText(from.sin_addr);
    // A session is known by address, port and instance together. A repeated answer renews its
    // description and its time, while one host heard from two addresses gives two entries.
    for (Found& f : found) {
      if (f.session.address == address && f.session.gamePort == r.gamePort &&
          f.session.desc.instance == r.desc.instance) {
        f.session.desc = r.desc;
        f.seen = now;
        return;
      }
    }
    if (found.size() >= kMaxFoundSessions) return;
    found.push_back({FoundSession{r.desc, address, r.gamePort}, now});
  }

  void HandleQuery(const uint8_t* data, size_t size, const sockaddr_in& from, uint32_t now) {
    DiscoveryQuery q;
    if (!DecodeQuery(data, size, q)) return Refuse();
    // A query for open sessions gets no answer from a full or closed one, so such a session fades
    // from the searcher's list when it expires.
    if (mode != Mode::Hosting || !host || (q.availableOnly && !Joinable())) return;
    // The window starts with the first query after a full second. Within it 200 replies go out and
    // the 201st query is ignored until the next window.
    if (now - replyWindow >= 1000) {
      replyWindow = now;
      repliesInWindow = 0;
    }
    if (++repliesInWindow > kMaxRepliesPerSecond) return;
    DiscoveryReply r;
    r.nonce = q.nonce;
    // The port ENet really bound, which may differ from the configured one when Host had to fall
    // back.
    r.gamePort = host->address.port;
    r.desc = CurrentDesc();
    const std::vector<uint8_t> bytes = EncodeReply(r);
    sendto(discoveryFd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&from),
           sizeof from);
  }

  // Reads at most 256 datagrams in one pass, so that a flood cannot keep the lock and the ENet
  // links waiting; the rest stays in the socket for the next pass.
  template <typename Handler>
  void DrainDatagrams(int fd, uint32_t now, Handler handle) {
    uint8_t buf[2048];
    for (int i = 0; fd >= 0 && i < 256; ++i) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      // MSG_TRUNC makes the call return the datagram's full length even when it did not fit, so
      // one of 3000 bytes shows as 3000 and is refused instead of being decoded cut short.
      const ssize_t n = recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT | MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) return;
      if (static_cast<size_t>(n) > sizeof buf || from.sin_family != AF_INET) {
        Refuse();
        continue;
      }
      (this->*handle)(buf, static_cast<size_t>(n), from, now);
    }
  }

  // ---------------------------------------------------------------- service

  void ServiceOnce() {
    const uint32_t now = NowMs();
    // queryDue lets a new search ask at once; after that the interval decides.
    if (searching && searchFd >= 0 && targetsReady &&
        (queryDue || now - lastQuery >= opt.queryIntervalMs))
      SendQueries(now);
    DrainDatagrams(searchFd, now, &Impl::HandleReply);
    DrainDatagrams(discoveryFd, now, &Impl::HandleQuery);
    // Runs whether or not a search is on, so the list empties by itself some time after Host or
    // Join has stopped the queries.
    std::erase_if(found, [&](const Found& f) { return now - f.seen > opt.sessionExpiryMs; });
    ENetEvent ev;
    // The host is tested each time round because a handler may have destroyed it. The wait of 0
    // keeps ENet from sleeping with the lock held; ServiceLoop does the waiting.
    while (host && enet_host_service(host, &ev, 0) > 0)
      if (!HandleEvent(ev)) break;
    // An offline session has its own clock, and AdvanceClock does this check for it.
    if (mode == Mode::Hosting && !offline) CloseLateLinks(now);
    cv.notify_all();
  }

  // Enters and returns with the lock held but gives it up during the lookup, which may take long.
  // Everything the lookup needs is copied first, as the game may choose another provider
  // meanwhile.
  void ResolveTargetsUnlocked(std::unique_lock<std::mutex>& lk) {
    const Provider p = provider;
    const std::string name = typedHost;
    const uint16_t port = queryPort;
    const uint32_t generation = targetsGeneration;
    const std::vector<std::string> configured = opt.broadcastAddresses;
    lk.unlock();
    std::vector<in_addr> hosts;
    if (p == Provider::Address && !name.empty()) {
      hosts = Resolve(name);
      // Only the first address of a name is asked.
      if (!hosts.empty()) hosts.resize(1);
    } else if (!configured.empty()) {
      for (const std::string& text : configured) {
        in_addr a{};
        if (ParseIpv4(text, a)) hosts.push_back(a);
      }
    } else {
      hosts = DefaultBroadcastTargets();
    }
    lk.lock();
    // Another provider was chosen during the lookup. targetsReady is still false then, so the loop
    // comes straight back and resolves the new one.
    if (generation != targetsGeneration) return;
    targets.clear();
    for (const in_addr& h : hosts) targets.push_back(MakeAddr(h, port));
    // Set even when nothing was found, or the loop would look up a failing name without pause.
    // RefreshSessions clears it for another try.
    targetsReady = true;
  }

  void ServiceLoop() {
    servicing = this;
    std::unique_lock<std::mutex> lk(m);
    while (!stop) {
      if (provider != Provider::None && !targetsReady) {
        ResolveTargetsUnlocked(lk);
        // Back to the loop's test, since stop may have been set while the lock was free.
        continue;
      }
      // Room for the search socket, the discovery socket and ENet's own. They are copied under the
      // lock, and the lock is released for the wait so that the game's calls can get in.
      pollfd fds[3];
      nfds_t n = 0;
      for (int fd : {searchFd, discoveryFd, host ? static_cast<int>(host->socket) : -1})
        if (fd >= 0) fds[n++] = pollfd{fd, POLLIN, 0};
      lk.unlock();
      // A descriptor closed meanwhile only wakes this early.
      poll(fds, n, kServiceWaitMs);
      lk.lock();
      if (stop) break;
      ServiceOnce();
    }
  }

  // ---------------------------------------------------------------- searches

  int32_t SelectProvider(Provider p, const std::string& hostName, uint16_t port) {
    // The search socket is opened on the first choice and kept until the destructor, so later
    // choices only change where queries go.
    if (searchFd < 0) {
      uint16_t bound = 0;
      searchFd = OpenUdp(0, false, true, bound);
      if (searchFd < 0) return kUnavailable;
    }
    provider = p;
    typedHost = hostName;
    queryPort = port;
    // The results and targets of the previous choice are dropped; a session already running is not
    // touched.
    targetsReady = false;
    ++targetsGeneration;
    targets.clear();
    found.clear();
    return kOk;
  }
};

thread_local SessionTransport::Impl* SessionTransport::Impl::servicing = nullptr;

SessionTransport::SessionTransport(const TransportOptions& options)
    : impl_(std::make_unique<Impl>(options)) {
  InitEnetOnce();
  // Starts somewhere from 2 to 0x40000001, so ids of different sessions rarely coincide and the
  // counter stays far from kNoPlayer.
  impl_->nextId = 2 + (RandomU32() & 0x3FFFFFFF);
  // The thread starts last because it uses the members set up before it.
  impl_->service = std::thread([this] { impl_->ServiceLoop(); });
}

SessionTransport::~SessionTransport() {
  // Close takes the lock itself, so it runs before the block below. Join must come after that
  // block: the loop needs the lock to see stop. The search socket is closed once no thread polls
  // it any more.
  Close();
  {
    std::lock_guard<std::mutex> lk(impl_->m);
    impl_->stop = true;
  }
  impl_->service.join();
  CloseFd(impl_->searchFd);
}

int32_t SessionTransport::UseLocalNetwork() {
  std::lock_guard<std::mutex> lk(impl_->m);
  return impl_->SelectProvider(Impl::Provider::Lan, "", impl_->opt.discoveryPort);
}

int32_t SessionTransport::UseAddress(const std::string& host, int port) {
  std::lock_guard<std::mutex> lk(impl_->m);
  if (port > 65535) return kInvalidParams;
  // Zero or a negative port means the usual discovery port.
  const uint16_t p = port >= 1 ? static_cast<uint16_t>(port) : impl_->opt.discoveryPort;
  // An empty name searches the local network, but still with the port given.
  return impl_->SelectProvider(host.empty() ? Impl::Provider::Lan : Impl::Provider::Address, host, p);
}

int32_t SessionTransport::RefreshSessions(bool availableOnly) {
  std::lock_guard<std::mutex> lk(impl_->m);
  if (impl_->provider == Impl::Provider::None || impl_->searchFd < 0) return kUninitialized;
  impl_->searching = true;
  impl_->availableOnly = availableOnly;
  impl_->queryDue = true;
  // A name that did not resolve is tried again.
  if (impl_->targets.empty()) impl_->targetsReady = false;
  return kOk;
}

int32_t SessionTransport::Sessions(std::vector<FoundSession>& out) {
  std::lock_guard<std::mutex> lk(impl_->m);
  if (impl_->provider == Impl::Provider::None) return kUninitialized;
  // The first call starts the search and may return an empty list; later calls see what has
  // answered. It also starts a search again that Host or Join had stopped. Results are appended to
  // out.
  if (!impl_->searching) {
    impl_->searching = true;
    impl_->queryDue = true;
  }
  for (const Impl::Found& f : impl_->found) out.push_back(f.session);
  return kOk;
}

int32_t SessionTransport::Host(SessionDesc& desc) {
  Impl& s = *impl_;
  std::lock_guard<std::mutex> lk(s.m);
  // The checks come before anything is opened, and the lock is held to the end, so the service
  // thread never sees a session half set up.
  if (s.mode != Impl::Mode::Idle) return kAlreadyInitialized;
  if (s.provider == Impl::Provider::None) return kUninitialized;
  if (desc.name.size() > kMaxSessionNameBytes) return kInvalidParams;
  s.discoveryFd = OpenUdp(s.opt.discoveryPort, true, false, s.discoveryPort);
  if (s.discoveryFd < 0) return kUnavailable;
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = s.opt.gamePort;
  // Two channels, as SendPacket uses them; the zeros set no bandwidth limit.
  s.host = enet_host_create(&address, kMaxConnections, 2, 0, 0);
  if (!s.host && address.port != 0) {
    // Another host on this machine has the usual port; discovery tells
    // the members which one this session took.
    address.port = 0;
    s.host = enet_host_create(&address, kMaxConnections, 2, 0, 0);
  }
  if (!s.host) {
    CloseFd(s.discoveryFd);
    return kUnavailable;
  }
  s.SetLimits(s.host);
  s.host->duplicatePeers = kMaxLinksPerAddress;
  s.host->intercept = &Impl::InterceptAttempts;
  // The caller's description gets the new instance too. Being fresh for every session, it keeps a
  // member with an old search result from joining the wrong one.
  desc.instance = RandomGuid();
  desc.currentPlayers = 0;
  s.desc = desc;
  s.players.clear();
  s.mode = Impl::Mode::Hosting;
  s.searching = false;
  return kOk;
}

int32_t SessionTransport::Join(const SessionDesc& desc) {
  FoundSession target;
  {
    std::lock_guard<std::mutex> lk(impl_->m);
    auto it = std::find_if(impl_->found.begin(), impl_->found.end(), [&](const Impl::Found& f) {
      return f.session.desc.instance == desc.instance;
    });
    if (it == impl_->found.end()) return kNoSessions;
    // Copied out because the list may change once the lock is released, and released it must be:
    // the other Join takes the same non-recursive mutex.
    target = it->session;
  }
  return Join(target);
}

int32_t SessionTransport::Join(const FoundSession& session) {
  Impl& s = *impl_;
  std::unique_lock<std::mutex> lk(s.m);
  if (s.mode != Impl::Mode::Idle) return kAlreadyInitialized;
  in_addr hostAddr{};
  if (!ParseIpv4(session.address, hostAddr) || session.gamePort == 0) return kInvalidParams;
  // No address and one peer make a host that only connects outwards.
  s.host = enet_host_create(nullptr, 1, 2, 0, 0);
  if (!s.host) return kUnavailable;
  s.SetLimits(s.host);
  ENetAddress address{};
  address.host = hostAddr.s_addr;
  address.port = session.gamePort;
  // Only starts the connection. The join request follows from LinkConnected on the service thread
  // when the host has answered.
  s.server = enet_host_connect(s.host, &address, 2, kConnectMagic);
  if (!s.server) {
    s.DestroyHost();
    return kUnavailable;
  }
  s.SetPeerTiming(s.server);
  s.joinInstance = session.desc.instance;
  s.joinApplication = session.desc.application;
  s.joinDone = false;
  s.joinResult = kOk;
  s.serverUp = false;
  s.players.clear();
  s.mode = Impl::Mode::Connecting;
  s.searching = false;
  s.Flush();
  // The wait gives up the lock, which is what lets the service thread carry the join through. On a
  // refusal or a lost link that thread has already destroyed the ENet host and set the mode to
  // Idle, so only the result is left to return.
  const bool answered = s.cv.wait_for(lk, std::chrono::milliseconds(s.opt.joinTimeoutMs),
                                      [&] { return s.joinDone; });
  if (!answered) {
    // server is null when Close ran during the wait.
    if (s.server) enet_peer_reset(s.server);
    s.DestroyHost();
    s.mode = Impl::Mode::Idle;
    return kTimedOut;
  }
  return s.joinResult;
}

int32_t SessionTransport::Close() {
  Impl& s = *impl_;
  std::lock_guard<std::mutex> lk(s.m);
  // The members are told while the links still exist; ResetSession then frees them and ends
  // waiting CreatePlayer calls with kNoConnection. Called with no session open, this still empties
  // the queue and returns kOk.
  if (s.mode == Impl::Mode::Hosting) {
    for (const auto& [peer, link] : s.peers) s.CloseLinkNow(peer);
  } else if (s.server) {
    s.CloseLinkNow(s.server);
  }
  s.Flush();
  s.ResetSession();
  s.queue.clear();
  s.queuedBytes = 0;
  return kOk;
}

bool SessionTransport::IsOpen() const {
  std::lock_guard<std::mutex> lk(impl_->m);
  return impl_->Open();
}

bool SessionTransport::IsHost() const {
  std::lock_guard<std::mutex> lk(impl_->m);
  return impl_->mode == Impl::Mode::Hosting;
}

int32_t SessionTransport::CreatePlayer(const std::string& name, const std::vector<uint8_t>& data,
                                       uint32_t flags, uint32_t& id) {
  Impl& s = *impl_;
  std::unique_lock<std::mutex> lk(s.m);
  if (!s.Open()) return kUninitialized;
  if (name.size() > kMaxPlayerNameBytes || data.size() > kMaxPlayerDataBytes) return kInvalidParams;
  if (s.mode == Impl::Mode::Hosting) {
    // The server player has a fixed id, can exist once, and is created even when the session is
    // closed or full.
    if (flags == kPlayerServer) {
      if (s.players.count(kServerPlayer)) return kAlreadyInitialized;
      id = kServerPlayer;
    } else if (flags != 0) {
      return kInvalidFlags;
    } else if (!s.Joinable()) {
      return kAccessDenied;
    } else {
      id = s.NewId();
    }
    s.HostAddPlayer(id, name, data, flags, nullptr);
    s.Flush();
    return kOk;
  }
  if (flags != 0) return kInvalidFlags;
  const uint32_t token = s.nextToken++;
  // The entry must exist before the request leaves, because an answer without one is refused.
  s.creates[token] = Impl::Pending{};
  Packet req;
  req.kind = PacketKind::CreateRequest;
  req.token = token;
  req.player.name = name;
  req.player.data = data;
  s.SendPacket(s.server, req, true);
  s.Flush();
  // No socket brings answers in offline mode, so the replies queued beforehand are handled here,
  // before the wait that looks for their result.
  while (s.offline && s.server && !s.offlineReplies.empty()) {
    const std::vector<uint8_t> reply = std::move(s.offlineReplies.front());
    s.offlineReplies.pop_front();
    s.LinkReceived(s.server, reply.data(), reply.size(), kReliableChannel);
  }
  s.cv.wait_for(lk, std::chrono::milliseconds(s.opt.requestTimeoutMs),
                [&] { return s.creates[token].done; });
  // Taken out on every outcome, so the table does not grow and an answer that comes later finds no
  // entry.
  const Impl::Pending answer = s.creates[token];
  s.creates.erase(token);
  if (!answer.done) return kTimedOut;
  if (answer.result != kOk) return answer.result;
  // The lock was free during the wait, so the session may have ended or the id been taken after
  // the answer was stored.
  if (!s.Open() || !s.ValidNewId(answer.id)) return kNoConnection;
  Impl::Player& p = s.players[answer.id];
  p.rec.id = answer.id;
  p.rec.name = name;
  p.rec.data = data;
  // Only now does the member accept messages for this player, since MemberHandle requires a local
  // addressee.
  p.local = true;
  id = answer.id;
  return kOk;
}

int32_t SessionTransport::EnumPlayers(bool local, std::vector<PlayerRecord>& out) {
  std::lock_guard<std::mutex> lk(impl_->m);
  if (!impl_->Open()) return kUninitialized;
  for (const auto& [id, p] : impl_->players) {
    if (p.local != local) continue;
    out.push_back(p.rec);
    // The stored flags never hold the local or remote bit; it is added to the copy.
    out.back().flags |= local ? kPlayerLocal : kPlayerRemote;
  }
  return kOk;
}

int32_t SessionTransport::PlayerFlags(uint32_t id, uint32_t& flags) {
  std::lock_guard<std::mutex> lk(impl_->m);
  // Without a session the table is empty, so the answer is kInvalidPlayer.
  auto it = impl_->players.find(id);
  if (it == impl_->players.end()) return kInvalidPlayer;
  flags = it->second.rec.flags | (it->second.local ? kPlayerLocal : kPlayerRemote);
  return kOk;
}

int32_t SessionTransport::AdmitPlayer(uint32_t id) {
  Impl& s = *impl_;
  std::lock_guard<std::mutex> lk(s.m);
  // A member is told that it may not; any other state counts as having no session.
  if (s.mode != Impl::Mode::Hosting) return s.mode == Impl::Mode::Member ? kAccessDenied : kUninitialized;
  auto it = s.players.find(id);
  if (it == s.players.end()) return kInvalidPlayer;
  // The host's own players are admitted from the start, so beyond this line the player has an
  // owner to drop.
  if (it->second.admitted) return kOk;
  // More players may wait than there are places. With maxPlayers 3 and three let in, a fourth is
  // turned away here, and its whole link is closed with any other players it owns.
  if (s.desc.maxPlayers != 0 && s.AdmittedPlayers() >= s.desc.maxPlayers) {
    s.DropLink(it->second.owner, LeaveReason::SessionFull);
    s.Flush();
    return kAccessDenied;
  }
  it->second.admitted = true;
  return kOk;
}

int32_t SessionTransport::RemoveMember(uint32_t player, LeaveReason why) {
  Impl& s = *impl_;
  std::lock_guard<std::mutex> lk(s.m);
  if (s.mode != Impl::Mode::Hosting) return s.mode == Impl::Mode::Member ? kAccessDenied : kUninitialized;
  auto it = s.players.find(player);
  // A player of the host's own machine has no link, so it cannot be removed this way.
  if (it == s.players.end() || !it->second.owner) return kInvalidPlayer;
  // Removes every player of that link, which leaves the iterator invalid afterwards.
  s.DropLink(it->second.owner, why);
  s.Flush();
  return kOk;
}

int32_t SessionTransport::GetDesc(SessionDesc& desc) {
  std::lock_guard<std::mutex> lk(impl_->m);
  if (!impl_->Open()) return kUninitialized;
  desc = impl_->CurrentDesc();
  return kOk;
}

int32_t SessionTransport::SetDesc(const SessionDesc& desc) {
  Impl& s = *impl_;
  std::lock_guard<std::mutex> lk(s.m);
  if (s.mode == Impl::Mode::Member) return kAccessDenied;
  if (s.mode != Impl::Mode::Hosting) return kUninitialized;
  if (desc.name.size() > kMaxSessionNameBytes) return kInvalidParams;
  // The instance and the application stay what the session was opened with.
  s.desc.flags = desc.flags;
  s.desc.maxPlayers = desc.maxPlayers;
  std::copy(std::begin(desc.user), std::end(desc.user), std::begin(s.desc.user));
  s.desc.name = desc.name;
  Packet changed;
  changed.kind = PacketKind::DescChanged;
  changed.desc = s.CurrentDesc();
  s.SendToMembers(changed);
  s.Flush();
  TransportEvent e;
  e.type = TransportEvent::Type::DescChanged;
  e.desc = changed.desc;
  // The host's game gets the same event as the members, with the same player count.
  s.Push(std::move(e));
  return kOk;
}

bool SessionTransport::Receive(TransportEvent& event) {
  std::lock_guard<std::mutex> lk(impl_->m);
  if (impl_->queue.empty()) return false;
  event = std::move(impl_->queue.front());
  impl_->queue.pop_front();
  // The sizes are read from event, since the queue's entry has been moved from. They are the same
  // three fields Push added up; the minimum keeps the unsigned counter from wrapping below zero.
  impl_->queuedBytes -= std::min(impl_->queuedBytes,
                                 event.bytes.size() + event.text.size() + event.player.data.size());
  return true;
}

size_t SessionTransport::Pending() const {
  std::lock_guard<std::mutex> lk(impl_->m);
  return impl_->queue.size();
}

int32_t SessionTransport::Send(uint32_t from, uint32_t to, bool guaranteed, const uint8_t* data,
                               size_t size) {
  std::lock_guard<std::mutex> lk(impl_->m);
  // An empty message is refused here, while SendChat accepts an empty text.
  if (size == 0 || size > kMaxPayloadBytes) return kInvalidParams;
  Packet p;
  p.kind = PacketKind::Data;
  p.from = from;
  p.to = to;
  p.payload.assign(data, data + size);
  return impl_->SendFromHere(std::move(p), guaranteed);
}

int32_t SessionTransport::SendChat(uint32_t from, uint32_t to, const std::string& text) {
  std::lock_guard<std::mutex> lk(impl_->m);
  if (text.size() > kMaxChatBytes) return kInvalidParams;
  Packet p;
  p.kind = PacketKind::Chat;
  p.from = from;
  p.to = to;
  p.text = text;
  return impl_->SendFromHere(std::move(p), true);
}

uint16_t SessionTransport::DiscoveryPort() const {
  std::lock_guard<std::mutex> lk(impl_->m);
  return impl_->discoveryPort;
}

uint16_t SessionTransport::GamePort() const {
  std::lock_guard<std::mutex> lk(impl_->m);
  return impl_->host && impl_->mode == Impl::Mode::Hosting ? impl_->host->address.port : 0;
}

uint64_t SessionTransport::RefusedPackets() const { return impl_->refused.load(); }

// Sends the bytes to the host just as given, past the encoding and the checks of SendFromHere, so
// the host's own handling of any packet can be tried. It needs a real link, so neither a host nor
// an offline session can use it.
int32_t SessionTransportTesting::SendRaw(SessionTransport& transport, const std::vector<uint8_t>& packet,
                                         bool guaranteed) {
  Impl& s = *transport.impl_;
  std::lock_guard<std::mutex> lk(s.m);
  if (s.mode != Impl::Mode::Member || !s.server || s.offline) return kUninitialized;
  ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                     guaranteed ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!p) return kGenericFailure;
  if (enet_peer_send(s.server, guaranteed ? kReliableChannel : kUnreliableChannel, p) != 0) {
    enet_packet_destroy(p);
    return kGenericFailure;
  }
  s.Flush();
  return kOk;
}

void SessionTransportTesting::Vanish(SessionTransport& transport) {
  Impl& s = *transport.impl_;
  std::lock_guard<std::mutex> lk(s.m);
  // Tearing the host down resets its links without a word to the members.
  s.ResetSession();
  s.queue.clear();
  s.queuedBytes = 0;
}

int32_t SessionTransportTesting::OpenOffline(SessionTransport& transport, bool host, const SessionDesc& desc) {
  Impl& s = *transport.impl_;
  std::lock_guard<std::mutex> lk(s.m);
  if (s.mode != Impl::Mode::Idle) return kAlreadyInitialized;
  if (desc.name.size() > kMaxSessionNameBytes) return kInvalidParams;
  s.offline = true;
  s.offlineNow = 0;
  s.offlineLinks.clear();
  // Each peer is zero-filled and serves only as an identity: its address is the key in peers and
  // its place in this list is the link number tests use.
  for (int i = 0; i < kOfflineLinks; ++i) s.offlineLinks.push_back(std::make_unique<ENetPeer>());
  s.offlineSent.clear();
  s.offlineReplies.clear();
  s.queue.clear();
  s.queuedBytes = 0;
  // The same ids and tokens every time, so that a run can be repeated.
  s.nextId = 2;
  s.nextToken = 1;
  s.players.clear();
  s.desc = desc;
  s.searching = false;
  if (host) {
    s.mode = Impl::Mode::Hosting;
    return kOk;
  }
  // A member's host is always link 0. The session stays in Connecting until the test connects that
  // link and feeds it a JoinAccepted packet.
  s.server = s.offlineLinks[0].get();
  s.serverUp = false;
  s.joinInstance = desc.instance;
  s.joinApplication = desc.application;
  s.joinDone = false;
  s.joinResult = kOk;
  s.mode = Impl::Mode::Connecting;
  return kOk;
}

void SessionTransportTesting::Link(SessionTransport& transport, int link, LinkAct act,
                                   const std::vector<uint8_t>& bytes, uint32_t data) {
  Impl& s = *transport.impl_;
  std::lock_guard<std::mutex> lk(s.m);
  if (!s.offline || link < 0 || link >= static_cast<int>(s.offlineLinks.size())) return;
  ENetPeer* peer = s.offlineLinks[static_cast<size_t>(link)].get();
  const bool hosting = s.mode == Impl::Mode::Hosting;
  // A member has a single link; acts on the others are ignored.
  if (!hosting && peer != s.server) return;
  // A link connects once until it is closed, as ENet's do.
  const bool connected = !hosting || s.peers.count(peer);
  switch (act) {
    case LinkAct::Connect:
      if (hosting && !connected) s.LinkConnected(peer, data);
      else if (!hosting && s.mode == Impl::Mode::Connecting) s.LinkConnected(peer, data);
      break;
    case LinkAct::Packet:
    case LinkAct::UnreliablePacket:
      if (connected)
        s.LinkReceived(peer, bytes.data(), bytes.size(),
                       act == LinkAct::Packet ? kReliableChannel : kUnreliableChannel);
      break;
    case LinkAct::Disconnect:
      if (connected) s.LinkClosed(peer, data);
      break;
  }
  s.cv.notify_all();
}

void SessionTransportTesting::Reply(SessionTransport& transport, const std::vector<uint8_t>& packet) {
  Impl& s = *transport.impl_;
  std::lock_guard<std::mutex> lk(s.m);
  // Keeps at most 16 replies, which the next CreatePlayer call of an offline member handles in
  // order.
  if (s.offline && s.offlineReplies.size() < 16) s.offlineReplies.push_back(packet);
}

void SessionTransportTesting::AdvanceClock(SessionTransport& transport, uint32_t ms) {
  Impl& s = *transport.impl_;
  std::lock_guard<std::mutex> lk(s.m);
  if (!s.offline) return;
  s.offlineNow += ms;
  // Checked at once, so links past the join deadline are dropped before the call returns.
  if (s.mode == Impl::Mode::Hosting) s.CloseLateLinks(s.offlineNow);
}

std::vector<std::pair<int, std::vector<uint8_t>>> SessionTransportTesting::TakeSent(SessionTransport& transport) {
  Impl& s = *transport.impl_;
  std::lock_guard<std::mutex> lk(s.m);
  std::vector<std::pair<int, std::vector<uint8_t>>> sent;
  // The swap empties the record, so each call returns only what was sent since the one before.
  sent.swap(s.offlineSent);
  return sent;
}

}  // namespace platform::net
