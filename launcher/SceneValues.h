// Values of scene files: escapes in texts, colours and the kind of a picture file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

// "\n" becomes a carriage return and a line feed; a backslash before any
// other character is dropped and the character kept ("\\" gives one
// backslash); a backslash at the very end is dropped.
void UnfoldEscapes(std::string& text);

// "r,g,b" as red | green << 8 | blue << 16: each number is the next run of
// digits, above 255 taken as 255; missing numbers are 0. Empty text gives -1
// (no colour); text without digits gives 0 (black).
int32_t ParseColor(std::string_view text);

// 0xAARRGGBB of such a colour (-1 gives fallback).
uint32_t ColourToArgb(int32_t colour, uint32_t fallback);

// 0: no path or the file cannot be opened; 1: it begins with "BM" (a
// bitmap); 2: anything else (taken for an icon).
int GetPictureKind(const std::string& nativePath);

}  // namespace launcher
