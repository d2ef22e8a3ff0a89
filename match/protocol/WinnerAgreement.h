// How the programs of a network match agree on its winner. Each program
// decides the winner by its own simulation and proposes it; a program that
// has no candidate of its own accepts the first proposal and proposes the
// same robot in turn; two different candidates make a tie. The winner counts
// only once every peer stands behind the same robot: by proposing it, or by
// accepting this program's proposal of it. Robots are named by their match
// ids; match id 0 proposes a draw (no robot wins), and so does a proposal
// of a robot the match does not have (the dispatcher hands it on as 0).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/net/NetPlayer.h"

class WinnerAgreement {
 public:
  // What the agreement sends and announces.
  class Outbox {
   public:
    virtual ~Outbox() = default;
    virtual void SendProposal(int32_t matchId) = 0;   // to every peer
    virtual void SendAccepted(NetPlayerId proposer) = 0;
    virtual void OnTie() = 0;
  };

  enum State { kNone = 0, kProposed = 1, kAgreed = 2 };

  // A new match, or a match left: no candidate, nobody stands behind one.
  void Reset();
  // This program's candidate; nothing happens once it has proposed or
  // adopted one.
  void Propose(int32_t matchId, const std::vector<NetPlayerId>& peers, Outbox& out);
  // A peer's proposal, and a peer's acceptance of this program's proposal.
  void OnProposal(NetPlayerId from, int32_t matchId, const std::vector<NetPlayerId>& peers, Outbox& out);
  void OnAccepted(NetPlayerId from, const std::vector<NetPlayerId>& peers);
  // A peer that left no longer has a say; peers are those that remain.
  void OnPeerLeft(NetPlayerId peer, const std::vector<NetPlayerId>& peers);

  // 0 none (nothing proposed or adopted here), 1 proposed or adopted, 2 agreed.
  int GetState() const { return agreed_ ? kAgreed : proposed_ ? kProposed : kNone; }
  // The winner once every peer stands behind it, none before.
  std::optional<int32_t> Winner() const { return agreed_ ? candidate_ : std::nullopt; }
  // The robot proposed here or adopted from a peer, agreed or not.
  std::optional<int32_t> Candidate() const { return candidate_; }

 private:
  void Settle(const std::vector<NetPlayerId>& peers);

  std::optional<int32_t> candidate_;
  bool proposed_ = false;
  bool agreed_ = false;
  std::map<NetPlayerId, int32_t> backing_;  // the robot each peer stands behind
};
