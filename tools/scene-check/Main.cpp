// scene-check FOLDER SCENE...: writes FOLDER/check.ini with the check number
// of every scene file named (names as the launcher loads them: "root.ini",
// or New's argument, a folder part included). Fails, writing nothing, when a
// scene file is missing; warns about action names the launcher does not know
// and about step keys repeated in one macro (a repeated key repeats the
// first one's value).
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "launcher/Action.h"
#include "launcher/Profile.h"
#include "launcher/SceneCheck.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

void Warn(const std::string& scene, const std::string& textCp1251) {
  std::fprintf(stderr, "scene-check: %s: %s\n", scene.c_str(), platform::Cp1251ToUtf8(textCp1251).c_str());
}

void Lint(const std::string& scene, const launcher::Profile& file) {
  for (const std::string& section : file.SectionNames()) {
    const bool macro = platform::EqualsNoCase(file.GetString(section, "Type", ""), "Macro");
    std::set<std::string> seen;
    for (const std::string& line : file.SectionLines(section)) {
      const std::string key = line.substr(0, line.find('='));
      std::string lower;
      for (char c : key) lower.push_back(static_cast<char>(platform::Cp1251ToLower(static_cast<unsigned char>(c))));
      if (macro && !seen.insert(lower).second) Warn(scene, "[" + section + "] repeats the key " + key);
      const bool actionKey = macro ? !platform::EqualsNoCase(key, "Type") &&
                                         !(key.size() >= 4 && platform::EqualsNoCase(key.substr(key.size() - 4, 3), "Arg"))
                                   : platform::EqualsNoCase(key, "OnMouseOver") || platform::EqualsNoCase(key, "OnMouseOut") ||
                                         platform::EqualsNoCase(key, "OnClick");
      const std::string value = file.GetString(section, key, "");
      if (actionKey && !value.empty() && launcher::ActionTypeFromName(value) < 0)
        Warn(scene, "[" + section + "] " + key + ": unknown action " + value);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: scene-check FOLDER SCENE...\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<std::pair<std::string, std::string>> scenes;
  for (int i = 2; i < argc; ++i) {
    const std::string name = platform::Utf8ToCp1251(argv[i]);
    const std::string path = platform::ResolveDataPath(folder, name);
    std::string error = "not found inside " + folder;
    auto bytes = path.empty() ? std::nullopt : launcher::Profile::ReadFile(path, &error);
    if (!bytes) {
      std::fprintf(stderr, "scene-check: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
    Lint(argv[i], launcher::Profile::Parse(*bytes));
    scenes.emplace_back(name, std::move(*bytes));
  }
  const std::string out = folder + "/" + launcher::kCheckFileName;
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << launcher::MakeCheckFile(scenes);
  file.close();
  if (!file) {
    std::fprintf(stderr, "scene-check: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("scene-check: %zu scenes in %s\n", scenes.size(), out.c_str());
  return 0;
}
