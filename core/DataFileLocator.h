// Finds data files: the current folder, the two install folders named in the
// registry, each optical disc and one optional extra folder, in that order.
//
// Data names are code page 1251 relative names with backslashes
// ("\Graphics\cursor.bmp", "sounds\Error.wav"); each component is matched
// without regard to case. A name never reaches outside the folder it is looked
// up in: a leading separator is dropped, and names with ".." or a drive are
// refused. The result is a native (UTF-8) path.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DataFileLocator {
 public:
  static constexpr int kMaxCdDrives = 10;

  DataFileLocator();
  virtual ~DataFileLocator();

  // Stores the registry names and the extra path, reads the install
  // locations and the disc drives; returns 1. Strings are code page 1251.
  int Configure(const std::string& key, const std::string& installTypeName, const std::string& fullPathName,
                const std::string& minimalPathName, const std::string& extraPath, int extraFlag);
  // Reads the install type and both install paths from the registry key below
  // HKEY_LOCAL_MACHINE (a missing value keeps the path it had) and records the
  // mounted optical discs, at most ten.
  void ReadInstallLocations();

  // The native path of an existing data file or folder, or "" when the name is
  // refused or found nowhere; *found (when given) tells which.
  std::string Find(std::string_view name, int* found = nullptr) const;

  // The i-th disc root (native, ending in '/'), or nullptr outside 0..count-1.
  const char* CdDrive(int i) const;
  int CdDriveCount() const;
  uint32_t InstallType() const;
  // As the registry gives them (code page 1251); ".\" until read.
  const std::string& FullInstallPath() const;
  const std::string& MinimalInstallPath() const;
  int IsConfigured() const;

 private:
  std::string key_;
  std::string installTypeName_;
  std::string fullPathName_;
  std::string minimalPathName_;
  std::string fullInstallPath_ = ".\\";
  std::string minimalInstallPath_ = ".\\";
  std::string extraPath_ = ".\\";
  int extraFlag_ = 0;
  uint32_t installType_ = 0;
  int configured_ = 0;
  std::vector<std::string> cdDrives_;
};

// The create-once locator.
DataFileLocator* GetDataFileLocator();
// Deletes the locator made by GetDataFileLocator (program exit).
void DeleteDataFileLocator();
int ConfigureDataFileLocator(const std::string& key, const std::string& installTypeName,
                             const std::string& fullPathName, const std::string& minimalPathName,
                             const std::string& extraPath, int extraFlag);
std::string FindDataFile(std::string_view name, int* found = nullptr);
std::string FindDataFilePath(std::string_view name);
const char* GetCdDrive(int i);
int GetCdDriveCount();
