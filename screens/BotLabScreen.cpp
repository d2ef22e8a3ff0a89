// The Bot Lab's screen: its controls, activation, messages, statistics,
// paint selector and the save, revert and finish flow.
#include "screens/BotLabScreen.h"

#include <algorithm>
#include <cstdio>

#include "core/ScreenSwitch.h"
#include "render/Image2D.h"
#include "robots/Bot.h"
#include "robots/ComponentCatalogue.h"
#include "robots/ComponentFactory.h"
#include "robots/GameSetup.h"
#include "robots/MoneyAmount.h"
#include "robots/Player.h"
#include "screens/BotLabInfoDialog.h"
#include "screens/BotLabParts.h"
#include "screens/LabServices.h"
#include "screens/ScreenKit.h"
#include "ui/BotBindings.h"
#include "ui/ScreenManager.h"
#include "ui/controls/ControlsDialog.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiList.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiTextBox.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

// RefreshStats compares the whole value with the robot's skin, top byte included. The loops and
// the wrap in OnColourArrow count on exactly six entries.
const BotLabColour BotLabColourTable[6] = {
    {"Белый", 0xFFFFFFFF}, {"Зелен.", 0xFF66FF66}, {"Син.", 0xFF6666FF},
    {"Кр.", 0xFFFF6666},   {"Желтый", 0xFFFFFF66}, {"Сирен.", 0xFFFF66FF},
};

namespace {

constexpr char kBackgroundPicture[] = "\\graphics\\BotLab\\UI_BotLab.bmp";
constexpr char kInfoDialogPicture[] = "graphics\\BotLab\\UI_BL_InfoDialog.bmp";
constexpr char kControlsDialogPicture[] = "graphics\\BotLab\\UI_ControlsDialog.bmp";
constexpr char kDialPicture[] = "graphics\\botlab\\UI_3D_Dial.tga";
// Loaded with volume, pan and frequency control.
constexpr int kScreenSoundFlags = 0xE0;

// Tab names and positions run in category order: BuildControls uses the same index for the
// picture, the place and the tab itself.
const char* const kTabWords[kPartCategoryCount] = {"Chassis", "Armor", "Mobility", "Weapons", "Accessories"};
constexpr int kTabX[kPartCategoryCount] = {376, 421, 469, 516, 564};

// The weight bar is full (64 pixels) at 750.
constexpr float kWeightBarScale = 0.08533333f;

// Drops the fraction, so 12.9 reads 12.
std::string PlainNumber(double value) { return std::to_string(TruncateToInt(value)); }

// The robot the workshop works on, built and facing ahead: the player's
// current one, or a new one when the player has none.
Bot* ReadyBot(Player* player, Bot* bot) {
  // A new robot goes to the player, who keeps it from then on. Without a player the result may be
  // null, and callers must allow for that.
  if (player && !bot) {
    bot = new Bot();
    player->AddBot(bot, true);
  }
  if (bot) {
    bot->LoadModel();
    bot->Rebuild();
    bot->Body()->ResetOrientation();
  }
  return bot;
}

}  // namespace

// ---- The side buttons.

UiButton* BotLabButtonSet::Add(int index, const char* name, int x, int y, int id, UiWindow* parent) {
  // The four pictures of a button differ only in their last letter: "Save" gives UI_BL_Save_N.bmp,
  // then R, C and D.
  const std::string stem = std::string(".\\graphics\\BotLab\\UI_BL_") + name + "_";
  const std::string n = stem + "N.bmp", r = stem + "R.bmp", c = stem + "C.bmp", d = stem + "D.bmp";
  auto* button = new UiButton(x, y, n.c_str(), r.c_str(), c.c_str(), d.c_str(), parent);
  button->id = id;
  button->SetColorKey(kMagenta);
  button->SetHoverSound(hoverSound);
  button->SetClickSound(clickSound);
  // The index is what WindowProc later passes to OnSideButton; the id is only the control's own
  // number.
  buttons[index] = button;
  return button;
}

