// Which names that come from files or peers may be used where: sound names
// become "sounds\" + name, skin textures are data names, player names become
// folders under "save". Names are code page 1251 bytes.
#pragma once
#include <cstddef>
#include <string_view>

inline constexpr size_t kMaxNameBytes = 255;
inline constexpr size_t kMaxPlainSoundNameBytes = 64;

// The one rule for the sound names robots bring (robot files, peers, the
// network sound transfer): a bare file name in the "sounds" folder, never a
// path. Refused: a path separator ('/' or '\'), ':', a control byte (NUL
// included), a ".." component, a leading '.', more than
// kMaxPlainSoundNameBytes, or no ".wav" ending (any case). Every other byte
// (punctuation, blanks, code page 1251 letters) is part of the name.
bool IsPlainSoundName(std::string_view name);
// A relative data name ("Models\Bots\Maps\x.bmp"): no drive, no "..", no
// leading separator, no control characters, at most kMaxNameBytes.
bool IsSafeDataName(std::string_view name);
// A player name that can be a folder under "save" and stand in the
// configuration file's MRU line: 1 to 32 bytes, no separators, no ".", "..",
// no control characters, no ',' or '=', no leading or trailing blank.
bool IsValidPlayerName(std::string_view name);
