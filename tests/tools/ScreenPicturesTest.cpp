// The pictures of the front-end screens, the Bot Lab, the Bot Manager, the
// options, help and credits screens and the match screen in the generated
// data set: each found by the name the game asks for, read by the game's own
// BMP and TGA readers, of the size its screen lays out, keyed magenta where
// the screen draws it keyed (and nowhere else), not blank; the fields the
// screens write text into dark under white text and light under black text;
// the textures' render-state scripts say how they are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "render/BitmapReader.h"
#include "render/RenderStateScript.h"
#include "render/TgaFile.h"
#include "tests/support/TestSupport.h"

namespace {

// The value is compared with whole pixels, so it assumes the readers hand back pixels packed as
// 0xRRGGBB with nothing in the top byte. Luma takes its channels from the same layout.
constexpr uint32_t kKey = 0xFF00FF;

// Tells ExpectShape which rule about key-coloured pixels to apply. Size and contrast are checked
// the same way for each of the three.
enum class Key {
  None,     // drawn or copied whole: no pixel of the key
  Corners,  // a keyed plate: rounded corners on the key, solid middle
  Some,     // keyed cut-outs somewhere (animation frames, cursors, glyphs)
};

// One row of the picture table. A row with state letters stands for several files that must share
// the same size and key rule.
struct Picture {
  // Kept in the spelling used for the lookup, with its mixed case and its leading "\\", ".\\" or
  // nothing, because finding a file under that spelling is part of the test. In a button set the
  // state letter must be the last character before the four-character extension.
  const char* name;  // as the game asks for it
  int width, height;
  Key key;
  // Left empty, the row is a single file. Otherwise each letter is put in turn in place of the N
  // in the name, and the first letter is the look the others are compared with, so N has to come
  // first.
  const char* states = "";  // a button set ("..._N.bmp"): the letters of its pictures
};

const Picture kPictures[] = {
    // Main menu and player selection.
    {"\\graphics\\main menu\\UI_MainBackground.bmp", 640, 480, Key::None},
    {"Main Menu.bmp", 640, 480, Key::None},
    {"\\graphics\\player\\UI_SelectPlayer.bmp", 408, 248, Key::Corners},
    // Game setup.
    {"\\graphics\\Select Game\\UI_Title_SelectGame.bmp", 208, 24, Key::Corners},
    {"\\graphics\\Select Game\\UI_SelectGame.bmp", 328, 344, Key::Corners},
    {"\\graphics\\Select Game\\UI_PracticePreview.bmp", 224, 144, Key::None},
    {"\\graphics\\Select Game\\UI_ChallengePreview.bmp", 224, 144, Key::None},
    {"\\graphics\\Select Game\\UI_TournamentPreview.bmp", 224, 144, Key::None},
    {"\\graphics\\Select Game\\UI_MultiplayerPreview.bmp", 224, 144, Key::None},
    // Robot choice and the tournament ladder.
    {"graphics\\Select Bots\\UI_Title_SelectBots.bmp", 208, 24, Key::Corners},
    {"Graphics\\challenge\\UI_Title_ChallengeBots.bmp", 208, 24, Key::Corners},
    {"Graphics\\Select Bots\\UI_Title_TSelectBot.bmp", 208, 24, Key::Corners},
    {"graphics\\Select Bots\\UI_SelectRobot.bmp", 256, 344, Key::Corners},
    {"graphics\\Select Bots\\UI_SelectOpponent.bmp", 256, 344, Key::Corners},
    {"graphics\\Select Bots\\UI_TDetailFrame.bmp", 288, 344, Key::Corners},
    {"Graphics\\Select Bots\\UI_TournamentPreview1.bmp", 248, 248, Key::None},
    {"Graphics\\Select Bots\\UI_TournamentPreview2.bmp", 248, 248, Key::None},
    {"Graphics\\Select Bots\\UI_TournamentPreview3.bmp", 248, 248, Key::None},
    {"Graphics\\Select Bots\\UI_TournamentPreview4.bmp", 248, 248, Key::None},
    {"Graphics\\Select Bots\\UI_TournamentPreview5.bmp", 248, 248, Key::None},
    {"Graphics\\Select Bots\\UI_TournamentPreview6.bmp", 248, 248, Key::None},
    {"Graphics\\Select Bots\\UI_TournamentPreview7.bmp", 248, 248, Key::None},
    {"Graphics\\Select Bots\\UI_TournamentChampion.bmp", 248, 248, Key::None},
    {"graphics\\Multiplayer\\UI_MultiplayerOption.bmp", 215, 244, Key::Corners},
    {"\\graphics\\Common\\UI_RadioButton_Deselect.bmp", 16, 16, Key::Corners},
    {"\\graphics\\Common\\UI_RadioButton_Select.bmp", 16, 16, Key::Corners},
    {"\\graphics\\Common\\UI_RadioButton_Disabled.bmp", 16, 16, Key::Corners},
    // Arena choice and wager.
    {"\\graphics\\Select Arena\\UI_SelectArena.bmp", 400, 352, Key::Corners},
    {"\\graphics\\Select Arena\\UI_Title_SelectArena.bmp", 208, 24, Key::Corners},
    {"\\graphics\\challenge\\UI_Title_ChallengeArena.bmp", 208, 24, Key::Corners},
    {"\\graphics\\multiplayer\\UI_Title_MultiplayerArena.bmp", 208, 24, Key::Corners},
    {"\\graphics\\Common\\UI_Checkbox_Deselect.bmp", 16, 16, Key::None},
    {"\\graphics\\Common\\UI_Checkbox_Select.bmp", 16, 16, Key::None},
    {"\\graphics\\Common\\UI_Checkbox_Disabled.bmp", 16, 16, Key::None},
    {"\\graphics\\Challenge\\UI_Wager.bmp", 328, 344, Key::Corners},
    {"\\graphics\\Challenge\\UI_Title_Wager.bmp", 208, 24, Key::Corners},
    {"\\graphics\\Challenge\\UI_Plus_N.bmp", 26, 26, Key::Corners, "NRCD"},
    {"\\graphics\\Challenge\\UI_Minus_N.bmp", 26, 26, Key::Corners, "NRCD"},
    // Bot Lab.
    {"\\graphics\\BotLab\\UI_BotLab.bmp", 640, 480, Key::None},
    {".\\graphics\\BotLab\\UI_BL_Controls_N.bmp", 80, 40, Key::Corners, "NRCD"},
    {".\\graphics\\BotLab\\UI_BL_Save_N.bmp", 80, 24, Key::Corners, "NRCD"},
    {".\\graphics\\BotLab\\UI_BL_Revert_N.bmp", 80, 32, Key::Corners, "NRCD"},
    {".\\graphics\\BotLab\\UI_BL_Help_N.bmp", 80, 24, Key::Corners, "NRCD"},
    {".\\graphics\\BotLab\\UI_BL_Finished_N.bmp", 80, 32, Key::Corners, "NRCD"},
    {".\\graphics\\BotLab\\UI_BL_InfoButton_N.bmp", 56, 24, Key::Corners, "NRCD"},
    {".\\graphics\\BotLab\\UI_BL_Repair_N.bmp", 56, 24, Key::Corners, "NRCD"},
    {".\\graphics\\BotLab\\UI_BL_Sell_N.bmp", 56, 24, Key::Corners, "NRCD"},
    {"Graphics\\BotLab\\UI_BL_Chassis_N.bmp", 45, 56, Key::Corners, "NRCD"},
    {"Graphics\\BotLab\\UI_BL_Armor_N.bmp", 45, 56, Key::Corners, "NRCD"},
    {"Graphics\\BotLab\\UI_BL_Mobility_N.bmp", 45, 56, Key::Corners, "NRCD"},
    {"Graphics\\BotLab\\UI_BL_Weapons_N.bmp", 45, 56, Key::Corners, "NRCD"},
    {"Graphics\\BotLab\\UI_BL_Accessories_N.bmp", 45, 56, Key::Corners, "NRCD"},
    {"Graphics\\BotLab\\UI_BL_Heading_Chassis.bmp", 160, 15, Key::None},
    {"Graphics\\BotLab\\UI_BL_Heading_Armor.bmp", 160, 15, Key::None},
    {"Graphics\\BotLab\\UI_BL_Heading_Mobility.bmp", 160, 15, Key::None},
    {"Graphics\\BotLab\\UI_BL_Heading_Weapons.bmp", 160, 15, Key::None},
    {"Graphics\\BotLab\\UI_BL_Heading_Accessories.bmp", 160, 15, Key::None},
    {"\\graphics\\BotLab\\UI_BL_infoicon_N.bmp", 20, 20, Key::Corners, "NRCD"},
    {"graphics\\BotLab\\UI_BL_InfoDialog.bmp", 488, 320, Key::Corners},
    {"graphics\\cursor_clawopen.bmp", 32, 32, Key::Some},
    {"graphics\\cursor_clawclosed_blue.bmp", 32, 32, Key::Some},
    {"graphics\\cursor_clawclosed_green.bmp", 32, 32, Key::Some},
    // Bot Manager.
    {"Graphics\\bot manager\\UI_BotManager_background.bmp", 640, 480, Key::None},
    {"Graphics\\bot manager\\UI_BotManager_Left.bmp", 344, 320, Key::Corners},
    {"Graphics\\bot manager\\UI_BotManager_Right.bmp", 312, 328, Key::Corners},
    {"Graphics\\bot manager\\UI_BM_HelpBar.bmp", 224, 64, Key::Corners},
    {"Graphics\\bot manager\\UI_Title_BotManager.bmp", 208, 24, Key::Corners},
    {"Graphics\\bot manager\\UI_BM_Helpbutton_N.bmp", 80, 36, Key::Corners, "NRCD"},
    {"Graphics\\bot manager\\UI_BM_Mainbutton_N.bmp", 80, 36, Key::Corners, "NRCD"},
    {"Graphics\\bot manager\\UI_EditBot_N.bmp", 96, 32, Key::Corners, "NRCD"},
    {"Graphics\\bot manager\\UI_ResetButton_N.bmp", 68, 28, Key::Corners, "NRCD"},
    // Options.
    {"\\graphics\\options\\UI_Options_Graphics.bmp", 424, 432, Key::Corners},
    {"\\graphics\\options\\UI_Options_Sound.bmp", 424, 432, Key::Corners},
    {"\\graphics\\options\\UI_Graphicsbutton_N.bmp", 40, 40, Key::Corners, "NRCD"},
    {"\\graphics\\options\\UI_Soundbutton_N.bmp", 40, 40, Key::Corners, "NRCD"},
    {"\\graphics\\Options\\UI_SliderB.bmp", 12, 20, Key::Corners},
    {"\\graphics\\Options\\UI_SliderBarB.bmp", 200, 20, Key::None},
    {"\\graphics\\Common\\UI_apply_N.bmp", 70, 26, Key::Corners, "NRCD"},
    {"\\graphics\\Common\\UI_smallback_N.bmp", 70, 26, Key::Corners, "NRCD"},
    {".\\graphics\\Common\\UI_Back_Hilite.bmp", 80, 24, Key::Corners},
    // Network games.
    {"\\Graphics\\Multiplayer\\UI_Title_Multiplayer.bmp", 208, 24, Key::Corners},
    {"\\graphics\\Multiplayer\\UI_Title_MultiplayerHost.bmp", 208, 24, Key::Corners},
    {"\\graphics\\Multiplayer\\UI_Title_MultiplayerJoin.bmp", 208, 24, Key::Corners},
    {"\\graphics\\Multiplayer\\UI_MultiplayerHost.bmp", 552, 331, Key::Corners},
    {"\\graphics\\Multiplayer\\UI_MultiplayerJoin.bmp", 576, 344, Key::Corners},
    {"\\graphics\\Multiplayer\\UI_Connect_N.bmp", 76, 24, Key::Corners, "NRCD"},
    {"\\graphics\\Multiplayer\\UI_Refresh_N.bmp", 76, 24, Key::Corners, "NRCD"},
    // Help and credits.
    {"\\graphics\\Help\\UI_Help_main.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_Selectrobots.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_SelectArena.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_SelectGame.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_BotLab1.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_BotLab2.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_BotLab3.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_BotLab4.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_BotLab5.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_MPHost.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_MPJoin1.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_MPJoin2.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_Wager.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Help\\UI_Help_BotManager.bmp", 568, 432, Key::Corners},
    {"\\graphics\\Credits\\UI_Credits.bmp", 488, 400, Key::Corners},
    {"\\graphics\\Credits\\UI_Close_N.bmp", 80, 28, Key::Corners, "NRCD"},
    // The match screen.
    {"Graphics\\Main Game\\GameIcon_Mobility.bmp", 32, 32, Key::Corners},
    {"Graphics\\Main Game\\GameIcon_Power.bmp", 32, 32, Key::Corners},
    {"Graphics\\Main Game\\GameIcon_Armor.bmp", 32, 32, Key::Corners},
    {"Graphics\\Main Game\\GameIcon_Air.bmp", 32, 32, Key::Corners},
    {"Graphics\\Main Game\\GameIcon_RadioJam.bmp", 32, 32, Key::Corners},
    {"Graphics\\Main Game\\Time.bmp", 128, 128, Key::Some},
    {"Graphics\\Main Game\\Static.bmp", 512, 512, Key::None},
    {"graphics\\Main Game\\UI_Endgame_Dialog.bmp", 180, 104, Key::Corners},
    {"graphics\\Main Game\\UI_ExitArena_Dialog.bmp", 256, 90, Key::Corners},
    {"graphics\\Main Game\\UI_FinalWinDialog.bmp", 540, 320, Key::Some},
    {"\\graphics\\Main Game\\UI_PlayAgain_N.bmp", 140, 30, Key::Corners, "NC"},
    {"\\graphics\\Main Game\\UI_Endgame_MainMenu_N.bmp", 140, 30, Key::Corners, "NC"},
};

// The Bot Lab's picture of every part kind: a catalogue icon (232 x 64) and an
// information picture (198 x 198), under the names the kinds give.
const char* const kPartIcons[] = {
    "UL_BL_Att_Default.bmp",       "UI_BL_Att_Box1.bmp",          "UI_BL_Att_Box2.bmp",
    "UI_BL_Att_Circular.bmp",      "UI_BL_Att_Lightweight.bmp",   "UI_BL_Att_Shovel.bmp",
    "UI_BL_Att_Hoverbot.bmp",      "UI_BL_Att_Armor_Steel.bmp",   "UI_BL_Att_Armor_Aluminum.bmp",
    "UI_BL_Att_Armor_Titanium.bmp", "UI_BL_Att_Armor_Plexiglass.bmp", "UI_BL_Att_tanktreads.bmp",
    "UI_BL_Att_LMWheel.bmp",       "UI_BL_Att_LRWheel.bmp",       "UI_BL_Att_SRWheel.bmp",
    "UI_BL_Att_SmallWheel.bmp",    "UI_BL_Att_SurfaceWheel.bmp",  "UI_BL_Att_AirRam.bmp",
    "UI_BL_Att_Harpoon.bmp",       "UI_BL_Att_Axe.bmp",           "UI_BL_Att_Hammer.bmp",
    "UI_BL_Att_Ram.bmp",           "UI_BL_Att_Spikes.bmp",        "UI_BL_Att_Blades.bmp",
    "UI_BL_Att_MoveBlade.bmp",     "UI_BL_Att_transmitter.bmp",   "UI_BL_Att_DTransmitter.bmp",
    "UI_BL_Att_Headlights.bmp",    "UI_BL_Att_Shock.bmp",         "UI_BL_Att_Camera.bmp",
    "UI_BL_Att_Speaker.bmp",       "UI_BL_Att_BadgePlate.bmp",    "UI_BL_Att_Flag.bmp",
    "UI_BL_Att_Battery.bmp",       "UI_BL_Att_SuperBattery.bmp",  "UI_BL_Att_CompAir.bmp",
};
// These are bare file names; the test puts the folder in front. The icon list and this one are
// walked separately, so an entry here need not stand at the same index as its icon.
const char* const kPartInfos[] = {
    "UI_BL_Detail_Default.bmp",    "UI_BL_Info_T600.bmp",         "UI_BL_Info_T800.bmp",
    "UI_BL_Info_R360.bmp",         "UI_BL_Info_Ultralight.bmp",   "UI_BL_Info_Shovelnose.bmp",
    "UI_BL_Info_hoverbot.bmp",     "UI_BL_Info_Steel.bmp",        "UI_BL_Info_Aluminum.bmp",
    "UI_BL_Info_Titanium.bmp",     "UI_BL_Info_Plexiglass.bmp",   "UI_BL_Info_TankTreads.bmp",
    "UI_BL_Info_LMWheel.bmp",      "UI_BL_Info_LRWheel.bmp",      "UI_BL_Info_SRWheel.bmp",
    "UI_BL_Info_SMWheel.bmp",      "UI_BL_Info_SurfaceWheel.bmp", "UI_BL_Info_AirRam.bmp",
    "UI_BL_Info_Harpoon.bmp",      "UI_BL_Info_Axe.bmp",          "UI_BL_Info_Hammer.bmp",
    "UI_BL_Info_Ram.bmp",          "UI_BL_Info_Spikes.bmp",       "UI_BL_Info_BladeRack.bmp",
    "UI_BL_Info_MovableBlade.bmp", "UI_BL_Info_Transmitter.bmp",  "UI_BL_Info_RadioJammer.bmp",
    "UI_BL_Info_Headlights.bmp",   "UI_BL_Info_ImpactAbsorber.bmp", "UI_BL_Info_Camera.bmp",
    "UI_BL_Info_Speaker.bmp",      "UI_BL_Info_Badgeplate.bmp",   "UI_BL_Info_Flag.bmp",
    "UI_BL_Info_Battery.bmp",      "UI_BL_Info_SuperBattery.bmp", "UI_BL_Info_AirTank.bmp",
};

// Where a screen writes text on a picture: dark under its white fonts, light
// under its black font.
struct Field {
  // Load caches by exact spelling, so using the same spelling as in kPictures reuses the picture
  // already read.
  const char* picture;
  // A rectangle in the picture's own pixels, counted from its top left corner. It must lie wholly
  // inside the picture: the catalogue field, for example, ends at 373 + 256 = 629 of 640 columns.
  int x, y, w, h;
  // True asks for a mean brightness above 0.7, false for one below 0.2. A field of middling
  // brightness, such as 0.5, fails either way.
  bool light;
};
// Coordinates here have to follow the screens' layout: if a text position moves, its row must move
// too, or the test goes on checking the old place.
const Field kFields[] = {
    {"\\graphics\\BotLab\\UI_BotLab.bmp", 127, 28, 96, 13, true},     // money
    {"\\graphics\\BotLab\\UI_BotLab.bmp", 236, 28, 96, 13, true},     // spent
    {"\\graphics\\BotLab\\UI_BotLab.bmp", 84, 323, 170, 15, false},   // robot name
    {"\\graphics\\BotLab\\UI_BotLab.bmp", 402, 315, 72, 15, false},   // colour name
    {"\\graphics\\BotLab\\UI_BotLab.bmp", 385, 362, 74, 14, false},   // power
    {"\\graphics\\BotLab\\UI_BotLab.bmp", 385, 407, 74, 14, false},   // air
    {"\\graphics\\BotLab\\UI_BotLab.bmp", 385, 447, 74, 14, false},   // speed
    {"\\graphics\\BotLab\\UI_BotLab.bmp", 475, 441, 38, 14, false},   // weight
    {"\\graphics\\BotLab\\UI_BotLab.bmp", 373, 99, 256, 195, false},  // catalogue
    {"\\graphics\\BotLab\\UI_BotLab.bmp", 17, 364, 295, 98, false},   // installed parts
    {"graphics\\BotLab\\UI_BL_InfoDialog.bmp", 249, 67, 204, 198, true},
    {"\\graphics\\Select Arena\\UI_SelectArena.bmp", 43, 190, 192, 110, true},
    {"\\graphics\\Select Arena\\UI_SelectArena.bmp", 68, 167, 161, 18, false},
    {"\\graphics\\Select Arena\\UI_SelectArena.bmp", 296, 59, 60, 22, false},
    {"graphics\\Select Bots\\UI_SelectRobot.bmp", 51, 196, 160, 22, false},
    {"graphics\\Select Bots\\UI_SelectRobot.bmp", 23, 218, 187, 78, false},
    {"graphics\\Select Bots\\UI_SelectOpponent.bmp", 53, 196, 160, 22, false},
    {"graphics\\Select Bots\\UI_SelectOpponent.bmp", 25, 218, 187, 78, false},
    {"graphics\\Multiplayer\\UI_MultiplayerOption.bmp", 34, 162, 166, 18, false},
    {"\\graphics\\Challenge\\UI_Wager.bmp", 210, 140, 70, 18, false},
    {"\\graphics\\Challenge\\UI_Wager.bmp", 185, 183, 119, 22, false},
    {"\\graphics\\player\\UI_SelectPlayer.bmp", 41, 64, 228, 112, false},
    {"Graphics\\bot manager\\UI_BotManager_Left.bmp", 187, 68, 90, 15, false},
    {"Graphics\\bot manager\\UI_BotManager_Left.bmp", 187, 93, 90, 15, false},
    {"Graphics\\bot manager\\UI_BotManager_Left.bmp", 76, 166, 208, 76, false},
    {"Graphics\\bot manager\\UI_BotManager_Right.bmp", 46, 197, 205, 44, false},
    {"\\graphics\\options\\UI_Options_Graphics.bmp", 230, 222, 150, 22, false},
    {"\\graphics\\options\\UI_Options_Graphics.bmp", 230, 266, 150, 22, false},
    {"\\graphics\\options\\UI_Options_Graphics.bmp", 230, 309, 150, 22, false},
    {"\\graphics\\options\\UI_Options_Sound.bmp", 230, 205, 150, 22, false},
    {"\\graphics\\Multiplayer\\UI_MultiplayerHost.bmp", 112, 71, 120, 26, true},
    {"\\graphics\\Multiplayer\\UI_MultiplayerHost.bmp", 82, 95, 150, 16, true},
    {"\\graphics\\Multiplayer\\UI_MultiplayerHost.bmp", 112, 122, 120, 15, true},
    {"\\graphics\\Multiplayer\\UI_MultiplayerHost.bmp", 112, 146, 120, 16, true},
    {"\\graphics\\Multiplayer\\UI_MultiplayerHost.bmp", 24, 189, 223, 46, false},
    {"\\graphics\\Multiplayer\\UI_MultiplayerHost.bmp", 278, 68, 240, 157, false},
    {"\\graphics\\Multiplayer\\UI_MultiplayerHost.bmp", 278, 248, 252, 20, false},
    {"\\graphics\\Multiplayer\\UI_MultiplayerJoin.bmp", 20, 95, 105, 17, true},
    {"\\graphics\\Multiplayer\\UI_MultiplayerJoin.bmp", 249, 121, 103, 17, false},
    {"\\graphics\\Multiplayer\\UI_MultiplayerJoin.bmp", 150, 54, 411, 60, false},
    {"\\graphics\\Multiplayer\\UI_MultiplayerJoin.bmp", 189, 154, 350, 88, false},
    {"\\graphics\\Multiplayer\\UI_MultiplayerJoin.bmp", 189, 260, 350, 19, false},
};

// Textures drawn by the renderer, with alpha, and what their scripts must say.
struct Texture {
  // Must end in a three-letter extension with its dot, because the name of the script beside it is
  // made by replacing the last four characters.
  const char* name;
  // Compared with the size in the TGA header.
  int width, height;
};
const Texture kTextures[] = {
    {"graphics\\botlab\\UI_3D_Dial.tga", 64, 64},
    {"Graphics\\Bot Manager\\destroyedincombat.tga", 128, 128},
    {"Graphics\\Main Game\\winlose.tga", 512, 512},
    {"Graphics\\Main Game\\tie.tga", 256, 256},
    {"Graphics\\Main Game\\ready_begin.tga", 128, 128},
    {"Graphics\\Main Game\\whiteglow.tga", 32, 32},
    {"Graphics\\Main Game\\blackglow.tga", 32, 32},
};
// Keyed bitmaps the renderer draws as textures.
const char* const kKeyedTextures[] = {
    "Graphics\\Main Game\\GameIcon_Mobility.bmp", "Graphics\\Main Game\\GameIcon_Power.bmp",
    "Graphics\\Main Game\\GameIcon_Armor.bmp",    "Graphics\\Main Game\\GameIcon_Air.bmp",
    "Graphics\\Main Game\\GameIcon_RadioJam.bmp", "Graphics\\Main Game\\Time.bmp",
};

// Brightness from 0 for black to 1 for white; the three weights add up to 1. The key colour comes
// out at 0.3 + 0.11 = 0.41, neither dark nor light, which is why the checks below treat key pixels
// separately instead of trusting brightness to reveal them.
float Luma(uint32_t c) { return (((c >> 16) & 0xFF) * 0.3f + ((c >> 8) & 0xFF) * 0.59f + (c & 0xFF) * 0.11f) / 255; }

// Looks only for the folder, so that a data set that was never generated gives one clear message
// per test instead of a failure for each picture. Single missing files are reported by Load.
bool HaveDataSet() { return std::filesystem::exists(bwtest::ProgramDir() + "/Graphics"); }

// The picture by the game's name (read once); an empty image (with a
// failure) when it is missing or the reader refuses it.
const bmp::RgbImage& Load(const std::string& name) {
  // A std::map keeps its elements in place when others are added, so a returned reference stays
  // valid while more pictures are loaded. The spotlight test depends on this: it holds the
  // backdrop while it reads each frame. A container that moves its elements would break it.
  static std::map<std::string, bmp::RgbImage> cache;
  // Static because the function returns a reference, which must outlive the call.
  static const bmp::RgbImage none;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  const std::string path = platform::ResolveDataPath(bwtest::ProgramDir(), name);
  // An empty path is how the lookup says that no file matches. Failures are not cached, so a
  // second request for the same name looks again and reports again.
  if (path.empty()) {
    ADD_FAILURE() << name << ": not found by the game's name";
    return none;
  }
  // A fresh result for each call; only its image is moved into the cache, and the rest is dropped
  // on return.
  bmp::DecodedBitmap decoded;
  std::string error;
  if (!bmp::Decode(bwtest::ReadFileBytes(path), decoded, &error)) {
    ADD_FAILURE() << name << ": " << error;
    return none;
  }
  // The assignment yields the map's own element, so the caller gets a reference to the cached
  // image and not to the local one that has just been moved from.
  return cache[name] = std::move(decoded.image);
}

// Shared by the picture, part and spotlight tests. The sizes are checked first with ASSERT, which
// leaves this helper at once, because the corner and middle positions below are worked out from
// width and height. It does not end the calling test, which carries on after the call.
void ExpectShape(const bmp::RgbImage& img, int width, int height, Key key) {
  ASSERT_EQ(img.width, width);
  ASSERT_EQ(img.height, height);
  // Collection stops at three, which is all the check needs, so the linear search stays short even
  // for a 640 x 480 picture.
  std::vector<uint32_t> colours;  // the first few distinct ones
  // Started the wrong way round so that the first pixel that is not the key sets both. If the
  // whole picture is key-coloured they stay as they are, hi - lo is -1, and the contrast check
  // fails as it should.
  float lo = 1, hi = 0;
  int keyed = 0;
  for (uint32_t p : img.pixels) {
    // Key pixels are counted and then left out of the colours and the contrast. Otherwise a plate
    // of one flat colour could pass as having content merely because magenta surrounds it.
    if (p == kKey) {
      ++keyed;
      continue;
    }
    if (colours.size() < 3 && std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
    const float l = Luma(p);
    lo = std::min(lo, l);
    hi = std::max(hi, l);
  }
  EXPECT_GE(colours.size(), 3u) << "not blank";
  // A quarter of the full range: among greys, 0 and 64 pass with 0.251, while 0 and 63 fail with
  // 0.247.
  EXPECT_GE(hi - lo, 0.25f) << "something stands out from the ground";
  switch (key) {
    case Key::None: EXPECT_EQ(keyed, 0) << "drawn whole, so no key colour"; break;
    case Key::Corners:
      // For a 208 x 24 title these are (0, 0), (207, 0), (0, 23) and (207, 23). The first element
      // names the pair type so that the rest can be plain braces.
      for (auto [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}})
        EXPECT_EQ(img.At(x, y), kKey) << "corner " << x << "," << y;
      // The one pixel at half width and half height, (104, 12) in a 208 x 24 title, stands for the
      // whole middle.
      EXPECT_NE(img.At(width / 2, height / 2), kKey) << "a solid middle";
      break;
    case Key::Some:
      // At least one pixel must be the key and at least one must not; where they lie is not
      // checked here.
      EXPECT_GT(keyed, 0);
      EXPECT_LT(keyed, width * height);
      break;
  }
}

TEST(DatasetScreens, PicturesHaveTheirSizesKeysAndContent) {
  ASSERT_TRUE(HaveDataSet()) << "the data set has not been generated";
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.name);
    if (!*p.states) {
      ExpectShape(Load(p.name), p.width, p.height, p.key);
      continue;
    }
    // Holds the pictures in the order of the letters, so that index i here and p.states[i] mean
    // the same state in the comparison below.
    std::vector<bmp::RgbImage> states;
    for (const char* s = p.states; *s; ++s) {
      std::string name = p.name;
      // Counts back over ".bmp" to the letter before it: "UI_Plus_N.bmp" has 13 characters, so
      // index 8, the N, is replaced. For the letter N the name comes out unchanged.
      name[name.size() - 5] = *s;  // only the final "_N"
      SCOPED_TRACE(name);
      states.push_back(Load(name));
      ExpectShape(states.back(), p.width, p.height, p.key);
    }
    // Starts at 1 because state 0 is the reference. "NRCD" gives three comparisons and "NC" gives
    // one; the states are not compared with each other beyond that.
    for (size_t i = 1; i < states.size(); ++i)
      EXPECT_NE(states[i].pixels, states[0].pixels) << "state " << p.states[i] << " looks like the normal one";
  }
}