UiButton* BotLabButtonSet::Get(int index) const {
  // An unknown index gives null and adds no entry, so the message loop over this map never meets
  // an empty one.
  auto it = buttons.find(index);
  return it == buttons.end() ? nullptr : it->second;
}

// ---- The screen.

BotLabScreen::BotLabScreen() {
  heldModel = std::make_unique<ModelInstance>();
  // The workshop plays its sounds through this screen. The function holds a bare pointer to the
  // screen, so the workshop must not be used after it.
  workshop.sound = [this](const std::string& file, int flags) { PlayNamedSound(file, flags); };
}

BotLabScreen::~BotLabScreen() {
  // The manager may still show one of the claws.
  if (ScreenManager* manager = ScreenManager::Active()) {
    const Sprite* shown = manager->Cursor();
    if (shown == cursorClawOpen.get() || shown == cursorClawBlue.get() || shown == cursorClawGreen.get())
      manager->SetCursor(nullptr);
  }
  if (UiServices* services = GetUiServices()) {
    for (const auto& [file, index] : namedSounds_) services->ReleaseSound(index);
    for (int index : {clickSound, fastSound, hydraulicSound, cashSound, whoopSound, microclickSound, listClickSound})
      services->ReleaseSound(index);
  }
}

Player* BotLabScreen::CurrentPlayer() const { return Lab().CurrentPlayer(); }

Bot* BotLabScreen::CurrentBot() const {
  Player* player = CurrentPlayer();
  return player ? player->GetCurrentBot() : nullptr;
}

// Loads each file once and keeps its index by name until the destructor releases it. A failed load
// is kept as -1 and not tried again, and the flags count only for the first request.
void BotLabScreen::PlayNamedSound(const std::string& file, int flags) {
  UiServices* services = GetUiServices();
  if (!services) return;
  auto it = namedSounds_.find(file);
  if (it == namedSounds_.end()) it = namedSounds_.emplace(file, services->LoadSound(file.c_str(), flags)).first;
  if (it->second != -1) services->PlaySound(it->second, 0);
}

UiLabel* BotLabScreen::MakeStatLabel(int x, int y, int width, int height, int align, Font* font) {
  auto* label = new UiLabel("", x, y, width, height, this);
  label->normalFont = font;
  label->currentFont = font;
  label->align = align;
  return label;
}

// Makes one prototype of each catalogue part and sorts them into the tabs' lists.
void BotLabScreen::BuildPrototypes() {
  std::vector<std::unique_ptr<BotComponent>> made;
  ComponentFactory().BuildPrototypes(made);
  PartCategorySorter sorter;
  for (auto& c : made) sorter.Sort(c.get());
  for (int k = 0; k < kPartCategoryCount; ++k) categoryLists[k] = sorter.lists[k];
  // The rows show the catalogue's prices, weights and statistics.
  for (auto& c : made) ApplyCatalogueStats(*c);
  // The category lists hold plain pointers. Moving the vector moves only the owners, not the
  // components, so those pointers stay valid as long as prototypes is not changed.
  prototypes = std::move(made);
}

