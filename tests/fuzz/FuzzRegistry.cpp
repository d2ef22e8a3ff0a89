// The registry stand-in as anyone may have written it: the game's install
// locations and the launcher's look-ups (keys, typed values) take any bytes,
// and the typed readers agree with one another.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataFileLocator.h"
#include "core/DataFileLocatorTesting.h"
#include "platform/Registry.h"
#include "platform/RegistryTesting.h"
#include "tests/fuzz/FuzzFile.h"

namespace {

namespace reg = platform::registry;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Each way of reading one value: the typed query agrees with the plain
// readers.
void Query(reg::Root root, const std::string& key, const std::string& name) {
  const auto value = reg::QueryValue(root, key, name);
  const auto dword = reg::ReadDword(root, key, name);
  const auto text = reg::ReadString(root, key, name);
  const bool isDword = value && value->type == reg::ValueType::Dword;
  Require(isDword == dword.has_value());
  if (isDword) Require(*dword == value->dword);
  if (value && value->type == reg::ValueType::String) Require(text && *text == value->text);
  if (value && !key.empty()) Require(reg::KeyExists(root, key));
}

// The values the file itself names, each under the key of the section it
// stands in (root, key, name), so that look-ups reach what the bytes hold.
struct Named {
  reg::Root root;
  std::string key, name;
};

std::vector<Named> NamesInFile(std::string_view text) {
  std::vector<Named> named;
  std::optional<reg::Root> root;
  std::string key;
  size_t start = 0;
  while (start < text.size() && named.size() < 4) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (line.size() > 2 && line.front() == '[') {
      const std::string_view path = line.substr(1, std::min(line.find(']'), line.size()) - 1);
      const size_t slash = path.find('\\');
      root = reg::RootFromName(path.substr(0, slash));
      key = slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
    } else if (root && line.size() > 2 && line.front() == '"') {
      const size_t close = line.find('"', 1);
      if (close != std::string_view::npos) named.push_back({*root, key, std::string(line.substr(1, close - 1))});
    }
    start = end + 1;
  }
  return named;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzzfile::Write(data, size, ".ini");
  reg::SetFilePath(path);
  // The game's install locations, as the data locator reads them at start.
  SetMountTableForTest(fuzzfile::Folder() + "no-mounts");
  DataFileLocator locator;
  locator.Configure("SOFTWARE\\Vantorel\\Brawlworks", "INSTALLTYPE", "FULLINSTALLPATH", "MINIMALINSTALLPATH", ".\\",
                    0);
  Require(locator.CdDriveCount() == 0);
  // The launcher's look-ups: the demo scene's check of the install key,
  // and the values the file names.
  std::vector<Named> named = {{reg::Root::LocalMachine, "SOFTWARE\\Vantorel\\Brawlworks", "FULLINSTALLPATH"},
                              {reg::Root::CurrentUser, "SOFTWARE", ""}};
  for (Named& n : NamesInFile(std::string_view(reinterpret_cast<const char*>(data), size))) named.push_back(n);
  for (const Named& n : named) {
    reg::KeyExists(n.root, n.key);
    Query(n.root, n.key, n.name);
  }
  reg::SetFilePath("");
  return 0;
}
