// Lines and tokens of the arena's small text files (description and hazard
// layout), read the way the files were written for: line by line, with the C
// library's token rules.
#pragma once
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The lines of an open file. A line ends at LF or at the end of the file; the
// LF and one CR before it go (files written with CR LF read like LF files),
// and a line counts up to its first NUL byte, as a C string would. Lines may
// be of any length: nothing is split, but only the first kMaxKept characters
// of a line are kept.
class TextLineReader {
 public:
  static constexpr size_t kMaxKept = 65536;

  // The file stays the caller's.
  explicit TextLineReader(std::FILE* file) : file_(file) {}

  // False at the end of the file (or on a read error), with line emptied.
  bool Next(std::string& line);

 private:
  std::FILE* file_;
};

// The tokens of one line as strtok hands them out: each call skips the
// delimiters it is given, takes the characters up to the next one, and goes
// on after that single delimiter. So a value read with fewer delimiters than
// the key keeps the blanks that follow the key's delimiter.
class LineTokens {
 public:
  explicit LineTokens(std::string_view line) : line_(line) {}

  // The next token, or nullopt when only delimiters (or nothing) are left.
  std::optional<std::string_view> Next(std::string_view delimiters);

 private:
  std::string_view line_;
  size_t pos_ = 0;
};

// Delimiters of keys, map rows and layout entries: blank, comma, '=', LF.
inline constexpr std::string_view kKeyDelimiters = " ,=\n";
// Delimiters of the value that follows a key: '=' and LF only.
inline constexpr std::string_view kValueDelimiters = "=\n";