TEST(DatasetScreens, EveryPartKindHasAnIconAndAnInformationPicture) {
  ASSERT_TRUE(HaveDataSet()) << "the data set has not been generated";
  // Holds the pixels of both lists. An insert that adds nothing means the same picture was seen
  // before under another name. An icon has 14848 pixels and an information picture 39204, so one
  // kind can't be mistaken for the other.
  std::set<std::vector<uint32_t>> seen;
  for (const char* icon : kPartIcons) {
    SCOPED_TRACE(icon);
    const bmp::RgbImage& img = Load(std::string(".\\graphics\\BotLab\\") + icon);
    ExpectShape(img, 232, 64, Key::None);
    EXPECT_TRUE(seen.insert(img.pixels).second) << "each kind its own icon";
    // The row writes its price and weight in white at (144, 24) and
    // (144, 41), 50 x 15.
    for (int y0 : {24, 41}) {
      // Taken afresh for each field, since price and weight are judged separately: a dark price
      // field must not make up for a bright weight field.
      float sum = 0;
      // The rows are 24 to 38 for the price and 41 to 55 for the weight, with columns 144 to 193
      // in both.
      for (int y = y0; y < y0 + 15; ++y)
        for (int x = 144; x < 194; ++x) sum += Luma(img.At(x, y));
      // The mean over 750 pixels must stay below that of a flat grey of 51. Being a mean, it
      // leaves room for a few brighter pixels.
      EXPECT_LT(sum / (15 * 50), 0.2f) << "field at y " << y0;
    }
  }
  for (const char* info : kPartInfos) {
    SCOPED_TRACE(info);
    const bmp::RgbImage& img = Load(std::string("Graphics\\BotLab\\") + info);
    ExpectShape(img, 198, 198, Key::None);
    EXPECT_TRUE(seen.insert(img.pixels).second) << "each kind its own picture";
  }
}

