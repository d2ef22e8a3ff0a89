// Finds data files: the current folder, the two install folders named in the
// registry, each optical disc and one optional extra folder, in that order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class DataFileLocator {
 public:
  DataFileLocator();
  virtual ~DataFileLocator();

  // Stores the registry names and the extra path, reads the install
  // locations and the disc drives; returns 1.
  int Configure(const std::string& key, const std::string& installTypeName, const std::string& fullPathName,
                const std::string& minimalPathName, const std::string& extraPath, int extraFlag);
  void ReadInstallLocations();

  // The native path of an existing data file or folder, or "" when the name is
  // refused or found nowhere; *found (when given) tells which.
  std::string Find(std::string_view name, int* found = nullptr) const;

  // The i-th disc root, or nullptr outside 0..count-1.
  const char* CdDrive(int i) const;
  int CdDriveCount() const;
  uint32_t InstallType() const;
  const std::string& FullInstallPath() const;
  const std::string& MinimalInstallPath() const;
  int IsConfigured() const;

  // Tests: the mount table read for disc drives.
  static void SetMountTableForTest(std::string path);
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
