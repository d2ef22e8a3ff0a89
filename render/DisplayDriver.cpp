/*
 * Turns the machine's video displays into the drivers, modes and devices the game can choose from.
 * MachineDisplayDrivers gathers one raw source per display, and the DisplayDriver constructor
 * filters it against a mode table. After that the sorted mode list does not change, so an index
 * from FindMode stays good for GetMode and ModeName. Choosing a mode here only records its index;
 * the screen itself is not switched.
 */
#include "render/DisplayDriver.h"

#include <algorithm>
#include <cstdio>

#include "platform/gl/Display.h"

// The table is built on the first call and lives until the program ends, so the reference may be
// kept.
const std::vector<DisplayModeRow>& SupportedDisplayModes() {
  // 320 x 240 x 32 twice and no 320 x 200 x 32, as the game has always listed them.
  static const std::vector<DisplayModeRow> table = {
      {320, 200, 16},   {320, 200, 24},   {320, 240, 32},   {320, 240, 16},   {320, 240, 24},   {320, 240, 32},
      {640, 480, 16},   {640, 480, 24},   {640, 480, 32},   {800, 600, 16},   {800, 600, 24},   {800, 600, 32},
      {1024, 768, 16},  {1024, 768, 24},  {1024, 768, 32},  {1280, 1024, 16}, {1280, 1024, 24}, {1280, 1024, 32},
      {1600, 1024, 16}, {1600, 1024, 24}, {1600, 1024, 32}, {1600, 1200, 16}, {1600, 1200, 24}, {1600, 1200, 32}};
  return table;
}

namespace {

// Replaces characters one for one, so "a,b=c" becomes "a;b-c", and only then limits the length.
std::string ConfigSafe(std::string s) {
  for (char& c : s) {
    if (c == ',') c = ';';
    else if (c == '=' || c == '\n' || c == '\r') c = '-';
  }
  // The configuration reader's lines hold 254 characters with the key.
  if (s.size() > 200) s.resize(200);
  return s;
}

uint32_t DepthFlag(int bits) {
  switch (bits) {
    case 32: return devcaps::kDepth32;
    case 24: return devcaps::kDepth24;
    case 16: return devcaps::kDepth16;
    case 8: return devcaps::kDepth8;
    // An unknown depth adds no bit when the flags are combined.
    default: return 0;
  }
}

}  // namespace

std::vector<DriverSource> MachineDisplayDrivers() {
  std::vector<DriverSource> list;
  const platform::gl::RendererInfo& renderer = platform::gl::ProbeRenderer();
  for (const platform::gl::VideoDisplay& display : platform::gl::VideoDisplays()) {
    DriverSource d;
    // Unnamed displays are counted from 1 for the reader, while the driver name below keeps the
    // index from 0.
    const std::string displayName =
        display.name.empty() ? "display " + std::to_string(display.index + 1) : display.name;
    d.description = ConfigSafe((renderer.ok ? renderer.renderer : std::string("No OpenGL")) + " - " + displayName);
    d.name = ConfigSafe(display.videoDriver + ":" + std::to_string(display.index));
    // Without OpenGL the display is still listed, but with no device, and DisplayDriver then
    // leaves it unusable.
    d.ok = renderer.ok;
    // Sizes the display lists, and every supported size that fits on it (all
    // of them when its size is unknown); the depth is the back buffer's.
    std::vector<std::pair<int, int>> sizes;
    for (const platform::gl::VideoMode& m : display.modes) sizes.emplace_back(m.width, m.height);
    for (const DisplayModeRow& row : SupportedDisplayModes()) {
      bool unknown = display.desktopWidth <= 0 || display.desktopHeight <= 0;
      // Both sides must fit: a 1280 x 720 desktop admits 640 x 480 but not 800 x 800 or 1024 x
      // 768.
      if (unknown || (row.width <= display.desktopWidth && row.height <= display.desktopHeight))
        sizes.emplace_back(row.width, row.height);
    }
    // The interface is laid out for 640 x 480: a fight's head-up display,
    // result and dialogs need at least that much room.
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(),
                               [](const std::pair<int, int>& s) { return s.first < 640 || s.second < 480; }),
                sizes.end());
    // unique removes only neighbouring equals, so the sort must come first; a size both reported
    // by the display and found in the table is then kept once.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    for (auto [w, h] : sizes)
      for (int bits : {16, 24, 32}) d.modes.push_back({w, h, bits});
    if (renderer.ok) {
      DriverSource::Device dev;
      dev.name = ConfigSafe(renderer.renderer);
      dev.description = ConfigSafe("OpenGL " + renderer.version);
      if (renderer.hardware) dev.caps.deviceCaps |= devcaps::kHardwareRasterization;
      dev.caps.renderBitDepths = devcaps::kDepth16 | devcaps::kDepth24 | devcaps::kDepth32;
      dev.caps.triangleRasterCaps = devcaps::kZBias;
      dev.caps.maxTextureWidth = dev.caps.maxTextureHeight = renderer.maxTextureSize;
      d.devices.push_back(std::move(dev));
    }
    list.push_back(std::move(d));
  }
  return list;
}

