/*
 * Finds and checks the PCM data of a RIFF WAVE file and delivers it in two ways. Open parses the
 * file and keeps only format, size and offset, not the handle. ReadAt opens the file for one range
 * and closes it again, while Rewind opens a handle that Read then consumes in a loop. Both go
 * through Reopen, which parses again and refuses a file whose format or data size has changed.
 * Most failures leave their reason in error_.
 */
#include "core/sound/WaveFile.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

#include "platform/Files.h"
#include "platform/LittleEndian.h"

namespace {

using platform::ReadLe16;
using platform::ReadLe32;

bool ReadBytesAt(std::FILE* f, uint64_t offset, void* dest, size_t length) {
  if (fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return std::fread(dest, 1, length, f) == length;
}

std::string Number(uint64_t v) { return std::to_string(v); }

}  // namespace

// The base versions report failure or nothing read, so a source overrides just what it supports.
SoundSource::~SoundSource() = default;
uint32_t SoundSource::ReadAt(void*, uint32_t, uint32_t) { return 0; }
int SoundSource::Rewind() { return 0; }
int SoundSource::Close() { return 0; }
uint32_t SoundSource::Read(void*, uint32_t) { return 0; }
int SoundSource::IsOpen() const { return 0; }

WaveFile::WaveFile(const std::string& fileName) { Open(fileName); }

WaveFile::~WaveFile() { Close(); }

// The layout may be partly filled when this fails, so callers use it only after true. The file
// position afterwards is unspecified; callers seek before reading.
bool WaveFile::Parse(std::FILE* f, Layout* layout, std::string* error) {
  if (fseeko(f, 0, SEEK_END) != 0) {
    *error = "cannot be read";
    return false;
  }
  const off_t end = ftello(f);
  if (end < 0) {
    *error = "cannot be read";
    return false;
  }
  const uint64_t fileSize = static_cast<uint64_t>(end);

  // The first top-level RIFF chunk of form "WAVE".
  uint64_t pos = 0;
  uint64_t riffEnd = 0;
  bool found = false;
  while (pos + 12 <= fileSize) {
    unsigned char h[12];
    if (!ReadBytesAt(f, pos, h, sizeof h)) break;
    const uint64_t size = ReadLe32(h + 4);
    if (std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0) {
      // A RIFF size past the end of the file is tolerated as long as the
      // chunks the sound needs are all there.
      riffEnd = std::min(pos + 8 + size, fileSize);
      pos += 12;
      found = true;
      break;
    }
    // Chunks are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes. The 64-bit
    // position keeps a huge size from wrapping back into the file.
    pos += 8 + size + (size & 1);
  }
  if (!found) {
    *error = "not a RIFF WAVE file";
    return false;
  }

  bool haveFormat = false;
  bool haveData = false;
  uint32_t formatSize = 0;
  unsigned char fmt[18] = {};
  // Format and data may come in either order, and the first of each counts; a repeated one is
  // skipped like any other chunk. Format checks wait until both are found.
  while (pos + 8 <= riffEnd && !(haveFormat && haveData)) {
    unsigned char h[8];
    if (!ReadBytesAt(f, pos, h, sizeof h)) break;
    const uint32_t size = ReadLe32(h + 4);
    const uint64_t body = pos + 8;
    const bool fits = body + size <= riffEnd;
    if (std::memcmp(h, "fmt ", 4) == 0 && !haveFormat) {
      if (!fits) {
        *error = "format chunk runs past the end of the file";
        return false;
      }
      if (size < 16) {
        *error = "format chunk of " + Number(size) + " bytes is too short";
        return false;
      }
      formatSize = size;
      if (!ReadBytesAt(f, body, fmt, std::min<uint32_t>(size, 18))) {
        *error = "format chunk cannot be read";
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(h, "data", 4) == 0 && !haveData) {
      if (!fits) {
        *error = "data chunk of " + Number(size) + " bytes runs past the end of the file (" +
                 Number(riffEnd - std::min(riffEnd, body)) + " bytes present)";
        return false;
      }
      layout->dataOffset = body;
      layout->dataSize = size;
      haveData = true;
    } else if (!fits) {
      // An unneeded chunk that overruns is no error in itself; the scan ends and the checks below
      // report whatever is still missing.
      break;
    }
    pos = body + size + (size & 1);
  }
  if (!haveFormat) {
    *error = "no format chunk";
    return false;
  }
  if (!haveData) {
    *error = "no data chunk";
    return false;
  }

  WaveFormat& w = layout->format;
  w.formatTag = ReadLe16(fmt);
  w.channels = ReadLe16(fmt + 2);
  w.samplesPerSec = ReadLe32(fmt + 4);
  w.avgBytesPerSec = ReadLe32(fmt + 8);
  w.blockAlign = ReadLe16(fmt + 12);
  w.bitsPerSample = ReadLe16(fmt + 14);
  // A 16-byte format chunk ends before this field, so it counts as 0.
  w.extraSize = formatSize >= 18 ? ReadLe16(fmt + 16) : 0;
  if (w.formatTag != 1) {
    *error = "not linear PCM (format tag " + Number(w.formatTag) + ")";
    return false;
  }
  if (w.channels != 1 && w.channels != 2) {
    *error = Number(w.channels) + " channels (1 or 2 are played)";
    return false;
  }
  if (w.bitsPerSample != 8 && w.bitsPerSample != 16) {
    *error = Number(w.bitsPerSample) + "-bit samples (8 or 16 are played)";
    return false;
  }
  if (w.samplesPerSec < 100 || w.samplesPerSec > 200000) {
    *error = "sample rate " + Number(w.samplesPerSec) + " is out of range";
    return false;
  }
  // 16-bit stereo gives 2 * 16 / 8 = 4. With the checks above this leaves only 1, 2 or 4, so
  // dividing by blockAlign here and in StreamingSound never meets a zero.
  if (w.blockAlign != w.channels * w.bitsPerSample / 8) {
    *error = "block alignment " + Number(w.blockAlign) + " does not match the format";
    return false;
  }
  // Derived rather than trusted: it sizes the music's stream buffer.
  w.avgBytesPerSec = w.samplesPerSec * w.blockAlign;
  if (layout->dataSize > kMaxDataSize) {
    *error = "sample data of " + Number(layout->dataSize) + " bytes is larger than " + Number(kMaxDataSize);
    return false;
  }
  // A partial frame at the end cannot be played.
  layout->dataSize -= layout->dataSize % w.blockAlign;
  if (layout->dataSize == 0) {
    *error = "no sample data";
    return false;
  }
  return true;
}

int WaveFile::Open(const std::string& fileName) {
  Close();
  fileName_ = fileName;
  error_.clear();
  format_ = WaveFormat();
  // A size of 0 marks a file that did not open: Reopen refuses it and StreamingSound::Load reports
  // it.
  dataSize_ = 0;
  std::string why;
  std::FILE* f = platform::OpenRegularFile(fileName, &why);
  if (!f) {
    error_ = fileName + ": cannot be opened (" + why + ")";
    return 0;
  }
  Layout layout;
  const bool ok = Parse(f, &layout, &why);
  std::fclose(f);
  if (!ok) {
    error_ = fileName + ": " + why;
    return 0;
  }
  format_ = layout.format;
  dataSize_ = layout.dataSize;
  dataOffset_ = layout.dataOffset;
  return 1;
}

// The caller owns the returned handle and must close it. The data offset is not compared, because
// callers take the fresh one from the layout.
std::FILE* WaveFile::Reopen(Layout* layout) {
  if (dataSize_ == 0) return nullptr;
  std::string why;
  std::FILE* f = platform::OpenRegularFile(fileName_, &why);
  if (!f) {
    error_ = fileName_ + ": cannot be opened (" + why + ")";
    return nullptr;
  }
  if (!Parse(f, layout, &why)) {
    error_ = fileName_ + ": " + why;
    std::fclose(f);
    return nullptr;
  }
  // The file may have been replaced since it was opened (sounds received
  // from other players are written while the game runs).
  if (!(layout->format == format_) || layout->dataSize != dataSize_) {
    error_ = fileName_ + ": changed since it was opened";
    std::fclose(f);
    return nullptr;
  }
  return f;
}

uint32_t WaveFile::ReadAt(void* destination, uint32_t length, uint32_t offset) {
  // The offset is tested first so that the subtraction cannot wrap. Ranges are refused, not
  // trimmed: of 1000 bytes, 200 from offset 900 gives 0.
  if (!destination || offset > dataSize_ || length > dataSize_ - offset) return 0;
  Layout layout;
  std::FILE* f = Reopen(&layout);
  if (!f) return 0;
  uint32_t count = 0;
  if (fseeko(f, static_cast<off_t>(layout.dataOffset + offset), SEEK_SET) == 0)
    count = static_cast<uint32_t>(std::fread(destination, 1, length, f));
  std::fclose(f);
  return count;
}

int WaveFile::Rewind() {
  // The old handle goes first, so after a failure IsOpen is 0 and Read delivers nothing.
  Close();
  Layout layout;
  std::FILE* f = Reopen(&layout);
  if (!f) return 0;
  if (fseeko(f, static_cast<off_t>(layout.dataOffset), SEEK_SET) != 0) {
    std::fclose(f);
    return 0;
  }
  file_ = f;
  // Read seeks here when it wraps, so it must match the file just opened.
  dataOffset_ = layout.dataOffset;
  position_ = 0;
  return 1;
}

int WaveFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  return 1;
}

// With 1000 data bytes and position 900, a request for 300 delivers 100, wraps, delivers 200 and
// leaves the position at 200. An open handle implies a nonzero dataSize_, so each pass asks for at
// least one byte. A count below the request means a seek or read failed.
uint32_t WaveFile::Read(void* destination, uint32_t length) {
  if (!file_ || !destination) return 0;
  auto* out = static_cast<unsigned char*>(destination);
  uint32_t delivered = 0;
  while (delivered < length) {
    // Wrap at the end of the sample data, never into the chunks after it.
    if (position_ >= dataSize_) {
      if (fseeko(file_, static_cast<off_t>(dataOffset_), SEEK_SET) != 0) break;
      position_ = 0;
    }
    const uint32_t want = std::min(length - delivered, dataSize_ - position_);
    const size_t got = std::fread(out + delivered, 1, want, file_);
    delivered += static_cast<uint32_t>(got);
    position_ += static_cast<uint32_t>(got);
    if (got < want) {
      // The file got shorter or cannot be read: hand over what there is.
      error_ = fileName_ + (std::ferror(file_) ? ": read error" : ": ends inside the sample data");
      // Cleared only after ferror was asked, so that a later Read can try again.
      std::clearerr(file_);
      break;
    }
  }
  return delivered;
}

int WaveFile::IsOpen() const { return file_ ? 1 : 0; }
