/*
 * Lets the player pick a robot and, by game mode, an opponent, a tournament step or network
 * settings. Activate builds the windows the first time, loads both robots and slides the panels
 * in; ShowOwnBot and SelectOpponent then answer the arrow buttons. Opponents are loaded one after
 * another into the single opponentBot, whose pointer the game setup receives when the player goes
 * on. Leaving has two stages: OnNext, OnBegin or Back start the slides, and the callback of
 * ownPanel carries a code to OnSlideEnd, which switches the screen. While the panels move
 * modelsShown is 0, because Update draws the robots at fixed screen positions.
 */
#include "screens/ChooseBotScreen.h"

#include <algorithm>
#include <cstdio>

#include "core/ScreenSwitch.h"
#include "platform/Files.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/FrontEndServices.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiDialog.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiScrollBar.h"
#include "ui/controls/UiTextBox.h"
#include "ui/controls/UiToggleButton.h"
#include "world/GameObject.h"

// Rows stand in ladder order: level n uses row n - 1. OnBegin turns the prize into the wager and
// OnSlideEnd takes the arena. SelectOpponent makes a std::string of the file, so a row must not
// leave it null.
const OpponentRow OpponentTable[kOpponentRows] = {
    {"Aquarius.bot", "th1L1", 1000},     {"Patriot.bot", "th1L2", 1500}, {"Zombie.bot", "th2L1", 2200},
    {"UrbanMenace.bot", "th2L2", 3000}, {"Commando.bot", "th2L3", 5000}, {"RedGiant.bot", "th3L2", 10000},
    {"Executioner.bot", "th3L3", 20000},
};

// Level 0 gives the first row and level 9 the last (index 6), so callers may pass the player's raw
// ladder level.
const OpponentRow& LadderRow(int level) { return OpponentTable[std::clamp(level, 1, kOpponentRows) - 1]; }

const char ChooseBotScreen::kNeedParts[] =
    "Ты должен добавить компоненты к этому роботу в Лаборатории перед сражением.";
// This text and the next are snprintf formats that get one string argument, so both must keep
// exactly one %s. SelectOpponent cuts the result to 255 bytes.
const char ChooseBotScreen::kOpponentMissing[] = "Соперник не готов к бою: файла \"%s\" нет.";
const char ChooseBotScreen::kOpponentBroken[] = "Соперник не готов к бою: файл \"%s\" повреждён.";
const char ChooseBotScreen::kRobotName[] = "Робот";

namespace {

constexpr uint32_t kSlideMs = 600;
// Viewports in screen coordinates, tied to where the panels rest: 57 is 35 + 22 in ownPanel, 361
// is 337 + 24 in opponentPanel, and 108 is 71 + 37 in both. If a panel's resting place changes,
// these must change with it.
constexpr int kViewY = 108, kViewWidth = 208, kViewHeight = 152;
constexpr int kOwnViewX = 57, kOpponentViewX = 361;

const char kTitleSelectBots[] = "Graphics\\Select Bots\\UI_Title_SelectBots.bmp";
const char kTitleChallenge[] = "Graphics\\challenge\\UI_Title_ChallengeBots.bmp";
const char kTitleTournament[] = "Graphics\\Select Bots\\UI_Title_TSelectBot.bmp";

UiLabel* DescriptionLabel(const char* caption, int x, int y, UiWindow* parent) {
  UiLabel* label = CreateBoldLabel(caption, x, y, 187, 78, parent);
  label->wordBreak = 1;
  label->textOffsetX = 3;
  // The constructor got the caption before wrapping and offset were set, so it is given again
  // under the new settings.
  label->SetCaption(caption);
  return label;
}

}  // namespace

// The opponent exists before any window does, so SelectOpponent and Update can use it without a
// null test.
ChooseBotScreen::ChooseBotScreen() : opponentBot(std::make_unique<Bot>()) {}

// Clears the setup's opponent only while it is still this screen's robot, so one set from
// elsewhere stays. The body runs before the members are destroyed, so the pointer compared here is
// still valid.
ChooseBotScreen::~ChooseBotScreen() {
  // The setup keeps a pointer to the opponent between the screens and the
  // match; it goes with the screen.
  if (GameSetup* setup = FrontEnd().Setup())
    if (setup->Opponent() == opponentBot.get()) setup->SetOpponent(nullptr, std::string());
}

