/*
 * Searches for network games, lists them and joins the one the player checks. Activate starts a
 * search; while searching is set, ticks poll the session and, outside a game, rebuild the list
 * about once a second. A list row and the entry of sessions at the same index describe the same
 * game, which is how JoinSelectedSession finds its target. That method checks the robot and the
 * arena, joins, sends the robot and sets inSession, which stops the list refresh. Losing the
 * session or pressing Refresh clears inSession and searches again; Back ends the session and
 * slides out.
 */
#include "screens/MultiplayJoinScreen.h"

#include <algorithm>
#include <cstdio>

#include "core/ScreenSwitch.h"
#include "core/net/NetSession.h"
#include "core/net/VtNetException.h"
#include "match/protocol/NetGame.h"
#include "match/protocol/SessionState.h"
#include "platform/Report.h"
#include "platform/Time.h"
#include "platform/net/LocalAddress.h"
#include "platform/net/NetResult.h"
#include "robots/ArenaInfo.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/FrontEndServices.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenMessages.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiList.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiScrollBar.h"
#include "ui/controls/UiToggleButton.h"

const char MultiplayJoinScreen::kAlreadyConnected[] = "Already connected";
const char MultiplayJoinScreen::kNoLanSessions[] = "No LAN sessions available";
const char MultiplayJoinScreen::kNoSessionsAt[] = "No sessions available at ";
const char MultiplayJoinScreen::kMissingArena[] = "Арены «%s» у тебя нет: к этой игре подключиться нельзя.";
const char MultiplayJoinScreen::kJoinRefused[] = "Хост не принял тебя: игра заполнена или закрыта для новых игроков.";
const char MultiplayJoinScreen::kJoinTimedOut[] = "Хост не ответил вовремя: подключиться не удалось.";
const char MultiplayJoinScreen::kGameGone[] = "Этой игры больше нет.";
const char MultiplayJoinScreen::kPlayerRefused[] = "Хост отказал твоему игроку или роботу: ты не в игре.";
const char MultiplayJoinScreen::kNoRoomLeft[] = "Пока тебя принимали, игра заполнилась: ты не в игре.";
const char MultiplayJoinScreen::kJoinTooSlow[] = "Хост не дождался тебя: вход в игру не завершился вовремя.";
int MultiplayJoinScreen::lastPing = 0;
// Zero means that no ping has been asked for yet, so the first one does not wait for the interval.
uint32_t MultiplayJoinScreen::lastPingTime = 0;
// Works once: the first refresh that finds a game clears it and joins the first row.
bool MultiplayJoinScreen::autoJoin = false;
// Works once: the next Activate clears it, switches to TCP/IP and puts presetHost into the address
// box.
bool MultiplayJoinScreen::presetTcpIp = false;
std::string MultiplayJoinScreen::presetHost;

namespace {

constexpr uint32_t kSlideMs = 600;
constexpr int kPanelX = 35, kPanelY = 68;
constexpr uint32_t kRefreshMs = 1000;
constexpr uint32_t kPingMs = 3000;
constexpr int kColumnWidths[3] = {128, 157, 104};

UiScrollBar* CreateListScrollBar(UiWindow* parent, int x, int y, int length) {
  auto* bar = new UiScrollBar(x, y, CommonScrollBarPictures(), 1, parent);
  bar->SetColorKey(kMagenta);
  bar->Layout(20, length);
  return bar;
}

UiLabel* CreateListCellLabel(int width, const std::string& text, UiWindow* parent) {
  auto* label = new UiLabel("xxx", 0, 0, width, 15, parent);
  label->normalFont = UiFontBoldWhite;
  label->hoverFont = UiFontBoldWhite;
  label->currentFont = UiFontBoldWhite;
  label->textOffsetX = 3;
  label->toggle = 1;
  label->borderUnder = 1;
  label->borderStyle = 1;
  label->borderColour = 0xC07F20;
  label->SetCaption(text.c_str());
  return label;
}

}  // namespace

// Returns a reference, so an unknown column needs a string that outlives the call; the static
// empty one serves for that.
const std::string& SessionRow::Field(int column) const {
  static const std::string none;
  switch (column) {
    case 0: return game;
    case 1: return arena;
    case 2: return state;
    case 3: return ping;
    default: return none;
  }
}

SessionRow MakeSessionRow(NetSessionInfo& info) {
  SessionState state(info);
  SessionRow row;
  GameSetup* setup = FrontEnd().Setup();
  row.arena = setup ? setup->ArenaDisplayName(state.ArenaName()) : std::string();
  // A game whose arena is not here shows the arena's own name.
  if (row.arena.empty()) row.arena = state.ArenaName();
  row.game = state.GameName();
  row.state = state.MatchStateText();
  // The figure is the last ping to the typed host, not a measurement of this particular game, so
  // rows made in the same refresh show the same number.
  row.ping = std::to_string(MultiplayJoinScreen::lastPing);
  return row;
}