void BotLabScreen::BuildControls() {
  // Add copies both sounds into each button, so they must be set before the first one is made.
  sideButtons.hoverSound = UiHoverSound();
  sideButtons.clickSound = UiClickSound();
  moneyLabel = MakeStatLabel(127, 28, 96, 13, 1, UiFontBlack);
  spentLabel = MakeStatLabel(236, 28, 96, 13, 1, UiFontBlack);
  powerLabel = MakeStatLabel(385, 362, 74, 14, 2, UiFontWhite);
  airLabel = MakeStatLabel(385, 407, 74, 14, 2, UiFontWhite);
  speedLabel = MakeStatLabel(385, 447, 74, 14, 2, UiFontWhite);
  weightLabel = MakeStatLabel(475, 441, 38, 14, 2, UiFontWhite);
  sideButtons.Add(kControls, "Controls", 557, 309, 120, this);
  sideButtons.Add(kSave, "Save", 557, 354, 100, this);
  sideButtons.Add(kRevert, "Revert", 557, 381, 115, this);
  sideButtons.Add(kHelp, "Help", 557, 418, 102, this);
  sideButtons.Add(kFinished, "Finished", 557, 445, 101, this);
  for (int k = 0; k < kPartCategoryCount; ++k) {
    const std::string n = std::string("Graphics\\BotLab\\UI_BL_") + kTabWords[k] + "_N.bmp";
    tabs[k] = CreateSetButton(kTabX[k], 18, n.c_str(), this);
    // The tabs act as a group: SelectCategory checks one and clears the others.
    tabs[k]->toggle = 1;
  }
  sideButtons.Add(kInfo, "InfoButton", 316, 361, 112, this);
  sideButtons.Add(kRepair, "Repair", 316, 387, 113, this);
  sideButtons.Add(kSell, "Sell", 316, 413, 114, this);
  colourLeftButton = CreateSetButton(374, 309, "\\graphics\\common\\UI_ArrowLSmall_N.bmp", this);
  colourNameLabel = MakeStatLabel(402, 315, 72, 15, 1, UiFontWhite);
  colourNameLabel->name = "Name";
  colourSwatch = new UiLabel("", 474, 315, 26, 14, this);
  colourRightButton = CreateSetButton(503, 309, "\\graphics\\common\\UI_ArrowRSmall_N.bmp", this);
  weightBar = new UiLabel("", 486, 372, 24, 64, this);
  // Starts at its full height of 64; RefreshStats then moves only the top edge to show the weight.
  weightBar->Resize(24, 64, 0x80001F);
  nameBox = new UiTextBox("Ultimate Bone-Crusher", 84, 323, 170, 15, this);
  nameBox->maxLength = 64;
  nameBox->normalFont = UiFontBoldWhite;
  nameBox->currentFont = UiFontBoldWhite;
  nameBox->SetCaption("Ultimate Bone-Crusher");
  headingLabel = new UiLabel("", 376, 77, 160, 15, this);
  // Hidden or shown through its visible flag, the box is kept for the screen's whole life and only
  // gets new content from ShowPartInfo.
  infoDialog = new BotLabInfoDialog(76, 66, kInfoDialogPicture, this);
  infoDialog->SetColorKey(kMagenta);
  infoDialog->SetButtonSounds(UiHoverSound(), UiClickSound());
  cursorClawOpen = std::make_unique<Sprite>("graphics\\cursor_clawopen.bmp", 8, 8);
  cursorClawBlue = std::make_unique<Sprite>("graphics\\cursor_clawclosed_blue.bmp", 5, 4);
  cursorClawGreen = std::make_unique<Sprite>("graphics\\cursor_clawclosed_green.bmp", 5, 4);
  if (UiServices* services = GetUiServices()) {
    clickSound = services->LoadSound("sounds\\click.wav", kScreenSoundFlags);
    fastSound = services->LoadSound("sounds\\fast3.wav", kScreenSoundFlags);
    hydraulicSound = services->LoadSound("sounds\\hydraulic_short.wav", kScreenSoundFlags);
    cashSound = services->LoadSound("sounds\\cash_register.wav", kScreenSoundFlags);
    whoopSound = services->LoadSound("sounds\\whoop.wav", kScreenSoundFlags);
    microclickSound = services->LoadSound("sounds\\microclick.wav", kScreenSoundFlags);
    listClickSound = services->LoadSound("sounds\\click3.wav", 0x1000E0);
  }
  controlsDialog = new ControlsDialog(100, 100, kControlsDialogPicture, this);
  controlsDialog->SetColorKey(kMagenta);
}

