// The integrity check of scene files: a CRC-32 of the file's bytes, each
// mixed with a fixed 8-byte mask, compared with the number stored for the
// file in "check.ini" (section Check, key = the scene name as the launcher
// loads it). It catches damaged and casually edited files; it is no
// protection against someone who means to change a scene, since the mask is
// in the program: that protection is the program folder's permissions.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace launcher {

constexpr uint32_t kCrcPolynomial = 0xEDB88320u;
constexpr const char* kCheckFileName = "check.ini";
constexpr const char* kCheckSection = "Check";

// The table of the reflected CRC-32 of a polynomial.
void Crc32BuildTable(uint32_t polynomial);
// value = table[(value ^ byte) & 0xFF] ^ (value >> 8) for every byte.
uint32_t Crc32Update(const uint8_t* bytes, size_t length, uint32_t value);

// The check number of a scene file's bytes (with the launcher's mask), or
// with another mask (tests of the CRC itself).
uint32_t SceneCheckNumber(std::string_view bytes);
uint32_t SceneCheckNumber(std::string_view bytes, const std::array<uint8_t, 8>& mask);

// The text of a "check.ini" for scenes given as (name as loaded, bytes).
std::string MakeCheckFile(const std::vector<std::pair<std::string, std::string>>& scenes);

}  // namespace launcher
