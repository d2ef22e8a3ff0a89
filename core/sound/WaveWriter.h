// Writing RIFF WAVE files of linear PCM: the data generator's sounds and
// music, and the test files of the sound code.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wave {

// A whole file: the RIFF header, a 16-byte "fmt " chunk and the "data" chunk
// (padded to an even length). samples are the interleaved frames as stored:
// unsigned bytes for 8 bits, little-endian int16 for 16 bits.
std::string Encode(int channels, int sampleRate, int bitsPerSample, std::string_view samples);

// 16-bit samples, interleaved when there are two channels.
std::string Encode16(int channels, int sampleRate, const std::vector<int16_t>& samples);

}  // namespace wave