// Controls and prototypes are made only while the screen has no window yet. Everything after that
// runs on each activation and puts the session back to its start: money, target, held part and
// dial.
int BotLabScreen::Activate(int) {
  if (!created) {
    if (!CreateScreenWindow(this, "BotLab Screen")) return 0;
    BuildPrototypes();
    BuildControls();
  }
  LabServices& lab = Lab();
  dial.SetTexture(lab.LoadTexture(kDialPicture));
  // A picture that did not load leaves the dial untextured but usable.
  dial.textured = dial.texture >= 0;
  LoadSharedScreenPicture(kBackgroundPicture);
  SetBackground(SharedScreenImage());
  lab.SetUpView(0.0f, 10.0f, -70.0f, 0.0f, 0.0f, 0.0f);

  Player* player = CurrentPlayer();
  Bot* bot = ReadyBot(player, CurrentBot());
  workshop.bot = bot;
  // The workshop spends from its own copy of the money. The player's amount follows in Save, and
  // moneyAtStart keeps the figure of the last known state.
  workshop.money = moneyAtStart = player ? player->GetMoney() : 0;
  workshop.spent = 0;
  dragX = dragY = 0;
  rotateDrag = false;
  cursorFollowsPoint = false;
  hoverPoint = lastDrivePoint = kNoPoint;
  heldPart = nullptr;
  highlightCount = 0;
  colourIndex = 0;
  heldModel->SetModel(nullptr);
  heldModelLoaded = false;
  heldMatrix = Matrix4::Identity();
  turnSoundPlayed = false;
  SetCursorState(kCursorNormal);
  RebuildInstalledList();
  RefreshStats();
  // Cleared after the robot is prepared and the controls are filled, so that only later changes
  // count as unsaved.
  workshop.modified = false;
  SelectDialComponent(nullptr);
  SelectCategory(kCategoryChassis);
  return 1;
}

void BotLabScreen::SelectCategory(int k) {
  // Out-of-range numbers go to the nearest tab, so category can index the headings and lists
  // directly.
  category = std::clamp(k, 0, kPartCategoryCount - 1);
  for (int i = 0; i < kPartCategoryCount; ++i)
    if (tabs[i]) tabs[i]->SetChecked(i == category ? 1 : 0);
  if (tabs[category]) tabs[category]->SetState(UiButton::kClicked);
  // The catalogue is built last because it reads category.
  FillPartList();
}

// ---- Messages.

intptr_t BotLabScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_CHAR) {
    Bot* bot = CurrentBot();
    // Tested before the name box, so this character cannot be typed into a name. It sets the money
    // for both the workshop and the player and leaves the spent figure alone.
    if (wParam == '$') {
      workshop.money = 50000;
      if (Player* player = CurrentPlayer()) player->SetMoney(workshop.money);
      RefreshStats();
      return 1;
    }
    // The name box takes the character first, so that the robot's name is
    // always what the box shows.
    if (nameBox && FocusWindow() == nameBox) {
      nameBox->WindowProc(message, wParam, lParam);
      if (bot && nameBox->GetText() != bot->Name()) {
        bot->SetName(nameBox->GetText());
        workshop.modified = true;
      }
      return 1;
    }
    // With the focus elsewhere, characters take the ordinary route.
    return UiWindow::WindowProc(message, wParam, lParam);
  }
  if (message != WM_COMMAND) return UiWindow::WindowProc(message, wParam, lParam);

  // For WM_COMMAND the sending control arrives as a pointer in lParam; it may be null, so each use
  // below tests it.
  auto* sender = reinterpret_cast<UiWindow*>(lParam);
  const int code = CommandCode(wParam);
  // Rows, cells and information icons all store a BotComponent pointer, which is what makes this
  // cast valid. Controls without a component have to leave userData null.
  auto* component = sender ? static_cast<BotComponent*>(sender->userData) : nullptr;
  const bool infoIcon = sender && sender->name == "Info Icon Button";
  // Carrying starts on the press, not on the finished click, so the part can be dragged to the
  // robot in one movement. The information icon is left out, since a press on it must not pick up
  // the part.
  if (code == NC_PRESSED && sender && partList && sender->Parent() == partList && !infoIcon && component) {
    PickUp(component, sender);
  }
  if (code == NC_CLICKED) {
    // A click that arrives while a part is held gives the part up, and the clicked control does
    // nothing else.
    if (heldPart) {
      SetCursorState(kCursorCancelled);
      return 1;
    }
    rotateDrag = false;
    dragX = dragY = 0;
    // The icon is a child of its row, not of the list, so the whole subtree is searched.
    if (infoIcon && component && partList && partList->IsInSubtree(sender)) {
      ShowPartInfo(component);
      return 1;
    }
    if (component && installedList && sender->Parent() == installedList) {
      if (Bot* bot = CurrentBot()) {
        SelectDialComponent(component);
        // Clicking another cell of the same part finds hoverPoint already equal and starts no
        // second turn. The pointer is left where it is, as nothing is being carried.
        if (component->attachmentPoint != hoverPoint) TurnBotToPoint(bot, component->attachmentPoint, false, 0.0f);
        hoverPoint = component->attachmentPoint;
      }
      return 1;
    }
    if (sender && sender == colourLeftButton) {
      OnColourArrow(-1);
      return 1;
    }
    if (sender && sender == colourRightButton) {
      OnColourArrow(1);
      return 1;
    }
    for (int k = 0; k < kPartCategoryCount; ++k) {
      if (sender && sender == tabs[k]) {
        SelectCategory(k);
        // The button flips its check after this message: it ends checked.
        tabs[k]->checked = 0;
        return 1;
      }
    }
  }
  for (const auto& [index, button] : sideButtons.buttons) {
    if (!CommandFrom(wParam, lParam, button)) continue;
    // Other notifications from a side button are consumed without any action.
    if (code == NC_CLICKED) OnSideButton(index);
    return 1;
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}