TEST(DatasetScreens, TextFieldsStandOutForTheirFonts) {
  ASSERT_TRUE(HaveDataSet()) << "the data set has not been generated";
  for (const Field& f : kFields) {
    SCOPED_TRACE(std::string(f.picture) + " at " + std::to_string(f.x) + "," + std::to_string(f.y));
    const bmp::RgbImage& img = Load(f.picture);
    // Both edges are checked before any pixel is read, so a row that reaches outside its picture
    // never gets as far as At. Here ASSERT ends the whole test, and later rows are then not looked
    // at.
    ASSERT_LE(f.x + f.w, img.width);
    ASSERT_LE(f.y + f.h, img.height);
    float sum = 0;
    // Counted apart from the brightness, because a few magenta pixels in a large field would
    // barely shift the mean and would go unnoticed.
    int keyed = 0;
    for (int y = f.y; y < f.y + f.h; ++y) {
      for (int x = f.x; x < f.x + f.w; ++x) {
        sum += Luma(img.At(x, y));
        keyed += img.At(x, y) == kKey;
      }
    }
    EXPECT_EQ(keyed, 0);
    // The average over the rectangle, so a thin line or some grain inside a field is allowed as
    // long as the field as a whole is dark or light.
    const float mean = sum / static_cast<float>(f.w * f.h);
    if (f.light) EXPECT_GT(mean, 0.7f) << "black text needs a light field";
    else EXPECT_LT(mean, 0.2f) << "white text needs a dark field";
  }
}

