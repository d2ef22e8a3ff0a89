// The armour and chassis kinds' constants.
#include "robots/components/ArmorKinds.h"
#include "robots/components/ChassisKinds.h"

namespace {

// The second value, 16, is the code Armor::TypeCode() returns, so the four armour entries share it
// and the class id is what tells the kinds apart. The model and the two bitmaps are bare file
// names, without a folder.
const KindConstants kSteel{ClassIdFromText("{ACD0B420-449D-11D4-A1FD-8B14DE311973}"),
                           16,
                           "Steel",
                           "Стал.броня",
                           "ui_armor_steel_bin.vxf",
                           "UI_BL_Att_Armor_Steel.bmp",
                           "UI_BL_Info_Steel.bmp",
                           300};
const KindConstants kAluminum{ClassIdFromText("{ACD0B421-449D-11D4-A1FD-8B14DE311973}"),
                              16,
                              "Aluminum",
                              "Алюмин.броня",
                              "ui_armor_alum_bin.vxf",
                              "UI_BL_Att_Armor_Aluminum.bmp",
                              "UI_BL_Info_Aluminum.bmp",
                              100};
const KindConstants kTitanium{ClassIdFromText("{ACD0B422-449D-11D4-A1FD-8B14DE311973}"),
                              16,
                              "Titanium",
                              "Титанов.броня",
                              "ui_armor_titanium_bin.vxf",
                              "UI_BL_Att_Armor_Titanium.bmp",
                              "UI_BL_Info_Titanium.bmp",
                              900};
const KindConstants kPlexiglass{ClassIdFromText("{ACD0B423-449D-11D4-A1FD-8B14DE311973}"),
                                16,
                                "Plexiglass",
                                "Плексиглас.броня",
                                "ui_armor_plastic_bin.vxf",
                                "UI_BL_Att_Armor_Plexiglass.bmp",
                                "UI_BL_Info_Plexiglass.bmp",
                                50};

// The chassis entries carry 64, the code Chassis::TypeCode() returns. The first nine characters of
// the model name, here "ch_type01", also pick the row of kArmourSkinFiles and go into the skin's
// file name, and the shadow model passed in the constructor below uses the same stem. Renaming a
// model therefore means changing all of these together.
const KindConstants kBox1{ClassIdFromText("{56932840-02E6-47A8-8090-1AF75066D3E5}"),
                          64,
                          "Box1",
                          "Корпус T600 Спорт",
                          "ch_type01_bin.vxf",
                          "UI_BL_Att_Box1.bmp",
                          "UI_BL_Info_T600.bmp",
                          400};
const KindConstants kBox2{ClassIdFromText("{638D601C-5B77-481B-9CBC-4F37B6BDB2DA}"),
                          64,
                          "Box2",
                          "Корпус T800 Три-Макс",
                          "ch_type02_bin.vxf",
                          "UI_BL_Att_Box2.bmp",
                          "UI_BL_Info_T800.bmp",
                          600};
const KindConstants kCircular{ClassIdFromText("{9E359BB3-489D-4CA2-8CDB-62CB0D96D964}"),
                              64,
                              "Circular",
                              "Корпус серии R360",
                              "ch_type03_bin.vxf",
                              "UI_BL_Att_Circular.bmp",
                              "UI_BL_Info_R360.bmp",
                              1100};
// The model number does not follow the order of the entries: the ultralight is ch_type05 and the
// shovelnose, which comes next, is ch_type04. Match rows by the stem and not by position.
const KindConstants kUltralight{ClassIdFromText("{F05BD72B-D0AE-4C6C-AC46-14C75FB5A848}"),
                                64,
                                "Ultralight",
                                "Ультралегкий корпус",
                                "ch_type05_bin.vxf",
                                "UI_BL_Att_Lightweight.bmp",
                                "UI_BL_Info_Ultralight.bmp",
                                900};
const KindConstants kShovelnose{ClassIdFromText("{9402B181-0CEA-48DE-ABC0-8D16A1D7BA9B}"),
                                64,
                                "Shovelnose",
                                "Корпус ШовелНоус DT-II",
                                "ch_type04_bin.vxf",
                                "UI_BL_Att_Shovel.bmp",
                                "UI_BL_Info_Shovelnose.bmp",
                                700};
const KindConstants kHoverbot{ClassIdFromText("{82DF0270-F7F0-4394-8CF2-AB50451139D7}"),
                              64,
                              "Ховербот",
                              "Корпус Ховербот AE1500",
                              "ch_type06_bin.vxf",
                              "UI_BL_Att_Hoverbot.bmp",
                              "UI_BL_Info_hoverbot.bmp",
                              1800};

}  // namespace

