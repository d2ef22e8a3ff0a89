// The launcher's scene files and its "check.ini": the profile reader takes any
// bytes, and every section, key and value it gives back can be looked up and
// read as the scene elements read them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "launcher/Profile.h"
#include "launcher/SceneCheck.h"
#include "launcher/SceneValues.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const launcher::Profile profile = launcher::Profile::Parse(bytes);
  // Lookups find the first section of a name: each spelling once.
  std::unordered_set<std::string> names;
  for (const std::string& section : profile.SectionNames()) {
    Require(profile.HasSection(section));
    if (!names.insert(section).second) continue;
    for (const std::string& line : profile.SectionLines(section)) {
      const std::string key = line.substr(0, line.find('='));
      std::string value = profile.GetString(section, key, "");
      launcher::UnfoldEscapes(value);
      launcher::ParseColor(value);
      profile.GetInt(section, key, -7);
    }
  }
  // A check number for a scene of these bytes, looked up as the launcher does.
  profile.GetString(launcher::kCheckSection, "scene.ini", "");
  launcher::SceneCheckNumber(bytes);
  return 0;
}