int MultiplayJoinScreen::Build() {
  if (!BuildFrame("Multiplay Join Screen", "\\graphics\\Multiplayer\\UI_Title_MultiplayerJoin.bmp", kPanelX, kPanelY,
                  576, 344, "\\graphics\\Multiplayer\\UI_MultiplayerJoin.bmp", 0))
    return 0;
  EnableBeginGame(0);
  connectButton = CreateSetButton(418, 117, "\\graphics\\Multiplayer\\UI_Connect_N.bmp", panel);
  refreshButton = CreateSetButton(500, 117, "\\graphics\\Multiplayer\\UI_Refresh_N.bmp", panel);
  ipxRadio = CreateRadioButton(18, 36, panel);
  tcpIpRadio = CreateRadioButton(18, 52, panel);
  // The two buttons start as opposites taken from ipx; the command handler keeps them that way.
  ipxRadio->SetOn(ipx == 1);
  tcpIpRadio->SetOn(ipx == 0);
  ownAddress = new UiLabel("", 20, 95, 105, 17, panel);
  ownAddress->normalFont = UiFontBlack;
  ownAddress->currentFont = UiFontBlack;
  ownAddress->textOffsetX = 2;
  hostAddress = new UiTextBox("", 249, 121, 103, 17, panel);
  // Fifteen characters hold the longest dotted IPv4 address, such as 255.255.255.255.
  hostAddress->maxLength = 15;
  hostAddress->normalFont = UiFontBoldWhite;
  hostAddress->currentFont = UiFontBoldWhite;
  hostAddress->textOffsetX = 2;
  hostAddress->SetCaption("");
  // The measured round trip to the typed host, beside its box.
  pingLabel = new UiLabel("", 356, 121, 60, 17, panel);
  pingLabel->normalFont = UiFontBoldWhite;
  pingLabel->currentFont = UiFontBoldWhite;
  pingLabel->textOffsetX = 2;
  listScrollBar = CreateListScrollBar(panel, 0, 0, 26);
  sessionList = new UiList(150, 54, 411, 0, listScrollBar, nullptr, panel);
  logLabel = new UiLabel("", 189, 154, 350, 88, panel);
  logLabel->normalFont = UiFontWhite;
  logLabel->currentFont = UiFontWhite;
  logLabel->textOffsetX = 3;
  logLabel->wordBreak = 1;
  logScrollBar = CreateListScrollBar(panel, 541, 156, 53);
  log.Attach(logLabel, logScrollBar);
  chatLine = new ChatInputBox(189, 260, 350, 19, UiFontBoldWhite, 2, panel);
  return 1;
}

int MultiplayJoinScreen::Activate(int transition) {
  inSession = 0;
  if (!created && !Build()) return 0;
  // This has to come before the address box is enabled below, because that depends on ipx.
  if (presetTcpIp) {
    presetTcpIp = false;
    ipx = 0;
    ipxRadio->SetOn(0);
    tcpIpRadio->SetOn(1);
    hostAddress->SetCaption(presetHost.c_str());
  }
  hostAddress->SetEnabled(ipx == 0 ? 1 : 0);
  if (SurfaceImage* shared = SharedScreenImage()) SetBackground(shared);
  if (transition == kTransitionForward) SlideWindow(panel, kSlideMs, 1200, kPanelY, kPanelX, kPanelY);
  else if (transition == kTransitionBack) SlideWindow(panel, kSlideMs, -360, kPanelY, kPanelX, kPanelY);
  NavButtonPanel::Activate(transition);
  // Next never leads anywhere here: it looks disabled from the start.
  nextButton->SetEnabled(0);
  log.Clear();
  AppendLogLine("Поиск сессий...");
  // Connect stays off until a row is checked; the list refresh and the command handler turn it on.
  connectButton->SetEnabled(0);
  sessionList->CheckOnly(nullptr);
  // Also restarts pinging after a failed measurement, since PingHostIfDue does nothing while the
  // value is negative.
  lastPing = 0;
  ShowPing();
  FrontEndServices& game = FrontEnd();
  // The games are listed with this program's names of their arenas.
  if (GameSetup* setup = game.Setup(); setup && setup->ArenaCount() == 0) setup->BuildArenaList();
  NetGame* net = game.Net();
  // A session that is still open when the player returns is kept, and no new search is started
  // over it.
  inSession = net && net->IsSessionOpen() ? 1 : 0;
  if (!inSession) StartSessionSearch();
  ownAddress->SetCaption(platform::net::LocalAddressText().c_str());
  AppendLogLine("ok");
  return 1;
}

