#include "core/sound/WaveWriter.h"

namespace wave {
namespace {

void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::string Encode(int channels, int sampleRate, int bitsPerSample, std::string_view samples) {
  const uint32_t blockAlign = static_cast<uint32_t>(channels * bitsPerSample / 8);
  const uint32_t dataSize = static_cast<uint32_t>(samples.size());
  const uint32_t pad = dataSize & 1;
  std::string out;
  out.reserve(44 + dataSize + pad);
  out += "RIFF";
  Put32(out, 4 + (8 + 16) + (8 + dataSize + pad));
  out += "WAVE";
  out += "fmt ";
  Put32(out, 16);
  Put16(out, 1);  // linear PCM
  Put16(out, static_cast<uint32_t>(channels));
  Put32(out, static_cast<uint32_t>(sampleRate));
  Put32(out, static_cast<uint32_t>(sampleRate) * blockAlign);
  Put16(out, blockAlign);
  Put16(out, static_cast<uint32_t>(bitsPerSample));
  out += "data";
  Put32(out, dataSize);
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
