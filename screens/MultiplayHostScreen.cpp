/*
 * Opens a network game, shows who has joined and starts or closes it for the host. Activate builds
 * the panel once, creates a game when gameCreated is 0 and puts a finished match back to its
 * waiting state. Ticks then poll the session, and the join, leave and chat messages that reach
 * Handle update the log and the player list. Match settings travel in a NetSessionInfo that is
 * edited through SessionState and takes effect only when it is handed to the session. Network
 * errors arrive as exception pointers, which the catching code must delete.
 */
#include "screens/MultiplayHostScreen.h"

#include <cstdio>

#include "core/ScreenSwitch.h"
#include "core/net/NetSession.h"
#include "core/net/VtNetException.h"
#include "match/protocol/NetGame.h"
#include "match/protocol/SessionState.h"
#include "platform/net/LocalAddress.h"
#include "platform/net/NetResult.h"
#include "robots/ArenaInfo.h"
#include "robots/GameSetup.h"
#include "screens/FrontEndServices.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenMessages.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiList.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiScrollBar.h"

uint8_t MultiplayHostScreen::gameCreated = 0;
int MultiplayHostScreen::autoBeginPlayers = 0;
const char MultiplayHostScreen::kUnavailableText[] = "Сетевая игра недоступна на этой машине";

namespace {

constexpr uint32_t kSlideMs = 600;
constexpr int kPanelX = 45, kPanelY = 69;

// The "xxx" caption is a placeholder. ShowGameSettings and CreateGame put in the real text, so a
// label keeps it when its value is not available, for instance the address after a failed
// creation.
UiLabel* CreateSettingLabel(int x, int y, int width, int height, UiWindow* parent) {
  auto* label = new UiLabel("xxx", x, y, width, height, parent);
  label->normalFont = UiFontBlack;
  label->currentFont = UiFontBlack;
  label->align = 2;
  label->SetCaption("xxx");
  return label;
}

std::string Formatted(const char* format, const std::string& text) {
  char buffer[512];
  // The result is cut at 511 characters plus the terminator, so a very long error text is
  // shortened rather than written past the buffer.
  std::snprintf(buffer, sizeof buffer, format, text.c_str());
  return buffer;
}

// What the host is told when its game could not be opened.
std::string CreateFailureText(const std::string& text) {
  // The comparison is exact. "Unavailable" is replaced by the whole sentence, while another text
  // such as "busy" is wrapped as "Failed to create game (busy)".
  return text == "Unavailable" ? std::string(MultiplayHostScreen::kUnavailableText)
                               : Formatted("Failed to create game (%s)", text);
}

}  // namespace

MultiplayHostScreen::MultiplayHostScreen() { gameCreated = 0; }

int MultiplayHostScreen::Build() {
  if (!BuildFrame("Multiplay Host Screen", "\\graphics\\Multiplayer\\UI_Title_MultiplayerHost.bmp", kPanelX, kPanelY,
                  552, 331, "\\graphics\\Multiplayer\\UI_MultiplayerHost.bmp", 1))
    return 0;
  addressLabel = CreateSettingLabel(112, 71, 120, 26, panel);
  arenaLabel = CreateSettingLabel(82, 95, 150, 16, panel);
  timeLabel = CreateSettingLabel(112, 122, 120, 15, panel);
  matchTypeLabel = CreateSettingLabel(112, 146, 120, 16, panel);
  playerList = new UiList(24, 189, 223, 46, nullptr, nullptr, panel);
  chatLine = new ChatInputBox(278, 248, 252, 20, UiFontWhite, 3, panel);
  logLabel = new UiLabel("", 278, 68, 240, 157, panel);
  logLabel->normalFont = UiFontWhite;
  logLabel->currentFont = UiFontWhite;
  logLabel->wordBreak = 1;
  logScrollBar = new UiScrollBar(521, 68, CommonScrollBarPictures(), 1, panel);
  logScrollBar->SetColorKey(kMagenta);
  logScrollBar->Layout(25, 125);
  log.Attach(logLabel, logScrollBar);
  return 1;
}