DisplayDriver::DisplayDriver(const DriverSource& source, const std::vector<DisplayModeRow>& table)
    : description_(source.description), name_(source.name) {
  // An unopened driver keeps its names but has no modes or devices, and usable_ stays false.
  if (!source.ok) return;
  for (const DisplayModeRow& m : source.modes) {
    // With the supported table, a reported 1920 x 1080 is dropped because no row matches. The
    // second search keeps repeated source rows from entering the list twice.
    bool listed = table.empty() || std::find(table.begin(), table.end(), m) != table.end();
    if (listed && std::find(modes_.begin(), modes_.end(), m) == modes_.end()) modes_.push_back(m);
  }
  std::sort(modes_.begin(), modes_.end(), [](const DisplayModeRow& a, const DisplayModeRow& b) {
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    return a.bitsPerPixel < b.bitsPerPixel;
  });
  uint32_t depths = 0;
  // A table with only 16 and 32 bit rows gives 0x400 | 0x100 = 0x500, and a device needs just one
  // of those bits to stay.
  for (const DisplayModeRow& row : table) depths |= DepthFlag(row.bitsPerPixel);
  for (const DriverSource::Device& d : source.devices) {
    // An empty table leaves depths at 0, which would reject every device, so the test is skipped
    // for it.
    if (!table.empty() && !(d.caps.renderBitDepths & depths)) continue;
    devices_.push_back(std::make_unique<D3DDevice>(d.name, d.description, d.caps));
  }
  usable_ = true;
}

DisplayDriver::~DisplayDriver() = default;

int DisplayDriver::FindMode(int width, int height, int bits) const {
  for (size_t i = 0; i < modes_.size(); ++i)
    if (modes_[i].width == width && modes_[i].height == height && modes_[i].bitsPerPixel == bits)
      return static_cast<int>(i);
  return -1;
}

int DisplayDriver::SetDisplayMode(int width, int height, int bits) {
  int i = FindMode(width, height, bits);
  // An unknown mode leaves the current one selected.
  if (i < 0) return 0;
  currentMode_ = i;
  return 1;
}

int DisplayDriver::GetMode(int index, int& width, int& height, int& bits) const {
  // On refusal the three outputs keep whatever the caller had in them.
  if (index < 0 || index >= ModeCount()) return 0;
  width = modes_[index].width;
  height = modes_[index].height;
  bits = modes_[index].bitsPerPixel;
  return 1;
}

std::string DisplayDriver::ModeName(int index) const {
  if (index < 0 || index >= ModeCount()) return std::string();
  // Three ints of at most 11 characters, two separators of 3 and the terminator need 40 bytes, so
  // the name always fits.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d x %d x %d", modes_[index].width, modes_[index].height,
                modes_[index].bitsPerPixel);
  return buf;
}

bool DisplayDriver::HasHardwareDevice() const {
  for (const auto& d : devices_)
    if (d->IsHardware()) return true;
  return false;
}