void BotLabScreen::OnColourArrow(int step) {
  // Wraps round at both ends: one step right of 5 is 0, and one step left of 0 is 5.
  colourIndex += step;
  if (colourIndex < 0) colourIndex = 5;
  if (colourIndex > 5) colourIndex = 0;
  if (Bot* bot = CurrentBot()) bot->SetSkin(BotLabColourTable[colourIndex].colour);
  workshop.modified = true;
  // This also finds colourIndex again from the robot's skin, so the name and the swatch always
  // show what the robot really has.
  RefreshStats();
}

void BotLabScreen::OnSideButton(int index) {
  switch (index) {
    case kControls: OpenControlsDialog(); return;
    case kSave: Save(); return;
    case kFinished: Finish(); return;
    case kHelp: SwitchScreen("GAME_HELP", SCREEN_BOT_LAB); return;
    case kRevert: Revert(true); return;
    default: break;
  }
  // Information, repair and sale work on the checked cell of the installed list. With nothing
  // checked the button does nothing.
  UiWindow* cell = installedList ? installedList->GetCheckedCell() : nullptr;
  auto* component = cell ? static_cast<BotComponent*>(cell->userData) : nullptr;
  if (!component) return;
  if (index == kInfo) ShowPartInfo(component);
  else if (index == kRepair) RepairComponent(component);
  else if (index == kSell) SellComponent(component, true, true);
}

void BotLabScreen::OpenControlsDialog() {
  Bot* bot = CurrentBot();
  if (!bot || !controlsDialog) return;
  BotBindings bindings(bot);
  controlsDialog->Fill(&bindings);
  const int result = RunModalDialog(controlsDialog, this);
  // The bindings live only in this function, so the dialog lets go of them before they are
  // destroyed.
  controlsDialog->Fill(nullptr);
  // Only a non-zero result counts as a change that needs saving.
  if (result) workshop.modified = true;
}

// ---- Trade.

void BotLabScreen::AfterPurchase(BotComponent* held, bool bought) {
  // Comes first, since a purchase may have changed which parts and points exist; the selection
  // below then starts from valid state.
  ForgetStaleParts();
  if (bought) {
    // The new part is the last one of its kind on the robot.
    Bot* bot = CurrentBot();
    BotComponent* mounted = nullptr;
    for (int i = bot->ComponentCount() - 1; i >= 0 && !mounted; --i)
      if (SameClassId(bot->Component(i)->ClassId(), held->ClassId())) mounted = bot->Component(i);
    // Selecting the new part brings up its dial at once if it can rotate.
    SelectDialComponent(mounted);
  }
  // A refused drop ends as a cancelled carry and so plays the same sound as one. Both states clear
  // heldPart, which is why the held component came in as an argument.
  SetCursorState(bought ? kCursorReleased : kCursorCancelled);
  RebuildInstalledList();
  RefreshStats();
}