int ChooseBotScreen::Build() {
  hoverSound = UiHoverSound();
  clickSound = UiClickSound();
  titleWindow = CreateTitledScreen(this, "Choose Bot Screen", kTitleSelectBots);
  if (!titleWindow) return 0;

  ownPanel = CreatePicture(this, nullptr, 35, 71, 256, 344, "graphics\\Select Bots\\UI_SelectRobot.bmp");
  ownNameLabel = CreateBoldLabel("Bone-Crusher", 51, 196, 160, 22, ownPanel);
  if (!ownNameLabel->created) return 0;
  ownLeftArrow = CreateSharedButton(19, 190, 12, ownPanel);
  ownRightArrow = CreateSharedButton(209, 190, 13, ownPanel);
  ownScrollBar = CreateTextScrollBar(213, 219, 45, false, ownPanel);
  ownDescription = DescriptionLabel("Bot Description", 23, 218, ownPanel);

  opponentPanel = CreatePicture(this, nullptr, 337, 71, 256, 344, "graphics\\Select Bots\\UI_SelectOpponent.bmp");
  opponentPanel->SetVisible(0);
  opponentNameLabel = CreateBoldLabel("Cartilage-Pincer", 53, 196, 160, 22, opponentPanel);
  if (!opponentNameLabel->created) return 0;
  opponentLeftArrow = CreateSharedButton(20, 190, 12, opponentPanel);
  opponentRightArrow = CreateSharedButton(211, 190, 13, opponentPanel);
  opponentScrollBar = CreateTextScrollBar(215, 219, 45, false, opponentPanel);
  opponentDescription = DescriptionLabel("Opponent Description", 25, 218, opponentPanel);

  BuildMultiplayerPanel();

  tournamentFrame = CreatePicture(this, nullptr, 310, 79, 288, 344, "graphics\\Select Bots\\UI_TDetailFrame.bmp");
  tournamentFrame->SetVisible(0);
  tournamentPicture = new UiLabel("", 22, 49, 248, 248, tournamentFrame);

  UiWindow* navBar = CreateCommonPicture(290, 420, 6, this);
  helpButton = CreateSharedButton(13, 10, 16, navBar);
  backButton = CreateSharedButton(124, 10, 14, navBar);
  // Next and Begin share one spot on the bar; Activate shows Begin for the tournament and Next for
  // the other modes.
  nextButton = CreateSharedButton(212, 10, 15, navBar);
  beginButton = CreateSharedButton(212, 10, 17, navBar);
  return 1;
}

void ChooseBotScreen::BuildMultiplayerPanel() {
  multiplayerPanel =
      CreatePicture(this, nullptr, 325, 96, 215, 244, "graphics\\Multiplayer\\UI_MultiplayerOption.bmp");
  multiplayerPanel->SetVisible(0);
  hostRadio = CreateRadioButton(31, 116, multiplayerPanel);
  joinRadio = CreateRadioButton(31, 83, multiplayerPanel);
  ipxRadio = CreateRadioButton(53, 190, multiplayerPanel);
  tcpIpRadio = CreateRadioButton(115, 190, multiplayerPanel);
  // The first radio of each pair belongs to the starting values below: 1 is join, 0 is IPX. From
  // then on OnRadioCommand keeps the radios and the two fields in step.
  SetRadioPair(joinRadio, hostRadio);
  SetRadioPair(ipxRadio, tcpIpRadio);
  multiplayerRole = 1;
  protocol = 0;
  gameNameBox = new UiTextBox("CEPBEP", 34, 162, 166, 18, multiplayerPanel);
  gameNameBox->normalFont = UiFontWhite;
  gameNameBox->hoverFont = UiFontWhite;
  gameNameBox->currentFont = UiFontWhite;
  gameNameBox->maxLength = 80;
  gameNameBox->textOffsetX = 3;
  gameNameBox->SetCaption("CEPBEP");
}

UiWindow* ChooseBotScreen::ModeWindow(int mode) const {
  switch (mode) {
    case 0: case 1: return opponentPanel;
    case 2: return tournamentFrame;
    case 3: return multiplayerPanel;
    default: return nullptr;
  }
}

