/*
 * Lets the current player look over their robots, pick one, add, delete or reset them, and move on
 * to the lab, help or main menu. Activate builds the controls once and then refreshes the screen
 * at every visit through ShowCurrentBot, RebuildBotList and UpdateDetails. ShowCurrentBot must run
 * first, because it may give the player a default robot that the two others then show. Clicks and
 * dialog results arrive in WindowProc, which changes the player, saves where needed and runs the
 * same refresh. Update draws the turning model from the state these leave behind.
 */
#include "screens/BotManagerScreen.h"

#include <sstream>
#include <string>
#include <vector>

#include "core/ScreenSwitch.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/MoneyAmount.h"
#include "robots/Player.h"
#include "screens/LabServices.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/controls/NewBotDialog.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiList.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiScrollBar.h"
#include "world/GameObject.h"

namespace {

constexpr char kFolder[] = "Graphics\\bot manager\\";
constexpr char kDefaultRobotName[] = "Робот";
constexpr char kDestroyedPicture[] = "Graphics\\Bot Manager\\destroyedincombat.tga";
// The model's viewport, centred at (474, 163): 370 + 208 / 2 and 87 + 152 / 2. The stamp's
// position in Update is worked out from it, so the two must be moved together.
constexpr int kViewX = 370, kViewY = 87, kViewWidth = 208, kViewHeight = 152;

std::string Path(const char* file) { return std::string(kFolder) + file; }

UiLabel* FontLabel(const char* caption, int x, int y, int width, int height, Font* font, UiWindow* parent) {
  auto* label = new UiLabel(caption, x, y, width, height, parent);
  label->normalFont = font;
  label->currentFont = font;
  label->SetCaption(caption);
  return label;
}

}  // namespace

BotManagerScreen::BotManagerScreen() = default;
BotManagerScreen::~BotManagerScreen() = default;

Player* BotManagerScreen::CurrentPlayer() const { return Lab().CurrentPlayer(); }

// Null both when there is no player and when the player has no current robot, so callers test one
// pointer for the two cases.
Bot* BotManagerScreen::CurrentBot() const {
  Player* player = CurrentPlayer();
  return player ? player->GetCurrentBot() : nullptr;
}

UiScrollBar* BotManagerScreen::ListScrollBar(int height) {
  const UiScrollBarPictures p = CommonScrollBarPictures();
  auto* bar = new UiScrollBar(0, 0, p, 1, this);
  bar->SetColorKey(kMagenta);
  // The track takes what the arrows leave of the list's height.
  bar->Layout(20, height);
  // The first layout only measures: whatever Height() reports beyond the list's height is the
  // excess to take off. If a list 76 high gave a bar of 108, the excess would be 32 and the second
  // layout would ask for 44. The lower limit of 1 keeps the length positive when the excess is as
  // large as the list itself.
  bar->Layout(20, std::max(1, height - (bar->Height() - height)));
  return bar;
}

// Called once, after the window exists. The panels, bar and title box are made before the controls
// that take them as parent.
void BotManagerScreen::BuildControls() {
  leftPanel = CreatePicture(this, "BotMgrLeft", 0, 70, 344, 320, Path("UI_BotManager_Left.bmp").c_str());
  rightPanel = CreatePicture(this, "", 330, 72, 312, 328, Path("UI_BotManager_Right.bmp").c_str());
  navBar = CreatePicture(this, "BotNavBar", 400, 415, 224, 64, Path("UI_BM_HelpBar.bmp").c_str());
  titleBox = new UiWindow();
  titleBox->CreateWithImage(200, 0, GetCommonImage(5), this, nullptr, WS_UI_VISIBLE | WS_UI_CHILD, 1,
                            NextControlId());
  titleText = CreatePicture(titleBox, "BMTitleText", 5, 32, 208, 24, Path("UI_Title_BotManager.bmp").c_str());
  helpButton = CreateSetButton(45, 12, Path("UI_BM_Helpbutton_N.bmp").c_str(), navBar);
  mainMenuButton = CreateSetButton(130, 12, Path("UI_BM_Mainbutton_N.bmp").c_str(), navBar);
  editButton = CreateSetButton(208, 288, Path("UI_EditBot_N.bmp").c_str(), rightPanel);
  // The robot's name sits in the band above the robot list, which it would
  // otherwise cover.
  nameLabel = FontLabel("", 41, 118, 207, 19, UiFontBoldWhite, leftPanel);
  nameLabel->align = 1;
  nameLabel->centreVertically = 1;
  moneyLabel = FontLabel("", 187, 68, 90, 15, UiFontWhite, leftPanel);
  winningsLabel = FontLabel("", 187, 93, 90, 15, UiFontWhite, leftPanel);
  moneyLabel->align = winningsLabel->align = 1;
  newButton = new UiButton(80, 285, GetButtonImages(18, 1, 1), leftPanel);
  deleteButton = new UiButton(147, 285, GetButtonImages(19, 1, 1), leftPanel);
  resetButton = CreateSetButton(260, 285, Path("UI_ResetButton_N.bmp").c_str(), leftPanel);
  nameDialog = new NewBotDialog(184, 184, "Graphics\\Bot Manager\\UI_NewRobotName.bmp", this);
  nameDialog->SetColorKey(kMagenta);
}