TEST(DatasetScreens, SpotlightFramesSweepOverTheMenuBackground) {
  ASSERT_TRUE(HaveDataSet()) << "the data set has not been generated";
  const bmp::RgbImage& backdrop = Load("\\graphics\\main menu\\UI_MainBackground.bmp");
  // The beam comparison reads the backdrop at lamp.x + x. The right-hand lamp reaches furthest, to
  // 475 + 136 = 611, which fits in 640 columns.
  ASSERT_EQ(backdrop.width, 640);
  struct Lamp {
    // A printf pattern with one integer, the frame number padded to three digits.
    const char* pattern;
    // x and y are where the frame's top left corner lies on the backdrop, and frames is a count,
    // so the numbers run from 0 to frames - 1.
    int frames, x, y, width, height;
  };
  for (const Lamp& lamp : {Lamp{"\\graphics\\main menu\\spotlights\\left\\UI_SpotLight1_%03d.bmp", 30, 0, 16, 128, 128},
                           Lamp{"\\graphics\\main menu\\spotlights\\right\\UI_SpotLight2_%03d.bmp", 24, 475, 16, 136, 128}}) {
    std::vector<std::vector<uint32_t>> frames;
    for (int n = 0; n < lamp.frames; ++n) {
      // The longest name, from the right-hand pattern, takes 58 characters and the terminator.
      char name[96];
      std::snprintf(name, sizeof name, lamp.pattern, n);
      SCOPED_TRACE(name);
      const bmp::RgbImage& img = Load(name);
      ExpectShape(img, lamp.width, lamp.height, Key::Some);
      // The beam only brightens the wall it falls on.
      int darker = 0;
      // Each frame pixel that is not the key is set against the backdrop pixel it covers: (0, 0)
      // of a right-hand frame against (475, 16). The 0.01 allows for rounding, about two and a
      // half steps of 255. An equally bright pixel passes, so only darkening is counted.
      for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
          if (img.At(x, y) != kKey) darker += Luma(img.At(x, y)) + 0.01f < Luma(backdrop.At(lamp.x + x, lamp.y + y));
      EXPECT_EQ(darker, 0);
      frames.push_back(img.pixels);
    }
    // Neighbours are compared in playing order, so a frame stored twice in a row is caught. The
    // last frame is not compared with the first.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i << " moves";
    // Beyond the frames the lamp never shines: nothing past n (030, 024).
    char beyond[96];
    // The count is itself the first number past the end, since numbering starts at 0.
    std::snprintf(beyond, sizeof beyond, lamp.pattern, lamp.frames);
    // Asks the resolver directly, because Load would record a failure for the very absence that is
    // wanted here. It also ties the counts in the table to the data: adding frames without raising
    // the count fails.
    EXPECT_TRUE(platform::ResolveDataPath(bwtest::ProgramDir(), beyond).empty());
  }
}

