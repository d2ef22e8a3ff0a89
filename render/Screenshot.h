// Screenshots: 24-bit BMP files "<prefix>_<n>.bmp" in the current folder,
// numbered from 0 with the first number no file has.
#pragma once
#include <string>

namespace bmp {
struct RgbImage;
}

namespace screenshot {

// The first free name; empty when the prefix is empty or every number up to
// kMaxNumber is taken.
std::string NextName(const std::string& prefix);
// Writes the picture under the first free name; the name, or empty when
// nothing was written (a partly written file is removed).
std::string Save(const std::string& prefix, const bmp::RgbImage& image);

inline constexpr int kMaxNumber = 99999;

}  // namespace screenshot
