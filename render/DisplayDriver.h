// Display drivers and their display modes.
//
// On this platform a driver is one video display of the machine with the
// OpenGL renderer that draws on it; its description names both (it is what
// the configuration file stores). Its modes are the sizes the display can
// show, in a window or in full screen, at 16, 24 and 32 bits per pixel: the
// bit depth is the format of the back buffer the game draws into (5-6-5 at
// 16 bits), which the device converts when it shows the picture, so every
// depth works on every display.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/D3DDevice.h"

struct DisplayModeRow {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  bool operator==(const DisplayModeRow&) const = default;
};

// The 24 modes the game supports, in the order the renderer hands them in.
const std::vector<DisplayModeRow>& SupportedDisplayModes();

// What the machine reports of one driver before it is filtered by a mode table.
struct DriverSource {
  std::string description;
  std::string name;
  bool ok = true;  // false: the driver could not be opened
  std::vector<DisplayModeRow> modes;
  struct Device {
    std::string name;
    std::string description;
    DeviceCaps caps;
  };
  std::vector<Device> devices;
};

// The drivers of this machine: one per video display, with the renderer's
// one device. Descriptions never hold a comma or an equals sign (they end a
// configuration value).
std::vector<DriverSource> MachineDisplayDrivers();

class DisplayDriver {
 public:
  // Keeps the source's modes that are rows of the table (all of them for an
  // empty table), sorted by width, height and bits, and the devices that
  // render at one of the table's depths.
  DisplayDriver(const DriverSource& source, const std::vector<DisplayModeRow>& modeTable);
  virtual ~DisplayDriver();
  DisplayDriver(const DisplayDriver&) = delete;
  DisplayDriver& operator=(const DisplayDriver&) = delete;

  const std::string& Description() const { return description_; }
  const std::string& Name() const { return name_; }
  bool IsUsable() const { return usable_; }
  int ModeCount() const { return static_cast<int>(modes_.size()); }
  int CurrentMode() const { return currentMode_; }
  const std::vector<std::unique_ptr<D3DDevice>>& Devices() const { return devices_; }

  // Records the matching mode as current; 1 when the driver offers the mode.
  int SetDisplayMode(int width, int height, int bits);
  int FindMode(int width, int height, int bits) const;
  int GetMode(int index, int& width, int& height, int& bits) const;
  // "%d x %d x %d", empty for an index outside the list.
  std::string ModeName(int index) const;
  bool HasHardwareDevice() const;

 private:
  std::string description_;
  std::string name_;
  bool usable_ = false;
  int currentMode_ = 0;
  std::vector<DisplayModeRow> modes_;
  std::vector<std::unique_ptr<D3DDevice>> devices_;
};
