/*
 * Compares graphics settings, moves them to and from one section of a configuration file, and
 * repairs values that cannot be used. Read stores what it finds without checking it, so Repair has
 * to run afterwards before sizes, depth, filtering or flags are relied on. Write stores the values
 * as they stand.
 */
#include "render/GraphicsSettings.h"

#include <cstring>
#include <vector>

#include "core/ConfigFile.h"
#include "render/DisplayDriver.h"

// A new field must be added here too, or a change in it goes unnoticed by GraphicsSettingsDiffer
// as well. The device id is compared byte for byte over its whole size.
bool GraphicsSettingsEqual(GraphicsSettings a, GraphicsSettings b) {
  return a.fsDisplayWidth == b.fsDisplayWidth && a.fsDisplayHeight == b.fsDisplayHeight &&
         a.fs3DDisplayWidth == b.fs3DDisplayWidth && a.fs3DDisplayHeight == b.fs3DDisplayHeight &&
         a.bitsPerPixel == b.bitsPerPixel && a.hardware3D == b.hardware3D && a.fullScreen == b.fullScreen &&
         std::memcmp(a.deviceId, b.deviceId, sizeof a.deviceId) == 0 && a.displayDriver == b.displayDriver &&
         a.magMinFiltering == b.magMinFiltering && a.configPath == b.configPath && a.gfxDetail == b.gfxDetail;
}

bool GraphicsSettingsDiffer(GraphicsSettings a, GraphicsSettings b) { return !GraphicsSettingsEqual(a, b); }

namespace graphics_config {

// Fields whose key is absent keep the value the caller put in, so defaults belong in s beforehand.
// Unknown keys are ignored.
int Read(const std::string& path, GraphicsSettings& s) {
  return config::ReadSection(path, kSection, [&s](const std::string& line) {
    const std::string key = config::Key(line);
    struct IntKey {
      const char* name;
      int32_t* field;
    };
    const IntKey ints[] = {{"3DHardware", &s.hardware3D},
                           {"FullScreen", &s.fullScreen},
                           {"FSDisplayWidth", &s.fsDisplayWidth},
                           {"FSDisplayHeight", &s.fsDisplayHeight},
                           {"FS3DDisplayWidth", &s.fs3DDisplayWidth},
                           {"FS3DDisplayHeight", &s.fs3DDisplayHeight},
                           {"BitsPerPixel", &s.bitsPerPixel},
                           {"GfxDetail", &s.gfxDetail}};
    for (const IntKey& k : ints)
      if (key == k.name) {
        *k.field = config::IntValue(line);
        // Leaves only the callback for this line, not Read.
        return;
      }
    if (key == "DisplayDriver") s.displayDriver = config::TextValue(line);
    else if (key == "MagMinFiltering") s.magMinFiltering = config::TextValue(line);
  });
}

// The driver line comes from driverDescription, not from s.displayDriver. Key names must match
// those in Read, or a saved value is not found again.
int Write(const std::string& path, const GraphicsSettings& s, const std::string& driverDescription) {
  if (path.empty()) return 0;
  auto num = [](const char* key, int32_t v) { return std::string(key) + "=" + std::to_string(v); };
  std::vector<std::string> lines = {num("3DHardware", s.hardware3D),
                                    num("FullScreen", s.fullScreen),
                                    num("FSDisplayWidth", s.fsDisplayWidth),
                                    num("FSDisplayHeight", s.fsDisplayHeight),
                                    num("FS3DDisplayWidth", s.fs3DDisplayWidth),
                                    num("FS3DDisplayHeight", s.fs3DDisplayHeight),
                                    num("BitsPerPixel", s.bitsPerPixel),
                                    num("GfxDetail", s.gfxDetail),
                                    "MagMinFiltering=" + s.magMinFiltering,
                                    "DisplayDriver=" + driverDescription};
  return config::RewriteSection(path, kSection, lines);
}

// Returns true if anything was replaced. The driver and the detail level are not checked.
bool Repair(GraphicsSettings& s) {
  bool changed = false;
  // Below 640 x 480 the interface and a fight's head-up display do not fit.
  auto supported = [](int32_t w, int32_t h) {
    if (w < 640 || h < 480) return false;
    for (const DisplayModeRow& row : SupportedDisplayModes())
      if (row.width == w && row.height == h) return true;
    return false;
  };
  // Width and height are judged and replaced as a pair: 1024 x 400 fails on its height and becomes
  // 640 x 480, not 1024 x 480.
  auto size = [&](int32_t& w, int32_t& h) {
    if (supported(w, h)) return;
    w = 640;
    h = 480;
    changed = true;
  };
  size(s.fsDisplayWidth, s.fsDisplayHeight);
  size(s.fs3DDisplayWidth, s.fs3DDisplayHeight);
  if (s.bitsPerPixel != 16 && s.bitsPerPixel != 24 && s.bitsPerPixel != 32) {
    s.bitsPerPixel = 16;
    changed = true;
  }
  // The comparison is case-sensitive, so "point" becomes "Linear".
  if (s.magMinFiltering != "Point" && s.magMinFiltering != "Linear" && s.magMinFiltering != "Anisotropic") {
    s.magMinFiltering = "Linear";
    changed = true;
  }
  // Values other than 0 and 1 count as on: 2 becomes 1.
  for (int32_t* flag : {&s.fullScreen, &s.hardware3D}) {
    if (*flag != 0 && *flag != 1) {
      *flag = 1;
      changed = true;
    }
  }
  return changed;
}

}  // namespace graphics_config
