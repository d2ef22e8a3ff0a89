#include "match/protocol/WinnerAgreement.h"

void WinnerAgreement::Reset() { *this = WinnerAgreement(); }

void WinnerAgreement::Propose(int32_t matchId, const std::vector<NetPlayerId>& peers, Outbox& out) {
  if (GetState() != kNone) return;
  candidate_ = matchId;
  proposed_ = true;
  out.SendProposal(matchId);
  Settle(peers);
}

void WinnerAgreement::OnProposal(NetPlayerId from, int32_t matchId, const std::vector<NetPlayerId>& peers,
                                 Outbox& out) {
  backing_[from] = matchId;
  if (!candidate_) {
    // Adopted, and said to every peer: with three programs the third learns
    // where this one stands without waiting for its own decision.
    candidate_ = matchId;
    proposed_ = true;
    out.SendProposal(matchId);
  } else if (*candidate_ != matchId) {
    out.OnTie();
    return;
  }
  out.SendAccepted(from);
  Settle(peers);
}

void WinnerAgreement::OnAccepted(NetPlayerId from, const std::vector<NetPlayerId>& peers) {
  // An acceptance answers this program's own proposal; without one it names nothing.
  if (!proposed_) return;
  // It names no robot either: a peer that has proposed another robot (a draw
  // for a robot it does not know) still stands where it proposed.
  if (auto it = backing_.find(from); it != backing_.end() && it->second != *candidate_) return;
  backing_[from] = *candidate_;
  Settle(peers);
}

void WinnerAgreement::OnPeerLeft(NetPlayerId peer, const std::vector<NetPlayerId>& peers) {
  backing_.erase(peer);
  Settle(peers);
}

void WinnerAgreement::Settle(const std::vector<NetPlayerId>& peers) {
  if (agreed_ || !candidate_ || !proposed_) return;
  for (NetPlayerId p : peers) {
    auto it = backing_.find(p);
    if (it == backing_.end() || it->second != *candidate_) return;
  }
  agreed_ = true;
}