int MultiplayHostScreen::Activate(int transition) {
  // A failed build returns 0 before any control is used; the lines below rely on the panel, the
  // labels and the list being there.
  if (!created && !Build()) return 0;
  if (SurfaceImage* shared = SharedScreenImage()) SetBackground(shared);
  log.Clear();
  // Going forward the panel comes in from the right, x 1200 to 45; coming back it enters from the
  // left, x -360 to 45. Another transition starts no slide.
  if (transition == kTransitionForward) SlideWindow(panel, kSlideMs, 1200, kPanelY, kPanelX, kPanelY);
  else if (transition == kTransitionBack) SlideWindow(panel, kSlideMs, -360, kPanelY, kPanelX, kPanelY);
  NavButtonPanel::Activate(transition);
  ShowGameSettings();
  // A game that is still open survives a visit to another screen, such as the help, and is not
  // created twice.
  if (!gameCreated) CreateGame();
  FrontEndServices& game = FrontEnd();
  // HasSession is asked first, so Session is not called when there is none.
  if (NetSession* session = game.HasSession() ? game.Session() : nullptr; session && session->IsOpen()) {
    try {
      NetSessionInfo info;
      session->GetSessionInfo(info);
      SessionState state(info);
      // After a match the session still says it is finishing. It is set back to pre-match here,
      // and SetSessionInfo is what publishes the change, since info is only this method's own
      // object.
      if (state.MatchState() == kMatchFinishing) {
        state.SetMatchState(kMatchPreMatch);
        session->SetSessionInfo(info);
      }
    } catch (VtNetException* e) {
      ShowNetFailure(e->Text());
      delete e;
    }
  }
  RefreshPlayerList();
  return 1;
}

void MultiplayHostScreen::ShowGameSettings() {
  FrontEndServices& game = FrontEnd();
  // Without a setup or a chosen arena the label keeps its earlier caption.
  if (GameSetup* setup = game.Setup(); setup && setup->CurrentArena())
    arenaLabel->SetCaption(setup->CurrentArena()->DisplayName().c_str());
  timeLabel->SetCaption(game.TimeLimitText().c_str());
  matchTypeLabel->SetCaption(game.MatchType() != 0 ? "To the Death" : "Flag Match");
}

void MultiplayHostScreen::CreateGame() {
  FrontEndServices& game = FrontEnd();
  GameSetup* setup = game.Setup();
  NetSession* session = game.Session();
  // Both are needed: the setup supplies the names and the kind of connection, the session does the
  // hosting. Nothing has been opened yet, so there is nothing to close on this way out.
  if (!setup || !session) {
    ShowNetFailure(kUnavailableText);
    return;
  }
  std::string failure;
  try {
    // The connection has to be chosen before Host is called on it.
    if (setup->IsIpx()) session->SelectIpxConnection();
    else session->SelectTcpIpConnection();
    NetSessionInfo info;
    info.SetApplicationGuid(kGameApplicationGuid);
    // The state writes through to info, so everything set below is part of what Host receives.
    SessionState state(info);
    state.SetMaxPlayers(3);
    state.SetGameName(setup->HostGameName());
    state.SetArenaName(setup->CurrentArenaName());
    state.SetMatchType(static_cast<uint32_t>(game.MatchType()));
    state.SetTimeLimit(static_cast<uint32_t>(game.TimeLimit()));
    session->Host(info);
    NetGame* net = game.Net();
    // The host joins its own game as a player by sending its robot, which can only follow Host.
    // Without a network game the result is made to look like a failed send, so one error path
    // serves both.
    const NetGame::OwnBotResult own =
        net ? net->SendOwnBot(game.CurrentPlayer()) : NetGame::OwnBotResult{false, platform::net::kUninitialized};
    if (own.Ok()) {
      addressLabel->SetCaption(platform::net::LocalAddressText().c_str());
      AppendLogLine("Ждем игроков");
      RefreshPlayerList();
      // Set only when hosting and sending the robot have both succeeded. It comes after
      // RefreshPlayerList on purpose of order: an automatic start needs this flag, so it can
      // happen at the earliest in the refresh at the end of Activate.
      gameCreated = 1;
      return;
    }
    // A missing robot has its own full sentence and is not wrapped as a creation failure.
    failure = own.noRobot ? std::string(NetGame::kNoRobotText) : CreateFailureText(NetFailureText(own.code));
  } catch (VtNetException* e) {
    failure = CreateFailureText(e->Text());
    delete e;
  }
  ShowNetFailure(failure);
  // A half-made game (opened, but without the host's player) is closed, so
  // that the next visit starts again from nothing.
  game.EndNetSession();
}

