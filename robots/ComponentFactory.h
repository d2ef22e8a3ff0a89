// Makes components by their class id (robot files, peers, the Bot Lab) and
// one of every kind (the Bot Lab's catalogue). The one table of the 39 kinds.
#pragma once
#include <memory>
#include <vector>

#include "robots/BotComponent.h"

class ComponentFactory {
 public:
  static constexpr int kKindCount = 39;

  virtual ~ComponentFactory() = default;
  // Appends one new component of every kind, in the Bot Lab's catalogue order.
  void BuildPrototypes(std::vector<std::unique_ptr<BotComponent>>& list) const;
  // A new component of the kind with that id (its kind's defaults only: the
  // caller applies the catalogue and mounts it); null for an unknown id.
  std::unique_ptr<BotComponent> CreateById(const ClassGuid& id) const;
};

// The id test: all 16 bytes, compared as four 32-bit words.
bool SameClassId(const ClassGuid& a, const ClassGuid& b);
