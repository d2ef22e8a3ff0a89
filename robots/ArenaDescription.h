// What an arena's text file ("<folder name>.txt" in the arena's folder) says
// of it: the name and description shown for it, how far its floor reaches and
// its floor map for the house robots' route planning.
//
// The text file, line by line (CR LF or LF):
//   name <text>    shown name
//   desc <text>    description
//   extent <num>   half the floor's width in world units
//   map <n>        then n lines, the first word of each a row of the floor
//                  map, 'x' where a robot cannot drive
// The key is the line's first token (split at blanks, commas, '=' and the line
// end) and is compared exactly. The value is what follows the single
// character that ended the key, leading '=' skipped, up to the next '=': so
// "name = X" gives " X" and a description keeps its commas. Values that are
// not numbers read as 0; a key without a value changes nothing (a "map" line
// without one still reads its rows, as many as the last count said). A later
// line wins. Other keys are ignored. Texts are code page 1251, as shown.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct ArenaDescription {
  // The most map text kept: the largest planning grid's cell count (255 x
  // 255). Rows beyond it can never stand for a cell.
  static constexpr size_t kMaxMapText = 255 * 255;
  // The largest text file read: a full map and its lines with room to spare.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  std::string displayName;
  std::string description;
  float extent = 0;
  int32_t mapLineCount = 0;
  // The map rows joined without separators: cell (x, z) of a planning grid of
  // n cells a side is character n * (half + z) + x + half.
  std::string mapText;
};

// Reads the text file at path (a file-system path) into d; what the file does
// not set keeps its value. False when it cannot be opened (or is not a
// regular file, or is larger than kMaxFileBytes: that is said on standard
// error). Reading stops at the end of the file, whatever a map count
// says.
[[nodiscard]] bool ReadArenaDescription(const std::string& path, ArenaDescription& d);