// With apply false this only returns the workshop's value, and the screen stays as it is. A
// negative value means that nothing was sold and also skips the refresh.
int BotLabScreen::SellComponent(BotComponent* component, bool ask, bool apply) {
  workshop.bot = CurrentBot();
  const int value = workshop.Sell(component, ask, apply);
  if (apply && value >= 0) {
    ForgetStaleParts();
    RefreshStats();
    // The old cells may still point to the sold part, so the list has to be replaced before anyone
    // clicks in it.
    RebuildInstalledList();
  }
  return value;
}

void BotLabScreen::RepairComponent(BotComponent* component) {
  workshop.bot = CurrentBot();
  // A repair that did not happen leaves the figures as they are.
  if (!workshop.Repair(component)) return;
  RefreshStats();
  RebuildInstalledList();
}

// ---- Statistics.

void BotLabScreen::RefreshStats() {
  Bot* bot = CurrentBot();
  // Runs before the totals below are read, so the figures describe the robot in its reset state.
  if (bot) bot->ResetForMatch(false);
  // The workshop's money is shown, not the player's, as purchases since the last save are counted
  // only there.
  if (moneyLabel) moneyLabel->SetCaption(MoneyAmount(workshop.money).ToString().c_str());
  if (spentLabel) spentLabel->SetCaption(MoneyAmount(workshop.spent).ToString().c_str());
  const int weight = bot ? bot->TotalWeight() : 0;
  if (weightLabel) weightLabel->SetCaption(std::to_string(weight).c_str());
  if (powerLabel) powerLabel->SetCaption(std::to_string(bot ? bot->PowerTotal() : 0).c_str());
  if (airLabel) airLabel->SetCaption(std::to_string(bot ? bot->AirTotal() : 0).c_str());
  if (speedLabel) speedLabel->SetCaption(PlainNumber(bot ? bot->EstimatedSpeed() : 0.0f).c_str());
  if (nameBox) {
    nameBox->SetCaption(bot ? bot->Name().c_str() : "");
    nameBox->SetEnabled(1);
  }
  if (weightBar) {
    // Converts the weight to pixels, rounded down: 300 gives 25.6 and so 25. Clamping keeps a
    // heavier robot from pushing the bar above its frame.
    const int height = TruncateToInt(static_cast<float>(std::clamp(weight, 0, BotWorkshop::kMaxWeight)) *
                                     kWeightBarScale);
    // The bottom edge stays fixed and the top is counted up from it, so repeated calls do not make
    // the bar drift.
    weightBar->SetRect(weightBar->rect.left, weightBar->rect.bottom - height, weightBar->rect.right,
                       weightBar->rect.bottom);
  }
  const uint32_t colour = bot ? bot->Skin() : Bot::kNoSkin;
  // The mask drops the top byte, which the swatch's fill colour does not use.
  if (colourSwatch) colourSwatch->Resize(26, 14, colour & 0xFFFFFF);
  // -1 marks a search without a match, and the loop stops at the first hit. An unlisted skin shows
  // as "Other"; the index then goes to 0, so that the arrows start from a valid entry.
  colourIndex = -1;
  for (int i = 0; i < 6 && colourIndex < 0; ++i)
    if (BotLabColourTable[i].colour == colour) colourIndex = i;
  if (colourNameLabel) colourNameLabel->SetCaption(colourIndex >= 0 ? BotLabColourTable[colourIndex].name : "Other");
  if (colourIndex < 0) colourIndex = 0;
}

// ---- Save, revert, finish.

