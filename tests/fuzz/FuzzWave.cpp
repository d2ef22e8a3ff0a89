// Sound files from the data folders and from peers: the WAVE reader refuses
// what it cannot play with a reason, and reads of an accepted file stay within
// its samples, also when they wrap around for a loop.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/sound/WaveFile.h"
#include "tests/fuzz/FuzzFile.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzzfile::Write(data, size, ".wav");
  WaveFile wave(path);
  if (wave.DataSize() == 0) {
    Require(!wave.Error().empty());
    return 0;
  }
  Require(wave.DataSize() <= WaveFile::kMaxDataSize);
  const WaveFormat& f = wave.Format();
  Require(f.channels == 1 || f.channels == 2);
  Require(f.bitsPerSample == 8 || f.bitsPerSample == 16);
  std::vector<uint8_t> buffer(4096);
  Require(wave.ReadAt(buffer.data(), 64, wave.DataSize() + 1) == 0);
  if (wave.Rewind() == 1) {
    // Three reads of a buffer may wrap around the end of short samples.
    for (int i = 0; i < 3; ++i) Require(wave.Read(buffer.data(), static_cast<uint32_t>(buffer.size())) <= buffer.size());
    wave.Close();
  }
  return 0;
}
