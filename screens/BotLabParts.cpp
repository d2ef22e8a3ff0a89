/*
 * Turns robot components into list rows. PartCategorySorter files the prototypes by kind through
 * the visitor calls, and PartRowBuilder creates a list and appends a picture row or three text
 * cells for each component that is for sale. FillPartList and RebuildInstalledList throw the old
 * list away and build a new one each time. Rows hold plain pointers to components, so a list must
 * be rebuilt or removed when its components go away.
 */
#include "screens/BotLabParts.h"

#include <cstdio>

#include "robots/Bot.h"
#include "robots/MoneyAmount.h"
#include "robots/components/Armor.h"
#include "robots/components/Chassis.h"
#include "robots/components/Locomotion.h"
#include "robots/components/PowerSource.h"
#include "robots/components/Weapon.h"
#include "screens/BotLabScreen.h"
#include "screens/ScreenKit.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiList.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiScrollBar.h"

namespace {

// FillPartList indexes this by category, so the order must follow the kCategory values.
const char* const kHeadings[kPartCategoryCount] = {
    "Graphics\\BotLab\\UI_BL_Heading_Chassis.bmp", "Graphics\\BotLab\\UI_BL_Heading_Armor.bmp",
    "Graphics\\BotLab\\UI_BL_Heading_Mobility.bmp", "Graphics\\BotLab\\UI_BL_Heading_Weapons.bmp",
    "Graphics\\BotLab\\UI_BL_Heading_Accessories.bmp"};

constexpr uint32_t kRowFill = 0xC08F40;

UiLabel* WhiteLabel(const char* caption, int x, int y, int width, int height, UiWindow* parent) {
  auto* label = new UiLabel(caption, x, y, width, height, parent);
  label->normalFont = UiFontWhite;
  label->currentFont = UiFontWhite;
  label->SetCaption(caption);
  return label;
}

// A cell of an installed row.
UiLabel* TextCell(const std::string& text, int width, int id, int align, BotComponent* component, UiList* list) {
  auto* cell = WhiteLabel(text.c_str(), 0, 0, width, 15, list);
  cell->id = id;
  cell->centreVertically = 1;
  cell->toggle = 1;
  cell->borderUnder = 1;
  cell->borderStyle = 1;
  cell->borderColour = kRowFill;
  cell->align = align;
  cell->userData = component;
  return cell;
}

}  // namespace

int PartCategorySorter::VisitChassis(Chassis* c) {
  lists[kCategoryChassis].push_back(static_cast<BotComponent*>(c));
  return 1;
}
int PartCategorySorter::VisitArmor(Armor* c) {
  lists[kCategoryArmor].push_back(static_cast<BotComponent*>(c));
  return 1;
}
int PartCategorySorter::VisitLocomotion(Locomotion* c) {
  lists[kCategoryMobility].push_back(static_cast<BotComponent*>(c));
  return 1;
}
int PartCategorySorter::VisitWeapon(Weapon* c) {
  lists[kCategoryWeapons].push_back(static_cast<BotComponent*>(c));
  return 1;
}
int PartCategorySorter::VisitPowerSource(PowerSource* c) {
  lists[kCategoryAccessories].push_back(static_cast<BotComponent*>(c));
  return 1;
}

// Accept dispatches to one of the Visit methods above, which file the part and return 1. A zero
// result means that none of them took it, so it lands in the accessories. Null is ignored.
void PartCategorySorter::Sort(BotComponent* component) {
  if (!component) return;
  if (!component->Accept(*this)) lists[kCategoryAccessories].push_back(component);
}

std::string InstalledWeightText(const BotComponent& component) {
  const int type = component.TypeCode();
  if (type == BotWorkshop::kChassis) return std::to_string(component.stats.baseWeight);
  // Armour weighs a share of its chassis. The formula treats the chassis weight as already
  // multiplied by 1 + factor and takes out the added part: weight 250 with factor 0.25 gives 250 -
  // 250 / 1.25 = 50. Without an owner or a chassis there is nothing to take a share of, so the
  // text is 0.
  if (type == BotWorkshop::kArmour) {
    const Bot* bot = component.Owner();
    const Chassis* chassis = bot ? bot->FindChassis() : nullptr;
    if (!chassis) return "0";
    const double w = chassis->Weight();
    const double f = component.WeightFactor();
    return std::to_string(TruncateToInt(w - w / (f + 1.0)));
  }
  return std::to_string(component.Weight());
}

// Shows the undamaged share as a whole percentage, rounded down: damage 0.375 gives 62.5 and so
// 62%. Armour has no percentage of its own here.
std::string InstalledConditionText(const BotComponent& component) {
  if (component.TypeCode() == BotWorkshop::kArmour) return "--";
  return std::to_string(TruncateToInt((1.0 - component.DamageFraction()) * 100.0)) + "%";
}

