// The component kinds as the data set sees them: catalogue keys, shown
// names, model files, class ids, and the catalogue values written to
// "Components.txt". Texts are code page 1251 (the sources are compiled so).
#pragma once
#include <string>
#include <vector>

namespace datagen {

enum PartType : int {
  kWeapon = 1,
  kWheels = 2,
  kTreads = 4,
  kUnderside = 8,
  kArmour = 16,
  kBattery = 32,
  kChassis = 64
};

struct PartKind {
  const char* kind;     // class name
  const char* classId;  // GUID text
  int type;             // type code
  const char* name;     // catalogue key (BotComponent::Name)
  const char* display;  // shown name, also the description key
  const char* model;    // model file in Models\Bots, empty for none
  int price;
  int points;  // attachment points the part covers (1..3), 0 for none
};

// The 39 kinds in the catalogue order of the Bot Lab.
const std::vector<PartKind>& PartKinds();
const PartKind& KindNamed(const std::string& kind);

// One record of "Components.txt".
struct CatalogueRecord {
  const char* name;
  int health;
  int energy;
  int weight;
  int value5, value6, flag;
  int pierce, slash, batter;
  float resistPierce, resistSlash, resistBatter;
};
const std::vector<CatalogueRecord>& CatalogueRecords();
// "Components.txt": one line of thirteen fields per record.
std::string CatalogueText();

}  // namespace datagen
