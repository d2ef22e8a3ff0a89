// Temporary: nothing read or written, until the configuration file is built.
#include "core/ConfigFile.h"

namespace config {
std::string OpeningLine(std::string_view s) { return "[Begin " + std::string(s) + " Config]"; }
std::string ClosingLine(std::string_view s) { return "[End " + std::string(s) + " Config]"; }
int ReadSection(const std::string&, std::string_view, const std::function<void(const std::string&)>&) { return 0; }
int RewriteSection(const std::string&, std::string_view, const std::vector<std::string>&) { return 0; }
std::string Key(const std::string&) { return std::string(); }
int IntValue(const std::string&) { return 0; }
std::string TextValue(const std::string&) { return std::string(); }
}  // namespace config