void MultiplayHostScreen::StartGame() {
  FrontEndServices& game = FrontEnd();
  NetSession* session = game.HasSession() ? game.Session() : nullptr;
  const auto failed = [](const std::string& text) { ShowNetFailure(Formatted("Failed to start game (%s)", text)); };
  if (!session) {
    failed(NetFailureText(platform::net::kUninitialized));
    return;
  }
  try {
    NetSessionInfo info;
    session->GetSessionInfo(info);
    // The temporary SessionState changes info, and SetSessionInfo then sends the new match state
    // out. The host mode is set only if that did not throw.
    SessionState(info).SetMatchState(kMatchBattling);
    session->SetSessionInfo(info);
    if (GameSetup* setup = game.Setup()) setup->SetModeHost();
  } catch (VtNetException* e) {
    failed(e->Text());
    delete e;
  }
}

void MultiplayHostScreen::CloseGame() {
  try {
    // A failure to close is shown but does not stop the slide below, so the player can still leave
    // the screen.
    FrontEnd().EndNetSession();
  } catch (VtNetException* e) {
    ShowNetFailure(Formatted("Failed to close game (%s)", e->Text()));
    delete e;
  }
  // The callback is set before the slide starts. Its data 1 is the value OnSlideOutDone waits for
  // before it changes the screen.
  panel->SetAnimCallback([this](int d) { OnSlideOutDone(d); }, 1);
  SlideWindow(panel, kSlideMs, kPanelX, kPanelY, 1200, kPanelY);
}

void MultiplayHostScreen::OnSlideOutDone(int data) {
  if (data == 1) SwitchScreen("CHOOSE_ARENA", kTransitionBack);
}

void MultiplayHostScreen::OnNavHelp() { SwitchScreen("GAME_HELP", SCREEN_MULTIPLAY_HOST); }

void MultiplayHostScreen::SendChatLine() {
  const std::string text = chatLine->GetText();
  if (!text.empty()) {
    NetGame* net = FrontEnd().Net();
    if (!net || !net->LocalHandler()) {
      // The line stays, neither logged nor cleared.
      ShowNetFailure(NetGame::kNoLocalPlayerText);
      return;
    }
    // The peers see the name the session gives this player; a line the
    // session refuses is reported by the network game.
    net->SendChat(text);
    AppendLogLine(OwnChatLine(text));
  }
  chatLine->SetCaption("");
}

// Rebuilds the list from nothing, then derives from the peer count whether Begin Game is allowed.
void MultiplayHostScreen::RefreshPlayerList() {
  while (playerList->RowCount() > 0) playerList->RemoveRow(0);
  NetGame* net = FrontEnd().Net();
  int peers = 0;
  if (net) {
    const auto list = net->CopyPeers();
    for (size_t row = 0; row < list.size(); ++row) {
      if (list[row]->IsLocal()) continue;
      auto* label = new UiLabel(list[row]->PlayerName().c_str(), 0, 0, 197, 16, playerList);
      label->normalFont = UiFontWhite;
      label->currentFont = UiFontWhite;
      label->centreVertically = 1;
      label->SetCaption(list[row]->PlayerName().c_str());
      playerList->SetCell(0, static_cast<int>(row), label);
      ++peers;
    }
  }
  EnableBeginGame(peers > 0 ? 1 : 0);
  // The host counts as one: with autoBeginPlayers at 3, two peers give 2 + 1 = 3 and the match
  // starts. The value is cleared before StartGame, so a later refresh does not start it again.
  if (autoBeginPlayers > 0 && gameCreated && peers + 1 >= autoBeginPlayers) {
    autoBeginPlayers = 0;
    StartGame();
  }
}

// Messages that return 1 end here and leave toBase as the caller set it. Joins, departures and
// unknown messages fall out of the switch and go on to the base class.
intptr_t MultiplayHostScreen::Handle(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& toBase) {
  FrontEndServices& game = FrontEnd();
  switch (message) {
    case MSG_TICK:
      if (game.HasSession()) game.Session()->Poll();
      return 1;
    case MSG_ENTER_PRESSED:
      SendChatLine();
      return 1;
    case MSG_CHAT_LINE:
      // The parameter carries a text pointer. A null one adds no line, but the sound is still
      // played.
      if (lParam) AppendLogLine(reinterpret_cast<const char*>(lParam));
      PlayInterfaceSound("sounds\\chat.wav");
      return 1;
    case MSG_PEER_JOINED:
      AppendLogLine(std::string(wParam ? reinterpret_cast<const char*>(wParam) : "") + " присоединился!");
      PlayInterfaceSound("sounds\\Connect.wav");
      RefreshPlayerList();
      break;
    case MSG_PEER_LEFT:
      AppendLogLine(std::string(wParam ? reinterpret_cast<const char*>(wParam) : "") + " отсоединился");
      RefreshPlayerList();
      break;
    default: break;
  }
  toBase = true;
  return 0;
}
