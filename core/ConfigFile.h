// "Brawlworks.cfg": sections of key=value lines, each owned by one part of the
// game, read at start and rewritten one at a time at shutdown.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

// A section is named by its word: "Sound" gives "[Begin Sound Config]" and
// "[End Sound Config]".
std::string OpeningLine(std::string_view section);
std::string ClosingLine(std::string_view section);

// Hands every line of the section to the parser (line end and a CR removed).
// Returns 1 when the opening line was found, 0 when the path is empty, the
// file cannot be read or the section is missing.
int ReadSection(const std::string& path, std::string_view section,
                const std::function<void(const std::string& line)>& parseLine);

// Replaces the section with the given key lines (without line ends), keeping
// every other line of the file byte for byte; a missing section is appended.
// The old file is replaced only once the new one is completely written, so a
// failure leaves it as it was. Returns 1 on success, 0 on any failure.
int RewriteSection(const std::string& path, std::string_view section, const std::vector<std::string>& keyLines);

// Key-line parsing: the key is the first token split at blanks, commas, '='
// and line ends; a number is the next such token read like atoi; a text value
// is the next token split at commas, '=' and line ends only.
std::string Key(const std::string& line);
int IntValue(const std::string& line);
std::string TextValue(const std::string& line);

}  // namespace config