// Chooses the connection from the current ipx and address, then asks for the games. A change of
// either takes effect only when this runs again.
void MultiplayJoinScreen::StartSessionSearch() {
  NetSession* session = FrontEnd().Session();
  if (!session) return;
  try {
    if (ipx) session->SelectIpxConnection();
    else session->CreateTcpIpConnection(hostAddress->GetText(), 0);
    session->RefreshSessions(true);
    // Reached only if nothing above threw. A failed start leaves the flag as it was, so a first
    // failure keeps the ticks idle.
    searching = 1;
  } catch (VtNetException* e) {
    ShowNetFailure("Error initializing connection (" + e->Text() + ")");
    delete e;
  }
}

void MultiplayJoinScreen::ClearSessions() { sessions.clear(); }

void MultiplayJoinScreen::RefreshSessionList() {
  // The checked game is remembered by its identity: the list is in the
  // order the search found the games, which may change between refreshes.
  const int checked = sessionList->GetCheckedRow();
  std::array<uint8_t, 16> checkedId{};
  // The row is tested against sessions and not against the list, because a successful join clears
  // sessions while the rows stay visible.
  const bool hadChecked = checked >= 0 && checked < static_cast<int>(sessions.size());
  // The identity is copied, as ClearSessions destroys the object it comes from.
  if (hadChecked) checkedId = sessions[static_cast<size_t>(checked)]->instanceGuid;
  while (sessionList->RowCount() > 0) sessionList->RemoveRow(0);
  ClearSessions();
  FindSessions(sessions);
  for (size_t i = 0; i < sessions.size(); ++i) {
    const SessionRow row = MakeSessionRow(*sessions[i]);
    // Shows game, arena and state. The ping, column 3 of a row, has no cell here.
    for (int column = 0; column < 3; ++column)
      sessionList->SetCell(column, static_cast<int>(i),
                           CreateListCellLabel(kColumnWidths[column], row.Field(column), sessionList));
    // A game that has gone finds no match, so its check disappears with it and Connect is turned
    // off below.
    if (hadChecked && sessions[i]->instanceGuid == checkedId) sessionList->CheckRow(static_cast<int>(i));
  }
  connectButton->SetEnabled(sessionList->GetCheckedRow() >= 0 ? 1 : 0);
  PingHostIfDue();
  // The flag is cleared before the attempt, so a join that fails is not repeated at the next
  // refresh.
  if (autoJoin && !inSession && !sessions.empty()) {
    autoJoin = false;
    sessionList->CheckRow(0);
    connectButton->SetEnabled(1);
    JoinSelectedSession();
  }
}

void MultiplayJoinScreen::FindSessions(std::vector<std::unique_ptr<NetSessionInfo>>& found) {
  FrontEndServices& game = FrontEnd();
  if (game.HasSession()) game.Session()->EnumerateSessions(found);
}

void MultiplayJoinScreen::PingHostIfDue() {
  FrontEndServices& game = FrontEnd();
  // A negative result stops further pings until Activate resets it, so a host that does not answer
  // is not asked again and again.
  if (!tcpIpRadio->IsOn() || hostAddress->GetText().empty() || lastPing < 0 || !game.HasSession()) return;
  const uint32_t now = platform::TickCount();
  // The unsigned difference stays right when the tick counter wraps: with now at 500 and the last
  // time at 4294966796 it is 1000, which is still within the 3000 ms wait.
  if (lastPingTime != 0 && now - lastPingTime <= kPingMs) return;
  // Never waits: the echo runs beside the game, and this is the last
  // finished measurement.
  lastPing = game.Session()->PingHost(hostAddress->GetText());
  lastPingTime = now;
  ShowPing();
}

void MultiplayJoinScreen::ShowPing() {
  if (!pingLabel) return;
  std::string text;
  // 42 shows "42 мс", a negative value shows no answer and 65535 an error. Zero, meaning nothing
  // measured yet, leaves the label empty.
  if (lastPing > 0 && lastPing < 65535) text = std::to_string(lastPing) + " мс";
  else if (lastPing < 0) text = "нет ответа";
  else if (lastPing == 65535) text = "ошибка";
  pingLabel->SetCaption(text.c_str());
}

