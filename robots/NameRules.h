// Which names that come from files or peers may be used where: sound names
// become "sounds\" + name, skin textures are data names, player names become
// folders under "save". Names are code page 1251 bytes.
#pragma once
#include <cstddef>
#include <string_view>

inline constexpr size_t kMaxNameBytes = 255;
inline constexpr size_t kMaxPlainSoundNameBytes = 64;

// The one rule for the sound names robots bring (robot files, peers, the
// network sound transfer): a data name under "sounds", never a path. A bare
// name of letters (ASCII and the Cyrillic letters of code page 1251),
// digits, "_", "-", "." and blanks, ending in ".wav" (any case), at most
// kMaxPlainSoundNameBytes, with no ".." and no leading "."; anything else is
// refused before any file is touched.
bool IsPlainSoundName(std::string_view name);
// A relative data name ("Models\Bots\Maps\x.bmp"): no drive, no "..", no
// leading separator, no control characters, at most kMaxNameBytes.
bool IsSafeDataName(std::string_view name);
// A player name that can be a folder under "save" and stand in the
// configuration file's MRU line: 1 to 32 bytes, no separators, no ".", "..",
// no control characters, no ',' or '=', no leading or trailing blank.
bool IsValidPlayerName(std::string_view name);
