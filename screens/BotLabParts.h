// The Bot Lab's two lists: the catalogue of the current category (a picture
// row for every kind, with its price, weight and information button) and
// the parts mounted on the robot (a text row each: name, weight, condition).
// Every row and cell carries its component in userData.
#pragma once
#include <string>
#include <vector>

#include "robots/BotComponent.h"

class UiList;
class UiWindow;
class UiScrollBar;
struct Rect;

// Sorts components into the five categories; kinds outside the five
// category bases go to the accessories.
class PartCategorySorter : public ComponentVisitor {
 public:
  int VisitChassis(Chassis* c) override;
  int VisitArmor(Armor* c) override;
  int VisitLocomotion(Locomotion* c) override;
  int VisitWeapon(Weapon* c) override;
  int VisitPowerSource(PowerSource* c) override;
  void Sort(BotComponent* component);

  std::vector<BotComponent*> lists[5];
};

// The weight and condition texts of an installed row.
std::string InstalledWeightText(const BotComponent& component);
std::string InstalledConditionText(const BotComponent& component);
// The weight text of a catalogue row: the weight, or "x <factor>" for armour.
std::string CatalogueWeightText(const BotComponent& component);

// Makes a list (with its scroll bar) and adds rows to it.
class PartRowBuilder {
 public:
  // Row ids start here and step by 16.
  static constexpr int kCatalogueFirstId = 0x3001;
  static constexpr int kInstalledFirstId = 0x2001;
  static constexpr int kListId = 459;

  PartRowBuilder(UiWindow* screen, int x, int y, int width, int height, bool pictureRows);
  // Nothing for a kind the Bot Lab does not show.
  void AddRow(BotComponent* component);

  UiList* list = nullptr;
  int rows = 0;
  bool pictureRows = false;
  int clickSound = -1;
};

void AddPartRows(const std::vector<BotComponent*>& components, PartRowBuilder& builder);