// Returns 0 when the window cannot be created, and the controls are then not built. Everything
// after that test runs at each visit, so changes made to the player on other screens show up here.
int BotManagerScreen::Activate(int) {
  if (!created) {
    if (!CreateScreenWindow(this, "Bot Manager Screen")) return 0;
    BuildControls();
  }
  LoadSharedScreenPicture(Path("UI_BotManager_background.bmp").c_str());
  SetBackground(SharedScreenImage());
  LabServices& lab = Lab();
  destroyedQuad.SetTexture(lab.LoadTexture(kDestroyedPicture));
  // A negative texture handle means there is no picture to draw with, so the quad is then left
  // untextured.
  destroyedQuad.textured = destroyedQuad.texture >= 0;
  destroyedQuad.width = destroyedQuad.height = 128;
  // The stamp's texture is 128 pixels a side: the whole of it is shown.
  destroyedQuad.textureWidth = destroyedQuad.textureHeight = 128;
  destroyedQuad.x = destroyedQuad.y = 0;
  destroyedQuad.visible = true;
  showModel = true;
  // Cleared before ShowCurrentBot, which returns early without a player and would otherwise leave
  // the value of the previous visit.
  destroyed = false;
  ShowCurrentBot();
  lab.SetUpView(0.0f, 35.0f, -50.0f, -0.5235988f, 0.0f, 0.0f);
  RebuildBotList();
  UpdateDetails();
  return 1;
}

// Makes sure that a player has a robot to show: one without a current robot gets a new one under
// the default name. It does not write the player file, so a caller that wants the new robot kept
// has to save afterwards.
void BotManagerScreen::ShowCurrentBot() {
  Player* player = CurrentPlayer();
  if (!player) return;
  Bot* bot = player->GetCurrentBot();
  if (!bot) {
    bot = new Bot();
    player->AddBot(bot, true);
    bot->SetName(kDefaultRobotName);
  }
  bot->LoadModel();
  bot->Rebuild();
  bot->Body()->ResetOrientation();
  if (nameLabel) nameLabel->SetCaption(bot->Name().c_str());
  // Copied for Update, which draws the stamp over the model while this is set. Any change of the
  // current robot must therefore pass through here.
  destroyed = bot->Flag();
}

// The list is thrown away and built anew instead of being patched. It is detached from the screen
// before it is deleted, so that the screen keeps no pointer to it. Without a player an empty list
// remains.
void BotManagerScreen::RebuildBotList() {
  if (robotList) {
    RemoveChild(robotList);
    delete robotList;
    robotList = nullptr;
  }
  robotList = new UiList(76, 236, 208, 76, ListScrollBar(76), nullptr, this);
  robotList->id = kListId;
  Player* player = CurrentPlayer();
  if (!player) return;
  std::vector<Bot*> bots;
  player->CopyBots(bots);
  Bot* current = player->GetCurrentBot();
  for (size_t i = 0; i < bots.size(); ++i) {
    UiLabel* row = FontLabel(bots[i]->Name().c_str(), 0, 0, 186, 18, UiFontBoldWhite, robotList);
    row->id = kFirstRowId + static_cast<int>(i);
    row->centreVertically = 1;
    row->textOffsetX = 5;
    row->toggle = 1;
    row->borderUnder = 1;
    row->borderStyle = 1;
    row->borderColour = 0xC07F20;
    // The row carries a plain pointer to the robot, which WindowProc hands to SelectBot on a
    // click. The rows are thus valid only as long as these robots live, and the list must be
    // rebuilt after robots are added or removed.
    row->userData = bots[i];
    robotList->SetCell(0, static_cast<int>(i), row);
    if (bots[i] == current) row->SetChecked(1);
  }
}

