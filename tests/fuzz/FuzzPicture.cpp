// Picture files from anywhere: the launcher's BMP and ICO readers must
// refuse what is bad with a reason, never crash, and give back only pictures
// whose size holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "launcher/Picture.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

void Check(bool ok, const launcher::Image& img, const std::string& error, int maxSide) {
  if (!ok) {
    Require(!error.empty());
    return;
  }
  Require(img.width > 0 && img.height > 0 && img.width <= maxSide && img.height <= maxSide);
  Require(img.data.size() == static_cast<size_t>(img.width) * img.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  launcher::Image img;
  std::string error;
  Check(launcher::DecodeBmp(bytes, img, &error), img, error, launcher::kMaxSide);
  error.clear();
  Check(launcher::DecodeIco(bytes, 32, img, &error), img, error, launcher::kMaxIconSide);
  return 0;
}
