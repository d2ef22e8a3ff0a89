// Numbers kept low byte first, as the picture, sound and packet formats the
// programs read and write keep them: taken and put a byte at a time, so that
// neither the host's byte order nor alignment matters. The readers and the
// stores leave the bounds to their callers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline uint16_t ReadLe16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// Into a buffer the caller has sized.
inline void StoreLe16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
inline void StoreLe32(unsigned char* p, uint32_t v) {
  StoreLe16(p, v & 0xFFFF);
  StoreLe16(p + 2, v >> 16);
}
// At a byte offset into a file held whole.
inline uint16_t ReadLe16(std::string_view b, size_t at) {
  return ReadLe16(reinterpret_cast<const unsigned char*>(b.data()) + at);
}
inline uint32_t ReadLe32(std::string_view b, size_t at) {
  return ReadLe32(reinterpret_cast<const unsigned char*>(b.data()) + at);
}

inline void AppendLe16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void AppendLe32(std::string& s, uint32_t v) {
  AppendLe16(s, v & 0xFFFF);
  AppendLe16(s, v >> 16);
}

}  // namespace platform