int ChooseBotScreen::Activate(int transition) {
  if (!created && !Build()) return 0;
  // A Build that stopped early can leave a name label null, and both calls below write their
  // captions through these pointers.
  if (!ownNameLabel || !opponentNameLabel) return 0;
  FrontEndServices& game = FrontEnd();
  if (GameSetup* setup = game.Setup()) setup->BuildArenaList();
  ShowOwnBot(0);
  // A step of 0 reloads the current index, but still checks it against the mode's count: index 6
  // kept from a challenge is beyond the 6 practice robots (0 to 5) and becomes 0.
  SelectOpponent(0, false);
  modelsShown = 0;
  game.SetUpPreviewView();
  const int mode = game.GameMode();
  auto arrived = [this](int d) { OnOwnPanelArrived(d); };
  if (transition & kTransitionForward) {
    SlideWindow(ownPanel, kSlideMs, 896, 71, 35, 71);
    ownPanel->SetAnimCallback(arrived, 0);
    // In an unknown mode ModeWindow gives null and all three are hidden. The back branch sets no
    // visibility, so the panel and button picked on the last forward entry stay.
    for (UiWindow* w : {opponentPanel, tournamentFrame, multiplayerPanel}) w->SetVisible(w == ModeWindow(mode));
    nextButton->SetVisible(mode != 2);
    beginButton->SetVisible(mode == 2);
    if (mode == 0 || mode == 1) {
      SlideWindow(opponentPanel, kSlideMs, 1200, 71, 337, 71);
      SetKeyedPicture(titleWindow, mode == 0 ? kTitleSelectBots : kTitleChallenge);
    } else if (mode == 2) {
      SlideWindow(tournamentFrame, kSlideMs, 1200, 69, 310, 69);
      // Match type 1 is a fight to the death, so the flag test in OnBegin lets a robot without a
      // flag through.
      game.SetMatchType(1);
      SetKeyedPicture(titleWindow, kTitleTournament);
    } else if (mode == 3) {
      // The panel was created at 325, 96 but comes to rest at 281, 71, the point from which OnNext
      // and Back slide it out.
      SlideWindow(multiplayerPanel, kSlideMs, 1200, 71, 281, 71);
      SetKeyedPicture(titleWindow, kTitleSelectBots);
    }
  } else if (transition & kTransitionBack) {
    SlideWindow(ownPanel, kSlideMs, -640, 71, 35, 71);
    ownPanel->SetAnimCallback(arrived, 0);
    if (mode == 0 || mode == 1) SlideWindow(opponentPanel, kSlideMs, -340, 71, 337, 71);
    else if (mode == 2) SlideWindow(tournamentFrame, kSlideMs, -340, 69, 310, 69);
    else if (mode == 3) SlideWindow(multiplayerPanel, kSlideMs, -384, 71, 281, 71);
  } else {
    // No slide runs here, so no callback would turn the models on.
    modelsShown = 1;
  }
  // Must come before ShowTournamentPicture, which disables the button again for a champion.
  beginButton->SetEnabled(1);
  ShowTournamentPicture();
  if (SurfaceImage* shared = SharedScreenImage()) SetBackground(shared);
  return 1;
}

void ChooseBotScreen::ShowText(UiLabel* label, UiScrollBar* bar, const std::string& text) {
  label->SetCaption(text.c_str());
  // The line count is read after the caption is set, so it belongs to the new text. Five lines
  // give positions 0 to 4, which lets the last line reach the top; an empty text gives 0.
  bar->maximum = std::max(0, label->lineCount - 1);
  label->firstLine = 0;
  bar->SetPosition(0);
}

// Needs a current player; without one the panel keeps what it showed. The shown robot also becomes
// the player's current one, which is what Update draws and OnNext and OnBegin check.
void ChooseBotScreen::ShowOwnBot(int step) {
  Player* player = FrontEnd().CurrentPlayer();
  if (!player) return;
  const int count = player->BotCount();
  Bot* shown = nullptr;
  int skipped = 0;
  // The bound ends the search when every robot is destroyed. With 3 robots and a step of 1 it
  // looks 4 times.
  while (count > 0 && skipped < count + 1) {
    player->StepSelection(step);
    Bot* bot = player->GetCurrentBot();
    if (bot && !bot->Flag()) {
      shown = bot;
      break;
    }
    // A step of 0 would look at the same destroyed robot forever, so the search goes forward from
    // there; this first look is not counted.
    if (step == 0) step = 1;
    else ++skipped;
  }
  // Every robot destroyed, or none at all: a new empty one.
  if (!shown) {
    shown = new Bot();
    shown->SetName(kRobotName);
    player->AddBot(shown, true);
  }
  shown->LoadModel();
  shown->Rebuild();
  if (GameObject* body = shown->Body()) body->ResetOrientation();
  ownNameLabel->SetCaption(shown->Name().c_str());
  ShowText(ownDescription, ownScrollBar, shown->StatusText());
}