// Runs its checks from cheap to costly: everything that can be refused locally is refused before
// Join touches the network. The arena selection and the join mode change only after the robot has
// been accepted for sending.
void MultiplayJoinScreen::JoinSelectedSession() {
  FrontEndServices& game = FrontEnd();
  if (inSession) {
    ShowMessageDialog(kAlreadyConnected, 0);
    return;
  }
  if (sessions.empty()) {
    const std::string text = ipx ? std::string(kNoLanSessions) : kNoSessionsAt + hostAddress->GetText();
    ShowMessageDialog(text.c_str(), 0);
    return;
  }
  // Only the game the player checked is joined.
  const int row = sessionList->GetCheckedRow();
  // Sessions may exist with none checked, and then nothing happens.
  if (row < 0 || row >= static_cast<int>(sessions.size())) return;
  // A reference into sessions, valid only until ClearSessions; the list must not be refreshed or
  // cleared while info or state is still in use.
  NetSessionInfo& info = *sessions[static_cast<size_t>(row)];
  SessionState state(info);
  Player* player = game.CurrentPlayer();
  Bot* robot = player ? player->GetCurrentBot() : nullptr;
  // Match type 0 is the flag match, where the robot must carry the flag component. A player with
  // no robot also gets this message here; the separate robot check below serves the other match
  // type.
  if (state.MatchType() == 0 && !(robot && robot->HasComponentNamed("Флаг"))) {
    ShowMessageDialog(kNoFlagMessage, 0x10);
    return;
  }
  GameSetup* setup = game.Setup();
  const std::string arena = state.ArenaName();
  // A negative index means the host's arena is not installed here, and the match could not be
  // loaded with it.
  if (!setup || setup->FindArena(arena) < 0) {
    char text[512];
    std::snprintf(text, sizeof text, kMissingArena, arena.c_str());
    ShowMessageDialog(text, 0x10);
    return;
  }
  if (!robot) {
    ShowNetFailure(NetGame::kNoRobotText);
    return;
  }
  NetSession* session = game.Session();
  NetGame* net = game.Net();
  if (!session || !net) {
    ShowNetFailure(NetFailureText(platform::net::kUninitialized));
    return;
  }
  // Puts the failure both in the log, where it stays readable, and in a dialog.
  const auto failed = [this](int32_t code, const std::string& why) {
    const std::string text = JoinFailureText(code, why);
    AppendLogLine(text);
    ShowNetFailure(text);
  };
  try {
    session->Join(info);
  } catch (VtNetException* e) {
    // Code and text are copied out first, because the exception is deleted before they are used.
    const int32_t code = e->Code();
    const std::string why = e->Text();
    delete e;
    failed(code, why);
    return;
  }
  if (const NetGame::OwnBotResult own = net->SendOwnBot(player); !own.Ok()) {
    // Without its player the joined game is no use: it is left again.
    try {
      // A failure to leave is only reported to the log; the player is told below why the robot was
      // not accepted.
      session->Close();
    } catch (VtNetException* e) {
      platform::Report("Network", "the joined game could not be left: " + e->Text());
      delete e;
    }
    if (own.noRobot) ShowNetFailure(NetGame::kNoRobotText);
    else failed(own.code, NetFailureText(own.code));
    return;
  }
  setup->SelectArena(arena);
  // The search results are no longer needed in a game. The rows remain on the screen, but
  // inSession makes another Connect answer that the player is already connected.
  ClearSessions();
  AppendLogLine("Connected to session");
  inSession = 1;
  setup->SetModeJoin();
  PlayInterfaceSound("sounds\\Connect.wav");
}

// Three known codes get a sentence for the player; for the others the network's own text is passed
// through.
std::string MultiplayJoinScreen::JoinFailureText(int32_t code, const std::string& text) {
  switch (code) {
    case platform::net::kAccessDenied: return kJoinRefused;
    case platform::net::kTimedOut: return kJoinTimedOut;
    case platform::net::kNoSessions: return kGameGone;
    default: return text;
  }
}

const char* MultiplayJoinScreen::LossText(NetLossReason why) {
  switch (why) {
    case NetLossReason::PlayerRefused: return kPlayerRefused;
    case NetLossReason::SessionFull: return kNoRoomLeft;
    case NetLossReason::JoinTimedOut: return kJoinTooSlow;
    case NetLossReason::None: break;
  }
  // Reached for None and for a value outside the cases above.
  return "Connection lost";
}

void MultiplayJoinScreen::OnNavHelp() { SwitchScreen("GAME_HELP", SCREEN_MULTIPLAY_JOIN); }

void MultiplayJoinScreen::OnNavNext() {
  if (GameSetup* setup = FrontEnd().Setup()) setup->SetModeJoin();
  SwitchScreen("MAIN_GAME", SCREEN_MULTIPLAY_JOIN);
}

