// What the robot models share: their texture names, the frames of their
// mounting points and the conventions of a part's own space.
//
// A part stands on its mounting point with its working axis along its local
// +Y (away from the surface it is fixed to) and its local +Z "up" where the
// surface allows, so a part looks the same on the top, the front, the back or
// a side of a chassis. Side points turn local +Y outwards and +Z up, so wheels
// roll about local Y and steer about local Z.
#pragma once
#include <string>

#include "tools/datagen/Generator.h"
#include "tools/datagen/ModelKit.h"

namespace bots {

inline constexpr const char* kModels = "Models/Bots/";
inline constexpr const char* kMaps = "Models/Bots/Maps/";

// Textures of Models\Bots\Maps shared by the part models.
inline constexpr const char* kDarkMetal = "mt_dark.bmp";
inline constexpr const char* kChrome = "mt_chrome.bmp";
inline constexpr const char* kHazard = "mt_hazard.bmp";
inline constexpr const char* kBlade = "mt_blade.bmp";
inline constexpr const char* kTyre = "rb_tyre.bmp";
inline constexpr const char* kTread = "rb_tread.bmp";
inline constexpr const char* kHub = "mt_hub.bmp";
inline constexpr const char* kRedPaint = "pt_red.bmp";
inline constexpr const char* kBattery = "pw_battery.bmp";
inline constexpr const char* kBatteryDlx = "pw_battery_dlx.bmp";
inline constexpr const char* kAirTank = "pw_airtank.bmp";
inline constexpr const char* kLens = "ac_lens.bmp";
inline constexpr const char* kSpeaker = "ac_speaker.bmp";
inline constexpr const char* kPanel = "ac_panel.bmp";
inline constexpr const char* kBone = "ac_bone.bmp";
inline constexpr const char* kFlag = "ac_flag.bmp";
inline constexpr const char* kLogo = "ac_logo.bmp";
inline constexpr const char* kShadow = "ch_shadow.tga";

// Mounting frames in the space of a chassis (game space: Y up, -Z forward).
kit::Frame Top(float x, float y, float z);
kit::Frame Front(float x, float y, float z);
kit::Frame Rear(float x, float y, float z);
kit::Frame Side(float x, float y, float z);  // the side is the sign of x
kit::Frame Bottom(float x, float y, float z);
// A frame on a surface whose outward normal is `normal`, local +Z up the
// surface.
kit::Frame OnSurface(float x, float y, float z, const Vector3& normal);

// The part's own mounting points: `count` points "mount1".. whose first
// carries the part's size ("size=<count>").
void PartPoints(kit::ModelBuilder& model, int count);

// Writes a robot model file.
void WriteBotModel(datagen::Context& ctx, const std::string& file, kit::ModelBuilder& model);

}  // namespace bots