// Steps wrap around at both ends: in practice, 5 + 1 gives 0 and 0 - 1 gives 5. An absolute value
// out of range lands on the first or last opponent by the same tests. Practice files run from
// Practice1.bot to Practice6.bot; the other modes use the table.
void ChooseBotScreen::SelectOpponent(int value, bool absolute) {
  const bool practice = FrontEnd().GameMode() == 0;
  const int count = practice ? kPracticeOpponents : kOpponentRows;
  opponentIndex = absolute ? value : opponentIndex + value;
  if (opponentIndex > count - 1) opponentIndex = 0;
  if (opponentIndex < 0) opponentIndex = count - 1;
  opponentFile = practice ? "Practice" + std::to_string(opponentIndex + 1) + ".bot" : OpponentTable[opponentIndex].file;

  // The same object is emptied and refilled, so a pointer the setup already holds stays valid. The
  // old problem text goes too, since OnNext and OnBegin take an empty one to mean the opponent can
  // fight.
  opponentBot->Clear();
  opponentProblem_.clear();
  char problem[256];
  const std::string path = platform::ResolveDataPath("", opponentFile);
  if (path.empty()) {
    std::snprintf(problem, sizeof problem, kOpponentMissing, opponentFile.c_str());
    opponentProblem_ = problem;
    opponentBot->LoadModel();
    opponentBot->Rebuild();
  } else if (!opponentBot->LoadFile(path, false).Ok() || !opponentBot->FindChassis()) {
    // A file that loads but has no chassis counts as broken too.
    std::snprintf(problem, sizeof problem, kOpponentBroken, opponentFile.c_str());
    opponentProblem_ = problem;
  }
  if (GameObject* body = opponentBot->Body()) body->ResetOrientation();
  // A robot that did not load keeps the name shown before.
  if (opponentProblem_.empty() || !opponentBot->Name().empty()) opponentNameLabel->SetCaption(opponentBot->Name().c_str());
  // The reason for a failed load takes the place of the status text, so the player sees it before
  // pressing Next.
  ShowText(opponentDescription, opponentScrollBar, opponentProblem_.empty() ? opponentBot->StatusText() : opponentProblem_);
}

void ChooseBotScreen::ShowTournamentPicture() {
  Player* player = FrontEnd().CurrentPlayer();
  if (!player) return;
  char path[96];
  if (player->Champion()) {
    std::snprintf(path, sizeof path, "%s", "Graphics\\Select Bots\\UI_TournamentChampion.bmp");
    beginButton->SetEnabled(0);
  } else {
    // The picture number stays within 1 to 7: level 0 gives UI_TournamentPreview1.bmp.
    const int level = std::clamp(player->LadderLevel(), 1, kOpponentRows);
    std::snprintf(path, sizeof path, "Graphics\\Select Bots\\UI_TournamentPreview%d.bmp", level);
  }
  tournamentPicture->SetImage(path);
}

// Keeps one radio of each pair on. A radio that is on after the click has just been chosen, so its
// partner goes off and its value is stored: with host on, a click on join sets multiplayerRole to
// 1. A radio that is off was the chosen one, so it is switched back on and the value stays. Other
// notifications from a radio are consumed without effect.
bool ChooseBotScreen::OnRadioCommand(uintptr_t wParam, intptr_t lParam) {
  struct Pair {
    UiToggleButton* radio;
    UiToggleButton* partner;
    int* value;
    int chosen;
  } pairs[] = {{joinRadio, hostRadio, &multiplayerRole, 1},
               {hostRadio, joinRadio, &multiplayerRole, 2},
               {ipxRadio, tcpIpRadio, &protocol, 0},
               {tcpIpRadio, ipxRadio, &protocol, 1}};
  for (const Pair& p : pairs) {
    if (!CommandFrom(wParam, lParam, p.radio)) continue;
    if (CommandCode(wParam) != NC_CLICKED) return true;
    if (p.radio->IsOn()) {
      p.partner->SetOn(0);
      *p.value = p.chosen;
    } else {
      p.radio->SetOn(1);
    }
    return true;
  }
  return false;
}

