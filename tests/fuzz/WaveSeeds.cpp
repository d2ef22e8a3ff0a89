// fuzz_wave_seeds DIR: WAVE files of 8 and 16 bits, mono and stereo, one with
// a chunk before the format, and one that ends inside its data.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/fuzz/FuzzFile.h"

namespace {

// Writes three small PCM WAVE files into the directory named on the command line. Word and Half
// turn numbers into little-endian fields, and Wave joins these into a RIFF file in memory. A
// failed write ends the chain, so later seeds are not tried and main returns 1.
std::string Word(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Half(uint16_t v) { return std::string{char(v), char(v >> 8)}; }

std::string Wave(uint16_t channels, uint16_t bits, uint32_t frames, bool extraChunk, uint32_t cut = 0) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  std::string fmt = Half(1) + Half(channels) + Word(22050) + Word(22050u * align) + Half(align) + Half(bits);
  std::string samples(frames * align, '\0');
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i * 37);
  std::string body = "WAVE";
  // The length 4 covers just the word INFO, so the list is empty and moves the format chunk from
  // offset 12 to 24.
  if (extraChunk) body += "LIST" + Word(4) + "INFO";
  body += "fmt " + Word(static_cast<uint32_t>(fmt.size())) + fmt;
  body += "data" + Word(static_cast<uint32_t>(samples.size())) + samples;
  std::string file = "RIFF" + Word(static_cast<uint32_t>(body.size())) + body;
  // Both sizes are already written, so short.wav still announces 100 data bytes but holds 93.
  if (cut) file.resize(file.size() - cut);
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_wave_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const bool ok = fuzzfile::WriteSeed(dir, "mono8.wav", Wave(1, 8, 40, false)) && fuzzfile::WriteSeed(dir, "stereo16.wav", Wave(2, 16, 30, true)) &&
                  fuzzfile::WriteSeed(dir, "short.wav", Wave(1, 16, 50, false, 7));
  if (!ok) return 1;
  std::printf("fuzz_wave_seeds: 3 seeds in %s\n", dir.c_str());
  return 0;
}
