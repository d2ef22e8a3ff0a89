// The four armour kinds: constants only. None occupies a point; fitting one
// changes the chassis (Bot::Rebuild).
#pragma once
#include "robots/components/Armor.h"
#include "robots/components/KindConstants.h"

class ArmorKind : public WithConstants<Armor> {
 public:
  ArmorKind(const KindConstants& k, float healthFactor, const char* texture)
      : WithConstants<Armor>(k), healthFactor_(healthFactor), texture_(texture) {}
  float HealthFactor() const override { return healthFactor_; }
  std::string TextureName() const override { return texture_; }
  bool OccupiesAttachmentPoint() const override { return false; }

 private:
  float healthFactor_;
  const char* texture_;
};

class SteelArmor : public ArmorKind {
 public:
  SteelArmor();
};
class AluminumArmor : public ArmorKind {
 public:
  AluminumArmor();
};
class TitaniumArmor : public ArmorKind {
 public:
  TitaniumArmor();
};
class PlexiglassArmor : public ArmorKind {
 public:
  PlexiglassArmor();
};

// The chassis skin an armour gives: "Models\Bots\Maps\" + the first nine
// characters of the chassis model + "_color_" + the armour's texture name +
// the extension the table below gives that chassis (".tga" for the
// ultralight, ".bmp" for the others).
std::string ArmourSkinTexture(const std::string& chassisModel, const std::string& textureName);

struct ArmourSkinFile {
  const char* stem;       // the chassis model's first nine characters
  const char* extension;  // of the skin file the game loads
};
extern const ArmourSkinFile kArmourSkinFiles[6];