bool BotLabScreen::Save() {
  Bot* bot = CurrentBot();
  Player* player = CurrentPlayer();
  // Compared once more here, in case the box and the robot's name differ without a typed character
  // having set the flag.
  if (bot && nameBox && nameBox->GetText() != bot->Name()) workshop.modified = true;
  // With nothing changed, or no player to save, this counts as success and writes no file, so
  // Finish may go on.
  if (!workshop.modified || !player) return true;
  if (bot && nameBox) bot->SetName(nameBox->GetText());
  // The player's money goes with the robot it paid for, saved or not.
  player->SetMoney(workshop.money);
  // Parts become used parts with the saved file; a save that fails leaves
  // them as they were, with the robot still marked as changed.
  std::vector<BotComponent*> wereNew;
  if (bot) {
    // The new parts must be listed before they are marked: afterwards they could not be told from
    // parts that were used already.
    for (int i = 0; i < bot->ComponentCount(); ++i)
      if (!bot->Component(i)->used) wereNew.push_back(bot->Component(i));
    bot->MarkComponentsUsed();
  }
  if (!SavePlayerFile(player)) {
    // Undoes only the marks made just now. modified stays set, so the next Save or Finish tries
    // again, and the false result keeps Finish on this screen.
    for (BotComponent* c : wereNew) c->used = false;
    ShowMessageDialog(kSaveFailedText, BotWorkshop::kError);
    return false;
  }
  // The saved state becomes the new starting point, and the spent figure counts from zero again.
  moneyAtStart = workshop.money;
  workshop.spent = 0;
  workshop.modified = false;
  SetFocusWindow(this);
  RefreshStats();
  return true;
}

void BotLabScreen::Revert(bool ask) {
  // Only an answer of 1 goes on. Finish passes false because its own question has already been
  // answered.
  if (ask && ShowMessageDialog("Отменить изменения и загрузить робота?", BotWorkshop::kAskOkCancel) != 1) return;
  Bot* bot = CurrentBot();
  // Taken now, while the robot still exists; after the reload it is the only way to find the same
  // robot again.
  const int id = bot ? bot->Id() : 0;
  // Nothing of the old player may be touched from here on: the reload
  // deletes it with its robots.
  workshop.bot = nullptr;
  dialComponent = nullptr;
  // The cells hold pointers to the old robot's parts, so the list goes before the reload and is
  // built again from the new robot.
  if (installedList) {
    RemoveChild(installedList);
    delete installedList;
    installedList = nullptr;
  }
  Lab().SetupCurrentPlayer();
  Player* player = CurrentPlayer();
  // If no robot is current after this, ReadyBot gives the player a new one.
  if (player) player->SelectBotById(id);
  bot = ReadyBot(player, CurrentBot());
  workshop.bot = bot;
  // Both amounts take the reloaded player's money. With no player, moneyAtStart keeps its value
  // and the workshop returns to it.
  workshop.money = moneyAtStart = player ? player->GetMoney() : moneyAtStart;
  workshop.spent = 0;
  hoverPoint = lastDrivePoint = kNoPoint;
  highlightCount = 0;
  RebuildInstalledList();
  RefreshStats();
  // The reloaded robot matches the stored one, so nothing is left to save.
  workshop.modified = false;
  SelectDialComponent(nullptr);
}

void BotLabScreen::Finish() {
  Bot* bot = CurrentBot();
  if (bot && nameBox && nameBox->GetText() != bot->Name()) workshop.modified = true;
  if (workshop.modified) {
    const int answer = ShowMessageDialog("Сохранить?", 3);
    // Answer 6 saves and leaves, unless the save fails; 7 reloads the stored robot and leaves; any
    // other answer stays on the screen with the changes kept.
    if (answer == 6) {
      if (!Save()) return;
    } else if (answer == 7) {
      // The changes were made on the live robot, so leaving without a reload would carry them
      // along to the next screen.
      Revert(false);
    } else {
      return;
    }
  }
  SwitchScreen("BOT_MANAGER", kTransitionNone);
}
