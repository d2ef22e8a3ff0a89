// The 16-byte class id of a component kind, as files and network messages
// carry it: a GUID whose first group is a little-endian 32-bit number, the
// next two little-endian 16-bit numbers, the last eight bytes as written.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using ClassGuid = std::array<uint8_t, 16>;

// The all-zero id, which the bases answer and no kind has.
inline constexpr ClassGuid kNoClassId{};

namespace class_id_detail {
constexpr int Hex(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}
}  // namespace class_id_detail

// "{B5290820-1EEB-11D4-A1FD-8CE376014478}" as its bytes; the all-zero id for
// text that is not a GUID of that form.
constexpr ClassGuid ClassIdFromText(std::string_view text) {
  uint8_t b[16] = {};
  int n = 0;
  for (char c : text) {
    if (c == '{' || c == '}' || c == '-') continue;
    const int v = class_id_detail::Hex(c);
    if (v < 0 || n >= 32) return kNoClassId;
    b[n / 2] = static_cast<uint8_t>(b[n / 2] * 16 + v);
    ++n;
  }
  if (n != 32) return kNoClassId;
  return ClassGuid{b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]};
}

// The GUID text of an id, upper case with braces.
std::string ClassIdText(const ClassGuid& id);
