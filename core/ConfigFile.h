// "Brawlworks.cfg": sections of key=value lines, each owned by one part of the
// game, read at start and rewritten one at a time at shutdown.
//
// A section runs from its opening line ("[Begin Sound Config]") to its closing
// line ("[End Sound Config]"), matched exactly after the line end (LF, or CR
// LF) is removed. A section whose closing line is missing ends at the next
// "[Begin ... Config]" line, so it never takes in another owner's section.
// Lines longer than kMaxLineLength characters are never opening, closing or
// key lines: reading ignores them, rewriting copies them unchanged.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

inline constexpr size_t kMaxLineLength = 254;
// A settings file larger than this is not read (nor rewritten): it counts as
// one that cannot be read.
inline constexpr size_t kMaxFileBytes = 1 << 20;

// A section is named by its word: "Sound" gives "[Begin Sound Config]" and
// "[End Sound Config]".
std::string OpeningLine(std::string_view section);
std::string ClosingLine(std::string_view section);

// Hands every line of the section to the parser (line end and a CR removed).
// Returns 1 when the opening line was found, 0 when the path is empty, the
// file cannot be read (or is not a regular file: a named pipe is never
// waited for; or is larger than kMaxFileBytes) or the section is missing.
int ReadSection(const std::string& path, std::string_view section,
                const std::function<void(const std::string& line)>& parseLine);

// Replaces the section with the given key lines (without line ends; anything
// from a CR or LF on is dropped), keeping every other line of the file byte
// for byte; a missing section is appended (after a line end, should the file's
// last line lack one). The new file is written completely as "temp.cfg" in the
// same folder, synced, and renamed over the old one, so a failure at any point
// leaves the old file as it was; a file that exists but cannot be read (or is
// not a regular file) is never replaced. Returns 1 on success, 0 on any
// failure, which is also reported on standard error.
int RewriteSection(const std::string& path, std::string_view section, const std::vector<std::string>& keyLines);

// Opens the settings file for reading with the checks of both: a regular
// file of at most kMaxFileBytes. nullptr with errno and *error as
// platform::OpenRegularFile leaves them.
[[nodiscard]] std::FILE* OpenFile(const std::string& path, std::string* error = nullptr);

// Key-line parsing: the key is the first token split at blanks, commas, '='
// and line ends; a number is the next such token read like atoi (no digits
// give 0; out-of-range values saturate); a text value is the next token split
// at commas, '=' and line ends only, so it may hold blanks.
std::string Key(const std::string& line);
int IntValue(const std::string& line);
std::string TextValue(const std::string& line);

}  // namespace config
