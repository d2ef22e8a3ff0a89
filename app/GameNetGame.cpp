#include "app/GameNetGame.h"

#include "app/Game.h"
#include "match/MatchWorld.h"
#include "match/protocol/SessionState.h"
#include "platform/Report.h"
#include "platform/Time.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/NameRules.h"
#include "robots/Player.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenMessages.h"

namespace {

// The screens' "return to" values of a match entered from the multiplayer
// host and join screens.
constexpr int kFromHostScreen = 8;
constexpr int kFromJoinScreen = 9;
// The same problem is written once in this many milliseconds.
constexpr uint32_t kProblemIntervalMs = 5000;

void ToScreen(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (ScreenManager* screens = Game::Screens()) screens->DispatchInput(message, wParam, lParam);
}

bool Hosting() {
  Game* game = Game::Existing();
  return game && game->Setup() && game->Setup()->IsHosting();
}

}  // namespace

GameNetGame::GameNetGame(NetSession* session, MatchWorld* match) : NetGame(session), match_(match) {
  SetMessageHandler(match);
  SetEvents(this);
  // The program folder is the current folder; the robot whose sounds this
  // program serves is the current player's.
  ShareSounds(SoundFolder(""), [] {
    Game* game = Game::Existing();
    const Bot* bot = game && game->CurrentPlayer() ? game->CurrentPlayer()->GetCurrentBot() : nullptr;
    return bot ? SoundNamesOf(*bot) : std::vector<std::string>();
  });
}

void GameNetGame::OnPeerJoined(NetMessageHandler& peer) {
  std::string why = "there is no fight to join";
  if (match_ && match_->PeerJoined(*this, peer, why)) {
    ToScreen(MSG_PEER_JOINED, reinterpret_cast<uintptr_t>(peer.PlayerName().c_str()), 0);
    return;
  }
  // A peer that cannot take part is refused whole, and the player is told.
  if (!match_) RefusePeer(peer);
  const std::string who = IsValidPlayerName(peer.PlayerName()) ? peer.PlayerName() : "A player";
  const std::string line = "<Announcer> " + who + " was refused: " + why + ".";
  ToScreen(MSG_CHAT_LINE, 0, reinterpret_cast<intptr_t>(line.c_str()));
}

void GameNetGame::OnPlayerLeft(NetMessageHandler& player) {
  std::string name = player.PlayerName();
  if (player.IsLocal()) {
    Game* game = Game::Existing();
    name = game && game->CurrentPlayer() ? game->CurrentPlayer()->GetName() : std::string();
  } else if (match_) {
    match_->PlayerLeft(player);
  }
  if (player.IsRefused()) return;
  ToScreen(MSG_PEER_LEFT, reinterpret_cast<uintptr_t>(name.c_str()), 0);
}

void GameNetGame::OnSessionDescChanged(const NetSessionInfo& info) {
  ScreenManager* screens = Game::Screens();
  if (!screens) return;
  const bool hosting = Hosting();
  NetSessionInfo copy = info;
  switch (SessionState(copy).MatchState()) {
    case 0:
    case 2: screens->Switch(hosting ? "MULTIPLAY_HOST" : "MULTIPLAY_JOIN", 0); break;
    case 1:
      // A fight already on the match screen goes on.
      if (screens->CurrentScreen() != screens->Screen(ScreenManager::ScreenIdFromName("MAIN_GAME")))
        screens->Switch("MAIN_GAME", hosting ? kFromHostScreen : kFromJoinScreen);
      break;
    default: break;
  }
}

// The reason goes with the message: the join screen tells the player why
// the host sent this program away.
void GameNetGame::OnSessionLost(NetLossReason why) { ToScreen(MSG_SESSION_LOST, static_cast<uintptr_t>(why), 0); }

void GameNetGame::OnChatLine(const std::string& text) {
  if (Game* game = Game::Existing()) game->OnWindowMessage(MSG_CHAT_LINE, 0, reinterpret_cast<intptr_t>(text.c_str()));
}

void GameNetGame::OnMatchTie() { ToScreen(MSG_MATCH_TIE, 0, 0); }

void GameNetGame::OnNetworkProblem(const std::string& text) {
  // A session that fails fails again at every pose: once is enough.
  const uint32_t now = platform::TickCount();
  if (text == lastProblem_ && now - lastProblemTime_ < kProblemIntervalMs) return;
  lastProblem_ = text;
  lastProblemTime_ = now;
  platform::Report("Network", text);
}
