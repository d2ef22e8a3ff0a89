// "Components.txt": the catalogue of component values. Every component takes
// its base health, energy, weight, contact damage and resistances from the
// record that bears its name; the rest is its kind's own.
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

class BotComponent;

struct ComponentCatalogueEntry {
  // Matched exactly against BotComponent::Name.
  std::string name;
  int32_t baseHealth = 1;
  // A store's capacity, or what a weapon passes to its draw (negative).
  int32_t energy = 0;
  int32_t baseWeight = 0;
  int32_t value5 = 0;
  int32_t value6 = 0;
  bool flag = false;
  int32_t pierce = 0;
  int32_t slash = 0;
  int32_t batter = 0;
  // Multipliers of incoming damage.
  float resistPierce = 0.0f;
  float resistSlash = 0.0f;
  float resistBatter = 0.0f;

  // One record: thirteen whitespace-separated fields (the name one word),
  // numbers in the C locale whatever the stream's. False, the entry left as
  // it was, when the stream ends or a field is not a number.
  [[nodiscard]] bool Read(std::istream& in);
};

class ComponentCatalogue {
 public:
  // The one catalogue the game reads at start-up.
  static ComponentCatalogue& Shared();

  // Appends every complete record of the text (a record cut short by the
  // end of the text, or one that does not parse, ends the reading); the
  // number appended.
  int ReadText(std::string_view text);
  // The largest "Components.txt" read.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  // Reads the file (a native path) when the catalogue is still empty; false
  // when the file is missing or cannot be read (or is larger than
  // kMaxFileBytes), which is reported.
  [[nodiscard]] bool LoadFile(const std::string& path);
  // "Components.txt" in the current folder (its name matched without regard
  // to case), when the catalogue is still empty.
  bool LoadDefault();

  // The first record of that exact name, or null.
  const ComponentCatalogueEntry* Find(std::string_view name) const;
  int Count() const { return static_cast<int>(entries_.size()); }
  const ComponentCatalogueEntry& Entry(int i) const { return entries_[static_cast<size_t>(i)]; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<ComponentCatalogueEntry> entries_;
};

// Applies the shared catalogue's record of the component's name (restoring
// full health); false, nothing changed, without one.
bool ApplyCatalogueStats(BotComponent& component);