// The factor is what HealthFactor() returns in place of the base's MaxHealth() * 0.1, and the last
// argument is the armour's part of the skin file name. ArmorKind keeps that text as a plain
// pointer, so it has to outlive the component, as a string literal does.
SteelArmor::SteelArmor() : ArmorKind(kSteel, 1.5f, "steel1") {}
AluminumArmor::AluminumArmor() : ArmorKind(kAluminum, 1.0f, "aluminum1") {}
TitaniumArmor::TitaniumArmor() : ArmorKind(kTitanium, 1.6f, "titanium1") {}
// The texture name is "plastic1", not the kind's own name: on the Box1 chassis the skin is
// "ch_type01_color_plastic1.bmp". This is the one factor here below 1.
PlexiglassArmor::PlexiglassArmor() : ArmorKind(kPlexiglass, 0.4f, "plastic1") {}

// Which file of an armour skin the game loads, by the chassis model's first
// nine characters. The data set holds every skin as a ".bmp" and a ".tga":
// the armour kinds name the ultralight chassis's skins ".tga" and the others
// ".bmp", while the Bot Lab's composition has it the other way round. The
// game loads the armour kinds' names, from this table alone.
const ArmourSkinFile kArmourSkinFiles[] = {
    {"ch_type01", ".bmp"}, {"ch_type02", ".bmp"}, {"ch_type03", ".bmp"},
    {"ch_type04", ".bmp"}, {"ch_type05", ".tga"}, {"ch_type06", ".bmp"},
};

// Builds the path from the text alone and does not check that the file exists. For
// "ch_type05_bin.vxf" and "steel1" the stem is "ch_type05", the table gives ".tga", and the result
// is "Models\Bots\Maps\ch_type05_color_steel1.tga".
std::string ArmourSkinTexture(const std::string& chassisModel, const std::string& textureName) {
  // The model must come as a bare file name: with a folder in front, the nine characters would be
  // part of the folder. A name shorter than nine characters is taken whole, and an empty one gives
  // an empty stem without throwing.
  const std::string stem = chassisModel.substr(0, 9);
  // A chassis outside the table takes the common ".bmp".
  const char* extension = ".bmp";
  // The stems in the table are distinct, so at most one row matches and running on after a match
  // changes nothing. With a repeated stem the last row would win.
  for (const ArmourSkinFile& f : kArmourSkinFiles) {
    // The left side is a std::string, so this compares the characters and not the pointers; case
    // counts.
    if (stem == f.stem) extension = f.extension;
  }
  // The first + already has a std::string on its right, which makes the whole chain string
  // concatenation; two plain literals side by side could not be added.
  return "Models\\Bots\\Maps\\" + stem + "_color_" + textureName + extension;
}

// The number is the height of the smoke in body space, returned by SmokePosition(); the spread
// stays at the default 0.18 and the chassis does not turn in place.
Box1Chassis::Box1Chassis() : ChassisKind(kBox1, "Models\\Bots\\ch_type01_shadow.vxf", 20.0f) {}
Box2Chassis::Box2Chassis() : ChassisKind(kBox2, "Models\\Bots\\ch_type02_shadow.vxf", 20.0f) {}
// The 0.18 is only the default spread written out, needed to reach the last argument, which makes
// TurnsInPlace() true for this chassis alone.
CircularChassis::CircularChassis() : ChassisKind(kCircular, "Models\\Bots\\ch_type03_shadow.vxf", 20.0f, 0.18f, true) {}
UltralightChassis::UltralightChassis() : ChassisKind(kUltralight, "Models\\Bots\\ch_type05_shadow.vxf", 16.0f) {}
ShovelnoseChassis::ShovelnoseChassis() : ChassisKind(kShovelnose, "Models\\Bots\\ch_type04_shadow.vxf", 18.0f) {}
// Its smoke starts highest of the six, at 24, and spreads over 0.2 instead of 0.18.
HoverbotChassis::HoverbotChassis() : ChassisKind(kHoverbot, "Models\\Bots\\ch_type06_shadow.vxf", 24.0f, 0.2f) {}