// Ends the session at once and leaves the screen when the slide is done. Clearing searching keeps
// the ticks from polling or refilling the emptied list while the panel moves out.
void MultiplayJoinScreen::OnNavBack() {
  ClearSessions();
  while (sessionList->RowCount() > 0) sessionList->RemoveRow(0);
  FrontEnd().EndNetSession();
  searching = 0;
  inSession = 0;
  panel->SetAnimCallback([this](int d) { OnSlideOutDone(d); }, 1);
  SlideWindow(panel, kSlideMs, kPanelX, kPanelY, 1200, kPanelY);
}

void MultiplayJoinScreen::OnSlideOutDone(int data) {
  if (data == 1) SwitchScreen("CHOOSE_BOT", kTransitionBack);
}

intptr_t MultiplayJoinScreen::Handle(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& toBase) {
  FrontEndServices& game = FrontEnd();
  // Messages go on to the base class unless a case below sets this to false.
  toBase = true;
  switch (message) {
    case MSG_TICK: {
      if (!searching) {
        toBase = false;
        return 1;
      }
      if (game.HasSession()) game.Session()->Poll();
      const uint32_t now = platform::TickCount();
      // Polling above continues inside a game, but the list is rebuilt only outside one, when more
      // than 1000 ms have passed since the last time.
      if (!inSession && now - lastRefresh > kRefreshMs) {
        RefreshSessionList();
        lastRefresh = now;
        toBase = false;
        return 1;
      }
      return 0;
    }
    case WM_COMMAND: {
      if (CommandCode(wParam) != NC_CLICKED) {
        toBase = false;
        return 1;
      }
      auto from = [&](const UiWindow* control) { return CommandFrom(wParam, lParam, control); };
      if (from(refreshButton)) {
        // Refresh also leaves a game already joined, then searches with the connection now chosen.
        game.EndNetSession();
        inSession = 0;
        StartSessionSearch();
      } else if (from(tcpIpRadio)) {
        // If the other button was on, the choice has moved and that one is switched off. Otherwise
        // the player clicked the button already chosen, and it is switched back on, so one of the
        // two stays selected. The running search is not changed until Refresh.
        if (ipxRadio->IsOn()) {
          ipx = 0;
          ipxRadio->SetOn(0);
          hostAddress->SetEnabled(1);
        } else {
          tcpIpRadio->SetOn(1);
        }
      } else if (from(ipxRadio)) {
        if (tcpIpRadio->IsOn()) {
          ipx = 1;
          tcpIpRadio->SetOn(0);
          hostAddress->SetEnabled(0);
        } else {
          ipxRadio->SetOn(1);
        }
      } else if (from(connectButton)) {
        JoinSelectedSession();
      }
      // Runs after every click that gets here, including one on a list row, so Connect follows the
      // checked row without waiting for the next refresh.
      connectButton->SetEnabled(sessionList->GetCheckedRow() >= 0 ? 1 : 0);
      return 0;
    }
    case MSG_ENTER_PRESSED: {
      const std::string text = chatLine->GetText();
      // Outside a game a line is only written to the player's own log. An empty line is just
      // cleared.
      if (!text.empty()) {
        // The peers see the name the session gives this player.
        if (inSession) {
          NetGame* net = game.Net();
          if (!net || !net->LocalHandler()) {
            // The line stays, neither logged nor cleared.
            ShowNetFailure(NetGame::kNoLocalPlayerText);
            return 0;
          }
          net->SendChat(text);  // a line the session refuses is reported by the network game
        }
        AppendLogLine(OwnChatLine(text));
      }
      chatLine->SetCaption("");
      return 0;
    }
    case MSG_CHAT_LINE:
      if (lParam) AppendLogLine(reinterpret_cast<const char*>(lParam));
      PlayInterfaceSound("sounds\\chat.wav");
      toBase = false;
      return 1;
    case MSG_SESSION_LOST:
      if (inSession) {
        // The reason comes as a plain number. One above JoinTimedOut is treated as None and gives
        // "Connection lost", rather than being cast to a value the enumeration does not have.
        const bool known = wParam <= static_cast<uintptr_t>(NetLossReason::JoinTimedOut);
        AppendLogLine(LossText(known ? static_cast<NetLossReason>(wParam) : NetLossReason::None));
        if (game.HasSession()) game.Session()->Close();
        // Cleared so that the ticks list games again; a second loss message then finds no session
        // and does nothing.
        inSession = 0;
        StartSessionSearch();
      }
      return 0;
    default: return 0;
  }
}
