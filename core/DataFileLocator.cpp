/*
 * Turns a data name into the native path of an existing file by trying a fixed series of folders
 * and stopping at the first hit. Configure stores the registry names and then fills the install
 * paths and the disc list from them. Find only reads that state, so before Configure it tries just
 * the current folder and the default install paths. The free functions at the end forward to one
 * shared locator, made on first use. A mount table set for a test counts only from the next
 * reading of the install locations.
 */
#include "core/DataFileLocator.h"
#include "core/DataFileLocatorTesting.h"

#include <utility>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Text.h"

namespace {

// A static inside the function is constructed on first use, so it does not depend on the start-up
// order of other globals.
std::string& MountTable() {
  static std::string path;
  return path;
}

// Owned here: null until first asked for, and null again after DeleteDataFileLocator.
DataFileLocator* g_locator = nullptr;

}  // namespace

DataFileLocator::DataFileLocator() = default;
DataFileLocator::~DataFileLocator() = default;

void SetMountTableForTest(std::string path) { MountTable() = std::move(path); }

int DataFileLocator::Configure(const std::string& key, const std::string& installTypeName,
                               const std::string& fullPathName, const std::string& minimalPathName,
                               const std::string& extraPath, int extraFlag) {
  key_ = key;
  installTypeName_ = installTypeName;
  fullPathName_ = fullPathName;
  minimalPathName_ = minimalPathName;
  extraPath_ = extraPath;
  extraFlag_ = extraFlag;
  // Must come after the assignments above, because it looks up the key and value names just
  // stored.
  ReadInstallLocations();
  configured_ = 1;
  return 1;
}

void DataFileLocator::ReadInstallLocations() {
  namespace reg = platform::registry;
  const auto root = reg::Root::LocalMachine;
  if (!reg::KeyExists(root, key_)) {
    // Only the type is reset when the key is missing; both paths keep what they held.
    installType_ = 0;
  } else {
    if (auto type = reg::ReadDword(root, key_, installTypeName_)) installType_ = *type;
    if (auto full = reg::ReadString(root, key_, fullPathName_)) fullInstallPath_ = *full;
    if (auto minimal = reg::ReadString(root, key_, minimalPathName_)) minimalInstallPath_ = *minimal;
  }
  const std::string& table = MountTable();
  // The list is replaced whole, so a pointer obtained earlier from CdDrive is no longer valid.
  cdDrives_ = platform::OpticalDriveRoots(table.empty() ? "/proc/self/mounts" : table, kMaxCdDrives);
}

std::string DataFileLocator::Find(std::string_view name, int* found) const {
  // Cleared first, so a refused name also reports 0.
  if (found) *found = 0;
  // Refused names (empty, "..", drive names) are found nowhere. A leading
  // backslash only drops away: a data name is never a path from the root.
  if (!platform::NormalizeDataName(name)) return std::string();

  // The install and extra folders are code page 1251 (registry and program
  // strings); the disc roots are already native. ResolveDataPath joins with a
  // separator whether or not the folder ends in one.
  auto tryRoot = [&](std::string_view nativeRoot) {
    std::string path = platform::ResolveDataPath(nativeRoot, name);
    if (!path.empty() && found) *found = 1;
    return path;
  };
  // The order decides which copy wins: a file in the current folder hides one of the same name on
  // a disc.
  std::string path = tryRoot("");
  if (path.empty()) path = tryRoot(platform::Cp1251ToUtf8(fullInstallPath_));
  if (path.empty()) path = tryRoot(platform::Cp1251ToUtf8(minimalInstallPath_));
  for (size_t i = 0; path.empty() && i < cdDrives_.size() && i < kMaxCdDrives; ++i) path = tryRoot(cdDrives_[i]);
  if (path.empty() && extraFlag_) path = tryRoot(platform::Cp1251ToUtf8(extraPath_));
  return path;
}

const char* DataFileLocator::CdDrive(int i) const {
  if (i < 0 || i >= CdDriveCount()) return nullptr;
  return cdDrives_[static_cast<size_t>(i)].c_str();
}

int DataFileLocator::CdDriveCount() const { return static_cast<int>(cdDrives_.size()); }
uint32_t DataFileLocator::InstallType() const { return installType_; }
const std::string& DataFileLocator::FullInstallPath() const { return fullInstallPath_; }
const std::string& DataFileLocator::MinimalInstallPath() const { return minimalInstallPath_; }
int DataFileLocator::IsConfigured() const { return configured_; }

DataFileLocator* GetDataFileLocator() {
  if (!g_locator) g_locator = new DataFileLocator();
  return g_locator;
}

void DeleteDataFileLocator() {
  // Pointers handed out before dangle from here on; a later GetDataFileLocator makes a new,
  // unconfigured locator.
  delete g_locator;
  g_locator = nullptr;
}

int ConfigureDataFileLocator(const std::string& key, const std::string& installTypeName,
                             const std::string& fullPathName, const std::string& minimalPathName,
                             const std::string& extraPath, int extraFlag) {
  return GetDataFileLocator()->Configure(key, installTypeName, fullPathName, minimalPathName, extraPath, extraFlag);
}

std::string FindDataFile(std::string_view name, int* found) { return GetDataFileLocator()->Find(name, found); }
std::string FindDataFilePath(std::string_view name) { return FindDataFile(name, nullptr); }
const char* GetCdDrive(int i) { return GetDataFileLocator()->CdDrive(i); }
int GetCdDriveCount() { return GetDataFileLocator()->CdDriveCount(); }