std::vector<std::string> BotManagerScreen::DetailLines(Bot& bot) {
  // The record, winnings, damage and the drive's and chassis's status as
  // the robot tells them, then its weight and value.
  std::vector<std::string> lines;
  // At most five lines are taken from the status text, and fewer if it is shorter. The size is
  // tested before reading, so a status of eight lines gives five and, with weight and value, seven
  // rows; one of three lines gives five rows.
  std::istringstream status(bot.StatusText());
  std::string line;
  while (lines.size() < 5 && std::getline(status, line)) lines.push_back(line);
  lines.push_back("Вес: " + std::to_string(bot.TotalWeight()) + " фнт");
  lines.push_back("Цена: " + MoneyAmount(bot.Value()).ToString());
  return lines;
}

// Without a robot the details list stays null and the name is blanked; without a player both
// amounts show as zero. Seven rows of 15 need 105 pixels against the list's 44, hence the scroll
// bar.
void BotManagerScreen::UpdateDetails() {
  if (detailsList) {
    RemoveChild(detailsList);
    delete detailsList;
    detailsList = nullptr;
  }
  Player* player = CurrentPlayer();
  Bot* bot = CurrentBot();
  if (bot) {
    detailsList = new UiList(376, 269, 205, 44, ListScrollBar(44), nullptr, this);
    const std::vector<std::string> lines = DetailLines(*bot);
    for (size_t i = 0; i < lines.size(); ++i) {
      UiLabel* row = FontLabel(lines[i].c_str(), 0, 0, 160, 15, UiFontWhite, detailsList);
      row->name = "details";
      detailsList->SetCell(0, static_cast<int>(i), row);
    }
    if (nameLabel) nameLabel->SetCaption(bot->Name().c_str());
  } else if (nameLabel) {
    nameLabel->SetCaption("");
  }
  if (moneyLabel) moneyLabel->SetCaption(MoneyAmount(player ? player->GetMoney() : 0).ToString().c_str());
  if (winningsLabel) winningsLabel->SetCaption(MoneyAmount(player ? player->TotalWinnings() : 0).ToString().c_str());
}

// A failed write is reported to the player here, so callers may ignore the result. The change in
// memory is not undone.
bool BotManagerScreen::SavePlayer() {
  if (SavePlayerFile(CurrentPlayer())) return true;
  ShowMessageDialog(kSaveFailedText, 16);
  return false;
}

// Replaces the current player's file with a new player who keeps just the name and has one default
// robot. When the write fails it returns before the list or the current player has been touched.
bool BotManagerScreen::ResetPlayer() {
  GameSetup* setup = Lab().Setup();
  Player fresh;
  fresh.SetName(setup ? setup->CurrentPlayerName() : std::string());
  auto* bot = new Bot();
  fresh.AddBot(bot, true);
  bot->SetName(kDefaultRobotName);
  // The new player is written first and then loaded the way every player
  // is, so that the old one (and every robot of it) goes in one place.
  if (!SavePlayerFile(&fresh)) {
    ShowMessageDialog(kSaveFailedText, 16);
    return false;
  }
  // The rows point at robots of the old player, so the list goes before SetupCurrentPlayer
  // replaces them. RebuildBotList makes the new one.
  if (robotList) {
    RemoveChild(robotList);
    delete robotList;
    robotList = nullptr;
  }
  Lab().SetupCurrentPlayer();
  ShowCurrentBot();
  RebuildBotList();
  UpdateDetails();
  return true;
}

// The outcome is not read here: WindowProc acts on it when the dialog's entered, confirmed or
// cancelled message arrives.
void BotManagerScreen::RunNameDialog() {
  RunModalDialog(nameDialog, this);
  showModel = true;
}

