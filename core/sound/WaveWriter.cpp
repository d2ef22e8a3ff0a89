/*
 * Builds a complete WAVE file in memory as a byte string. Encode16 splits each sample into low and
 * high byte and passes the result to Encode, which puts the header in front.
 */
#include "core/sound/WaveWriter.h"

#include "platform/LittleEndian.h"

namespace wave {
namespace {

using platform::AppendLe16;
using platform::AppendLe32;

}  // namespace

std::string Encode(int channels, int sampleRate, int bitsPerSample, std::string_view samples) {
  const uint32_t blockAlign = static_cast<uint32_t>(channels * bitsPerSample / 8);
  const uint32_t dataSize = static_cast<uint32_t>(samples.size());
  const uint32_t pad = dataSize & 1;
  std::string out;
  out.reserve(44 + dataSize + pad);
  out += "RIFF";
  // The RIFF size counts what follows the size field itself: 4 bytes of "WAVE", 24 of format
  // chunk, then the data chunk with its pad. Three sample bytes give 4 + 24 + 12 = 40, in a file
  // of 48.
  AppendLe32(out, 4 + (8 + 16) + (8 + dataSize + pad));
  out += "WAVE";
  out += "fmt ";
  AppendLe32(out, 16);
  AppendLe16(out, 1);  // linear PCM
  AppendLe16(out, static_cast<uint32_t>(channels));
  AppendLe32(out, static_cast<uint32_t>(sampleRate));
  AppendLe32(out, static_cast<uint32_t>(sampleRate) * blockAlign);
  AppendLe16(out, blockAlign);
  AppendLe16(out, static_cast<uint32_t>(bitsPerSample));
  out += "data";
  AppendLe32(out, dataSize);
  out.append(samples);
  if (pad) out.push_back('\0');
  return out;
}

std::string Encode16(int channels, int sampleRate, const std::vector<int16_t>& samples) {
  std::string data(samples.size() * 2, '\0');
  char* p = data.data();
  for (int16_t s : samples) {
    const auto u = static_cast<uint16_t>(s);
    *p++ = static_cast<char>(u & 0xFF);
    *p++ = static_cast<char>(u >> 8);
  }
  return Encode(channels, sampleRate, 16, data);
}

}  // namespace wave
