// Temporary: the current folder only, until the locator is built.
#include "core/DataFileLocator.h"

#include "platform/Files.h"

DataFileLocator::DataFileLocator() = default;
DataFileLocator::~DataFileLocator() = default;
int DataFileLocator::Configure(const std::string&, const std::string&, const std::string&, const std::string&,
                               const std::string&, int) {
  return 1;
}
void DataFileLocator::ReadInstallLocations() {}
std::string DataFileLocator::Find(std::string_view name, int* found) const {
  std::string p = platform::ResolveDataPath("", name);
  if (found) *found = p.empty() ? 0 : 1;
  return p;
}
namespace {
DataFileLocator* g_locator = nullptr;
}
DataFileLocator* GetDataFileLocator() {
  if (!g_locator) g_locator = new DataFileLocator();
  return g_locator;
}
void DeleteDataFileLocator() {
  delete g_locator;
  g_locator = nullptr;
}
int ConfigureDataFileLocator(const std::string& key, const std::string& a, const std::string& b,
                             const std::string& c, const std::string& d, int e) {
  return GetDataFileLocator()->Configure(key, a, b, c, d, e);
}
std::string FindDataFile(std::string_view name, int* found) { return GetDataFileLocator()->Find(name, found); }
std::string FindDataFilePath(std::string_view name) { return FindDataFile(name, nullptr); }