intptr_t BotManagerScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Player* player = CurrentPlayer();
  switch (message) {
    case MSG_NAME_ENTERED: {
      if (player) {
        auto* bot = new Bot();
        bot->SetName(nameDialog->GetBotName());
        player->AddBot(bot, true);
        ShowCurrentBot();
        SavePlayer();
      }
      RebuildBotList();
      UpdateDetails();
      showModel = true;
      return 1;
    }
    case MSG_DIALOG_CONFIRMED: {
      if (player) {
        // If this was the last robot, ShowCurrentBot creates the default one, and since the save
        // comes after it, the file receives that robot too.
        player->RemoveBot(player->GetCurrentBot());
        player->StepSelection(0);
        ShowCurrentBot();
        SavePlayer();
      }
      RebuildBotList();
      UpdateDetails();
      showModel = true;
      return 1;
    }
    case MSG_DIALOG_CANCELLED: showModel = true; return 1;
    case WM_COMMAND: break;
    default: return UiWindow::WindowProc(message, wParam, lParam);
  }

  auto* sender = reinterpret_cast<UiWindow*>(lParam);
  const bool clicked = CommandCode(wParam) == NC_CLICKED;
  // Tested before the buttons, and every command from inside the list ends here. Notifications
  // other than clicks are swallowed.
  if (robotList && sender && robotList->IsInSubtree(sender)) {
    if (!clicked) return 1;
    // A sender that carries no robot leaves the selection as it was. The choice is made in memory
    // only; no save follows it here.
    if (auto* bot = static_cast<Bot*>(sender->userData); bot && player) player->SelectBot(bot);
    ShowCurrentBot();
    UpdateDetails();
    return 1;
  }
  for (UiButton* b : {mainMenuButton, helpButton, editButton, newButton, deleteButton, resetButton}) {
    if (!b || !CommandFrom(wParam, lParam, b)) continue;
    if (!clicked) return 1;
    if (b == mainMenuButton) {
      SwitchScreen("MAIN_MENU", kTransitionForward);
    } else if (b == helpButton) {
      SwitchScreen("GAME_HELP", SCREEN_BOT_MANAGER);
    } else if (b == editButton) {
      Bot* bot = CurrentBot();
      // The same flag that puts the stamp on the model keeps the robot out of the lab.
      if (bot && bot->Flag()) {
        ShowMessageDialog("Ты не можешь взять этого робота в Лабораторию, он уничтожен.", 16);
      } else {
        SwitchScreen("BOT_LAB", SCREEN_BOT_MANAGER);
      }
    } else if (b == newButton) {
      // One dialog serves both New and Delete, so its text and mode are set before each run;
      // otherwise those of the last use would remain.
      nameDialog->SetBotName(NewBotDialog::kPlaceholder);
      nameDialog->SetConfirmDeleteMode(0);
      RunNameDialog();
    } else if (b == deleteButton) {
      if (Bot* bot = CurrentBot()) {
        nameDialog->SetBotName(bot->Name().c_str());
        nameDialog->SetConfirmDeleteMode(1);
        RunNameDialog();
      }
    } else if (b == resetButton) {
      if (ShowMessageDialog("Точно стереть всех роботов и начать сначала?", 1) == 1) ResetPlayer();
    }
    return 1;
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}

int BotManagerScreen::Update(Image2D* surface, const Rect* destination, int extra) {
  ScreenManager* manager = ScreenManager::Active();
  UiDialog* dialog = manager ? manager->GetOpenDialog() : nullptr;
  // An open dialog is hidden while the windows and the model are drawn, then shown again and drawn
  // last, so that it lies above the 3D view.
  if (dialog) dialog->visible = 0;
  UiWindow::Update(surface, destination, extra);
  LabServices& lab = Lab();
  Bot* bot = CurrentBot();
  if (showModel && bot) {
    GameObject* body = bot->Body();
    // The step follows the frame time, so the turning speed does not depend on the frame rate: a
    // frame time of 16 lowers the heading by 0.016.
    body->SetHeading(body->Heading() - static_cast<float>(UiFrameTime()) * 0.001f);
    lab.DrawModelInViewport(body, kViewX, kViewY, kViewWidth, kViewHeight, 0);
    if (destroyed) {
      // The model is rendered before the stamp is drawn, so that the stamp lands on top of it. Its
      // corner (410, 99) is the viewport's centre (474, 163) less half of its 128 pixels each way.
      lab.RenderScene();
      lab.DrawQuadList(&destroyedQuad, 410.0f, 99.0f);
    }
  }
  lab.RenderScene();
  if (dialog) {
    dialog->visible = 1;
    dialog->Update(surface, destination, extra);
  }
  return 1;
}