std::string CatalogueWeightText(const BotComponent& component) {
  if (component.TypeCode() != BotWorkshop::kArmour) return std::to_string(component.Weight());
  char text[32];
  // %g drops trailing zeros, so a factor of 0.25 reads "x 0.25" and 2.0 reads "x 2".
  std::snprintf(text, sizeof text, "x %g", static_cast<double>(component.WeightFactor()));
  return text;
}

PartRowBuilder::PartRowBuilder(UiWindow* screen, int x, int y, int width, int height, bool pictures)
    : pictureRows(pictures) {
  const UiScrollBarPictures p = CommonScrollBarPictures();
  // The bar comes first because the list takes it in its constructor. Both are children of the
  // screen; the builder only keeps a pointer to the list and does not delete it.
  auto* bar = new UiScrollBar(0, 0, p, 1, screen);
  bar->SetColorKey(kMagenta);
  bar->Layout(20, pictures ? 161 : 64);
  list = new UiList(x, y, width, height, bar, nullptr, screen);
  list->id = kListId;
}

// The row number advances only when a row is really added, so skipped components leave no gap in
// the list or in the ids.
void PartRowBuilder::AddRow(BotComponent* component) {
  if (!component || !component->IsForSale()) return;
  const int r = rows;
  if (pictureRows) {
    auto* row = WhiteLabel("", 0, 0, 275, 64, list);
    row->centreVertically = 1;
    row->toggle = 1;
    row->borderUnder = 0;
    row->borderStyle = 2;
    row->borderColour = 0xFFFFFF;
    row->SetImage((".\\graphics\\BotLab\\" + component->IconBitmap()).c_str());
    // The third row, r = 2, gets 0x3001 + 32 = 0x3021.
    row->id = kCatalogueFirstId + 16 * r;
    row->userData = component;
    WhiteLabel(MoneyAmount(component->Price()).ToString().c_str(), 144, 24, 50, 15, row);
    WhiteLabel(CatalogueWeightText(*component).c_str(), 144, 41, 50, 15, row);
    auto* info = new UiButton(210, 39, "\\graphics\\BotLab\\UI_BL_infoicon_N.bmp",
                              "\\graphics\\BotLab\\UI_BL_infoicon_R.bmp", "\\graphics\\BotLab\\UI_BL_infoicon_C.bmp",
                              "\\graphics\\BotLab\\UI_BL_infoicon_D.bmp", row);
    info->SetColorKey(kMagenta);
    info->name = "Info Icon Button";
    // The button is the sender of its own click, so it needs the component too: the screen reads
    // userData from the sender, not from the row.
    info->userData = component;
    info->SetClickSound(clickSound);
    list->SetCell(0, r, row);
  } else {
    // The three cells of a row take consecutive ids within its block of 16: row 1 has 0x2011,
    // 0x2012 and 0x2013.
    const int id = kInstalledFirstId + 16 * r;
    UiLabel* row = TextCell(component->DisplayName(), 143, id, 0, component, list);
    row->textOffsetX = 5;
    UiLabel* weight = TextCell(InstalledWeightText(*component), 64, id + 1, 1, component, list);
    UiLabel* condition = TextCell(InstalledConditionText(*component), 65, id + 2, 1, component, list);
    list->SetCell(0, r, row);
    list->SetCell(1, r, weight);
    list->SetCell(2, r, condition);
  }
  ++rows;
}

void AddPartRows(const std::vector<BotComponent*>& components, PartRowBuilder& builder) {
  for (BotComponent* c : components) builder.AddRow(c);
}

// ---- The screen's lists.

void BotLabScreen::FillPartList() {
  if (partList) {
    // The list leaves the screen's children before it is deleted, so the screen never holds a dead
    // child.
    RemoveChild(partList);
    delete partList;
    partList = nullptr;
  }
  PartRowBuilder builder(this, 373, 99, 256, 200, true);
  // Must be set before rows are added, because AddRow hands the value to each information button
  // as it makes it.
  builder.clickSound = listClickSound;
  partList = builder.list;
  if (headingLabel) headingLabel->SetImage(kHeadings[category]);
  const std::vector<BotComponent*> shown = categoryLists[category];
  AddPartRows(shown, builder);
}

void BotLabScreen::RebuildInstalledList() {
  if (installedList) {
    RemoveChild(installedList);
    delete installedList;
    installedList = nullptr;
  }
  PartRowBuilder builder(this, 17, 364, 295, 101, false);
  builder.clickSound = listClickSound;
  installedList = builder.list;
  Bot* bot = CurrentBot();
  // Without a robot the list still exists, only empty, so the screen can go on using
  // installedList.
  if (!bot) return;
  std::vector<BotComponent*> mounted;
  for (int i = 0; i < bot->ComponentCount(); ++i) mounted.push_back(bot->Component(i));
  AddPartRows(mounted, builder);
}