void ChooseBotScreen::OnOwnPanelArrived(int) { modelsShown = 1; }

void ChooseBotScreen::OnSlideEnd(int data) {
  switch (data) {
    case 1: SwitchScreen("CHOOSE_ARENA", kTransitionForward); break;
    case 2: SwitchScreen("GAME_SETUP", kTransitionBack); break;
    case 3: {
      Player* player = FrontEnd().CurrentPlayer();
      // The arena follows the ladder level, so level 3 gives th2L1; without a player level 1 is
      // taken. It must be chosen before the switch to the fight.
      if (GameSetup* setup = FrontEnd().Setup())
        setup->SelectArena(LadderRow(player ? player->LadderLevel() : 1).arena);
      SwitchScreen("MAIN_GAME", SCREEN_CHOOSE_BOT);
      break;
    }
    case 4: SwitchScreen("MULTIPLAY_JOIN", kTransitionForward); break;
    default: break;
  }
}

bool ChooseBotScreen::Refuse(const char* text) {
  ShowMessageDialog(text, 0x10);
  return false;
}

void ChooseBotScreen::OnNext() {
  FrontEndServices& game = FrontEnd();
  GameSetup* setup = game.Setup();
  // Set before the checks, so a refusal below leaves the opponent in the setup. The destructor
  // takes it out again.
  if (setup) setup->SetOpponent(opponentBot.get(), opponentFile);
  Player* player = game.CurrentPlayer();
  Bot* own = player ? player->GetCurrentBot() : nullptr;
  if (!own || !own->FindChassis()) {
    Refuse(kNeedParts);
    return;
  }
  const int mode = game.GameMode();
  // Network games never fight the computer opponent.
  if ((mode == 0 || mode == 1) && !opponentProblem_.empty()) {
    Refuse(opponentProblem_.c_str());
    return;
  }
  // Nothing refuses from here on. The models go off first, because they would stay in place while
  // their panels slide away.
  modelsShown = 0;
  // The code for OnSlideEnd: a host goes on to the arena choice like a single player, and joining
  // changes it to 4.
  int data = 1;
  if (mode == 3 && setup) {
    if (multiplayerRole == 1) {
      setup->SetModeJoin();
      data = 4;
    } else {
      setup->SetModeHost();
      setup->SetHostGameName(gameNameBox->GetText());
      if (protocol == 0) setup->UseIpx();
      else setup->UseTcpIp();
    }
  }
  SlideWindow(ownPanel, kSlideMs, 35, 71, -650, 71);
  // The callback sits on ownPanel because that panel slides out in every mode.
  ownPanel->SetAnimCallback([this](int d) { OnSlideEnd(d); }, data);
  if (mode == 3) {
    SlideWindow(multiplayerPanel, kSlideMs, 281, 71, -350, 71);
    // This also covers joining, where the branch above sets no name.
    if (setup) setup->SetHostGameName(gameNameBox->GetText());
  } else {
    SlideWindow(opponentPanel, kSlideMs, 337, 71, -350, 71);
  }
}

void ChooseBotScreen::OnBegin() {
  FrontEndServices& game = FrontEnd();
  Player* player = game.CurrentPlayer();
  Bot* own = player ? player->GetCurrentBot() : nullptr;
  if (!own) {
    Refuse(kNeedParts);
    return;
  }
  // These checks run from match type to destroyed robot to chassis, and the first that fails
  // decides the message.
  if (!FitsMatchType(own)) {
    Refuse(kNoFlagMessage);
    return;
  }
  if (own->Flag()) {
    Refuse(kDestroyedMessage);
    return;
  }
  if (!own->FindChassis()) {
    Refuse(kNeedParts);
    return;
  }
  // The ladder step's opponent, loaded before anything moves, so that one
  // that cannot fight stops the start.
  SelectOpponent(std::clamp(player->LadderLevel(), 1, kOpponentRows) - 1, true);
  if (!opponentProblem_.empty()) {
    Refuse(opponentProblem_.c_str());
    return;
  }
  modelsShown = 0;
  SlideWindow(ownPanel, kSlideMs, 35, 71, -650, 71);
  ownPanel->SetAnimCallback([this](int d) { OnSlideEnd(d); }, 3);
  if (GameSetup* setup = game.Setup()) {
    setup->SetOpponent(opponentBot.get(), opponentFile);
    // SelectOpponent has just set the index from the ladder level: level 3 gives index 2 and a
    // wager of 2200.
    setup->SetWager(OpponentTable[opponentIndex].prize);
  }
  SlideWindow(tournamentFrame, kSlideMs, 310, 69, -350, 69);
}

