// The generators' registry and the context they write the data set through.
#include "tools/datagen/Generator.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/Files.h"

namespace datagen {

std::vector<Entry>& Generators() {
  static std::vector<Entry> list;
  return list;
}

Registration::Registration(const char* name, GeneratorFn fn) { Generators().push_back({name, fn}); }

void Context::Run(const char* name, GeneratorFn fn) {
  if (!ran_.insert(name).second) return;
  fn(*this);
}

void Context::WriteFile(const std::string& relativeName, const std::string& bytes) {
  std::string rel = relativeName;
  for (auto& c : rel)
    if (c == '\\') c = '/';
  // Two generators writing one name would silently overwrite each other.
  std::string key = rel;
  for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!names_.insert(key).second) throw std::runtime_error(rel + " is written twice");
  // Folders that exist already are reused whatever the case of the name, as
  // the game finds its files without regard to case: one folder per name.
  const std::string native = platform::NativeWritePath(outDir_, rel);
  if (native.empty()) throw std::runtime_error("refused data name " + rel);
  std::filesystem::path p = native;
  std::filesystem::create_directories(p.parent_path());
  {
    std::ifstream old(p, std::ios::binary);
    if (old) {
      std::ostringstream ss;
      ss << old.rdbuf();
      if (ss.str() == bytes) {
        written_.push_back(rel);
        return;
      }
    }
  }
  std::string tmp = p.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + p.string());
  }
  std::filesystem::rename(tmp, p);
  written_.push_back(rel);
}

}  // namespace datagen

