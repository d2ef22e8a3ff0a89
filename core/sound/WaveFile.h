// Reading RIFF WAVE files: the format and sample data of a sound, whole or in
// pieces that wrap around at the end of the samples so that music loops.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The format record of a WAVE file (the 18 bytes of a WAVEFORMATEX).
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;

  bool operator==(const WaveFormat&) const = default;
};

// Where sounds take their samples from.
class SoundSource {
 public:
  virtual ~SoundSource();

  // Reads length bytes of sample data starting offset bytes into it; the
  // count read, 0 when the request does not lie within the data or fails.
  virtual uint32_t ReadAt(void* destination, uint32_t length, uint32_t offset = 0);
  // Opens the source for Read, at the first sample byte; 1 on success.
  virtual int Rewind();
  virtual int Close();
  // Fills destination from the current position, going on from the first
  // sample after the last; the count delivered (length unless the data
  // cannot be read), 0 when not open.
  virtual uint32_t Read(void* destination, uint32_t length);
  virtual int IsOpen() const;

  const WaveFormat& Format() const { return format_; }
  // Bytes of sample data; 0 for a source that cannot be played.
  uint32_t DataSize() const { return dataSize_; }

 protected:
  WaveFormat format_;
  uint32_t dataSize_ = 0;
};

// A WAVE file of linear PCM, 8 or 16 bits, one or two channels. Anything else,
// and any file whose chunks do not fit in it, is refused: its data size is 0
// and Error() tells why.
class WaveFile : public SoundSource {
 public:
  // The largest sample data accepted.
  static constexpr uint32_t kMaxDataSize = 64u << 20;

  explicit WaveFile(const std::string& fileName);
  ~WaveFile() override;
  WaveFile(const WaveFile&) = delete;
  WaveFile& operator=(const WaveFile&) = delete;

  // Reads the format and the data size; 1 when the file can be played. The
  // file is not kept open.
  int Open(const std::string& fileName);

  uint32_t ReadAt(void* destination, uint32_t length, uint32_t offset = 0) override;
  int Rewind() override;
  int Close() override;
  uint32_t Read(void* destination, uint32_t length) override;
  int IsOpen() const override;

  const std::string& FileName() const { return fileName_; }
  // Why the file was refused, or why the last read failed; empty otherwise.
  const std::string& Error() const { return error_; }

 private:
  struct Layout {
    WaveFormat format;
    uint64_t dataOffset = 0;
    uint32_t dataSize = 0;
  };
  // Finds and checks the chunks of an open file.
  [[nodiscard]] static bool Parse(std::FILE* file, Layout* layout, std::string* error);
  // Opens the file again and checks that it still holds what Open found.
  std::FILE* Reopen(Layout* layout);

  std::string fileName_;
  std::string error_;
  std::FILE* file_ = nullptr;
  uint64_t dataOffset_ = 0;
  uint32_t position_ = 0;  // within the sample data
};
