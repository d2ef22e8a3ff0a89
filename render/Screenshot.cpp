/*
 * Picks an unused numbered file name and writes a picture there, giving back the name, or an empty
 * string when that fails.
 */
#include "render/Screenshot.h"

#include "platform/Files.h"
#include "render/BitmapWriter.h"

namespace screenshot {

std::string NextName(const std::string& prefix) {
  if (prefix.empty()) return std::string();
  for (int n = 0; n <= kMaxNumber; ++n) {
    std::string name = prefix + "_" + std::to_string(n) + ".bmp";
    // Any entry of that name counts as taken, a dangling link too.
    if (platform::KindOf(name, false) == platform::FileKind::kMissing) return name;
  }
  return std::string();
}

std::string Save(const std::string& prefix, const bmp::RgbImage& image) {
  if (image.width <= 0 || image.height <= 0) return std::string();
  std::string name = NextName(prefix);
  if (name.empty()) return name;
  // A failed write may leave part of a file behind, which would make its number count as taken
  // next time.
  if (!bmp::Write24(name, image)) {
    platform::RemoveFile(name);
    return std::string();
  }
  return name;
}

}  // namespace screenshot