TEST(DatasetScreens, TexturesCarryAlphaAndTheirScripts) {
  ASSERT_TRUE(HaveDataSet()) << "the data set has not been generated";
  const std::string root = bwtest::ProgramDir();
  // Gives the render states a texture ends up with: the defaults first, then whatever its script
  // changes. It uses EXPECT and not ASSERT because ASSERT returns without a value, which a lambda
  // returning a block can't do. With no script the caller gets the plain defaults, after a
  // recorded failure.
  const auto script = [&](const std::string& texture) {
    RenderStateBlock block;
    SetDefaultRenderStates(block, "Point");
    // Swaps the extension, so "winlose.tga" leads to "winlose.txt" in the same folder. Bitmaps
    // work the same way.
    const std::string path = platform::ResolveDataPath(root, texture.substr(0, texture.size() - 4) + ".txt");
    EXPECT_FALSE(path.empty()) << "a script beside " << texture;
    if (!path.empty()) ParseRenderStateScript(block, bwtest::ReadFileBytes(path));
    return block;
  };
  for (const Texture& t : kTextures) {
    SCOPED_TRACE(t.name);
    const std::string path = platform::ResolveDataPath(root, t.name);
    ASSERT_FALSE(path.empty());
    tga::Image img;
    std::string error;
    ASSERT_TRUE(tga::Decode(bwtest::ReadFileBytes(path), img, &error)) << error;
    EXPECT_EQ(img.header.width, t.width);
    EXPECT_EQ(img.header.height, t.height);
    // The loop below steps four bytes per pixel, so any other depth has to stop the test before
    // it.
    ASSERT_EQ(img.header.pixelDepth, 32);
    int clear = 0, solid = 0;
    // Starts at the fourth byte of the first pixel and visits only alpha bytes: 3, 7, 11 and so
    // on. A 64 x 64 texture gives 4096 of them.
    for (size_t i = 3; i < img.pixels.size(); i += 4) {
      // Clear means an alpha of exactly 0, while solid begins at 200 of 255, so nearly opaque
      // pixels count and soft edges fall in neither group.
      clear += img.pixels[i] == 0;
      solid += img.pixels[i] >= 200;
    }
    EXPECT_GT(clear, 0) << "see-through somewhere";
    // The two glow textures are exempt from the solid check, so they may be faint throughout. The
    // others need more than two full rows' worth of solid pixels, which is over 1024 for a width
    // of 512.
    if (std::string(t.name).find("glow") == std::string::npos) {
      EXPECT_GT(solid, t.width * 2) << "solid somewhere";
    }
    EXPECT_EQ(script(t.name).alphaBlend, 1);
  }
  // Only the scripts are checked here; the bitmaps themselves are in kPictures, where their size
  // and key pixels are tested.
  for (const char* name : kKeyedTextures) {
    SCOPED_TRACE(name);
    const RenderStateBlock block = script(name);
    EXPECT_EQ(block.colorKeyEnable, 1);
    // Must be the same colour as kKey, or the renderer would key out a different colour from the
    // one the bitmaps are painted with.
    EXPECT_EQ(block.colorKeyValue, 0xFF00FFu);
  }
}