intptr_t ChooseBotScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The scroll bars have no command branch below; instead every message copies their positions
  // into the labels.
  ownDescription->firstLine = ownScrollBar->Position();
  opponentDescription->firstLine = opponentScrollBar->Position();
  if (message == WM_COMMAND) {
    const bool clicked = CommandCode(wParam) == NC_CLICKED;
    auto from = [&](const UiWindow* control) { return CommandFrom(wParam, lParam, control); };
    if (from(backButton)) {
      if (clicked) {
        modelsShown = 0;
        SlideWindow(ownPanel, kSlideMs, 35, 71, 896, 71);
        ownPanel->SetAnimCallback([this](int d) { OnSlideEnd(d); }, 2);
        // All three right-hand panels move without asking for the mode; the hidden ones move
        // unseen.
        SlideWindow(opponentPanel, kSlideMs, 337, 71, 1200, 71);
        SlideWindow(tournamentFrame, kSlideMs, 310, 69, 1200, 69);
        SlideWindow(multiplayerPanel, kSlideMs, 281, 71, 1200, 71);
      }
      return 1;
    }
    if (from(helpButton)) {
      if (clicked) SwitchScreen("GAME_HELP", SCREEN_CHOOSE_BOT);
      return 1;
    }
    if (from(nextButton)) {
      if (clicked) OnNext();
      return 1;
    }
    if (from(beginButton)) {
      if (clicked) OnBegin();
      return 1;
    }
    if (OnRadioCommand(wParam, lParam)) return 1;
    const struct {
      UiButton* arrow;
      bool own;
      int step;
    } arrows[] = {{ownLeftArrow, true, -1}, {ownRightArrow, true, 1}, {opponentLeftArrow, false, -1},
                  {opponentRightArrow, false, 1}};
    for (const auto& a : arrows) {
      if (!from(a.arrow)) continue;
      if (clicked) {
        if (a.own) ShowOwnBot(a.step);
        else SelectOpponent(a.step, false);
      }
      return 1;
    }
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}

int ChooseBotScreen::Update(Image2D* surface, const Rect* destination, int extra) {
  spinClock += UiFrameTime();
  ScreenManager* manager = ScreenManager::Active();
  UiDialog* dialog = manager ? manager->GetOpenDialog() : nullptr;
  // Hidden during the base update, so that the dialog is not drawn under the robots; it is shown
  // and drawn last, below.
  if (dialog) dialog->visible = 0;
  const int result = UiWindow::Update(surface, destination, extra);
  FrontEndServices& game = FrontEnd();
  if (modelsShown) {
    Player* player = game.CurrentPlayer();
    if (Bot* own = player ? player->GetCurrentBot() : nullptr) {
      if (GameObject* body = own->Body()) {
        // The two robots turn in opposite directions: after 1000 units of frame time this heading
        // is -1 and the opponent's is 1.
        body->SetHeading(static_cast<float>(spinClock) * -0.001f);
        game.DrawModelInViewport(body, kOwnViewX, kViewY, kViewWidth, kViewHeight);
      }
    }
    const int mode = game.GameMode();
    if ((mode == 0 || mode == 1) && opponentBot->Body()) {
      // Draws the player's queued robot before the viewport changes for the opponent.
      game.RenderScene();
      opponentBot->Body()->SetHeading(static_cast<float>(spinClock) * 0.001f);
      game.DrawModelInViewport(opponentBot->Body(), kOpponentViewX, kViewY, kViewWidth, kViewHeight);
    }
  }
  if (dialog) {
    // The queued robots must be drawn before the dialog, or they would cover it.
    game.RenderScene();
    dialog->visible = 1;
    dialog->Update(surface, destination, extra);
  }
  (void)result;
  return 1;
}