TEST(DatasetScreens, TheClockSheetHoldsItsGlyphsWhereTheCountersTakeThem) {
  ASSERT_TRUE(HaveDataSet()) << "the data set has not been generated";
  const bmp::RgbImage& sheet = Load("Graphics\\Main Game\\Time.bmp");
  // The cells read below reach column 121 at most, for the digits 4 and 9, so this width covers
  // them all.
  ASSERT_EQ(sheet.width, 128);
  // White ink in each cell the clocks and the money counter cut out.
  const auto whiteIn = [&](int x0, int y0, int w, int h) {
    // Counts pure white only; softened edge pixels in other shades don't count as ink.
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += sheet.At(x, y) == 0xFFFFFF;
    return n;
  };
  for (int g = 0; g < 10; ++g) {
    SCOPED_TRACE(g);
    // The digits stand five to a row in cells 25 wide and 30 high, each starting 3 pixels in. For
    // 7 that is x = 2 * 25 + 3 = 53 and y = 30.
    const int x = g % 5 * 25 + 3, y = g / 5 * 30;
    EXPECT_GT(whiteIn(x, y, 17, 30), 20) << "the digit's ink within its 17 pixels";
    // For 7 these are columns 70 and 71. White ink there would show that the digit is wider than
    // its 17 pixels or has been placed too far to the right.
    EXPECT_EQ(whiteIn(x + 17, y, 2, 30), 0) << "nothing in the last two columns of the 19";
  }
  EXPECT_GT(whiteIn(0, 60, 49, 30), 20);   // the clock
  EXPECT_GT(whiteIn(90, 90, 18, 30), 20);  // "$"
  // A lower limit than for the other glyphs, as a colon is only two small dots in a cell 10 wide.
  EXPECT_GT(whiteIn(110, 90, 10, 30), 4);  // ":"
}

}  // namespace
