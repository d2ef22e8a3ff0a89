/*
 * Reads and writes model data over one of two backings, a stdio file or a byte string in memory,
 * and keeps the position, the size and a stack of read limits itself. An Open or Create call comes
 * first; each begins with Close, so one object can be reused. Checked reads go from the typed
 * readers through ReadBytes, which tests the innermost limit, to ReadRaw, while the plain Read
 * skips that test. Typed writes and the Field functions all end in Write and WriteRaw, and the
 * mode decides whether a field becomes raw bytes or a line of text. Failures return 0 or false,
 * and some also raise a report that goes to the installed handler or to standard error.
 */
#include "assets/vxf/VxfStream.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <optional>

#include "platform/Files.h"
#include "platform/LittleEndian.h"
#include "platform/Report.h"
#include "platform/Text.h"

namespace vxf {
namespace {
// The handler lives inside the function so that it is constructed on first use. A report made
// during static initialization of another source file therefore still finds a valid, empty
// handler.
ReportHandler& Handler() {
  static ReportHandler handler;
  return handler;
}
}  // namespace

void SetReportHandler(ReportHandler handler) { Handler() = std::move(handler); }

const ReportHandler& CurrentReportHandler() { return Handler(); }

void DebugLine(std::string_view text) {
  if (Handler()) {
    Handler()(ReportKind::DebugLine, text, {});
    return;
  }
  // The debugger output of this system is standard error.
  platform::Report("", text);
}

void ErrorBox(std::string_view text, std::string_view caption) {
  if (Handler()) {
    Handler()(ReportKind::ErrorBox, text, caption);
    return;
  }
  // Without a handler the caption has no field of its own, so it is put before the text, as in
  // "Error: Error Writing Data". DebugLine then finds the same empty handler and takes its
  // fallback path.
  std::string line(caption);
  line += ": ";
  line += text;
  DebugLine(line);
}

}  // namespace vxf

namespace {
// The ninth and later boxes of a stream become debugger lines. Close resets the count.
constexpr int kMaxBoxesPerStream = 8;
// This includes the terminating zero, so one Printf call yields at most 511 characters.
constexpr size_t kPrintfBuffer = 512;

}  // namespace

VxfStream::VxfStream() { header_.version = 0; }

VxfStream::~VxfStream() { Close(); }

// Whatever was open is closed first, so a failed call leaves the stream closed rather than on the
// previous file. The null test must stay ahead of the assignment to fileName_, since a std::string
// cannot be built from a null pointer.
int VxfStream::Open(const char* name, int mode) {
  Close();
  if (name == nullptr || name[0] == '\0') return 0;
  mode_ = mode;
  fileName_ = name;
  if (mode != kBinary && mode != kText) return 0;
  // Only regular files are read (never waited for) and have a size to check
  // the chunks against.
  FILE* f = platform::OpenRegularFile(name);
  if (f == nullptr) return 0;
  const std::optional<uint64_t> size = platform::SizeOf(f);
  if (!size) {
    // file_ is not set yet at this point, so Close would not release this handle.
    std::fclose(f);
    return 0;
  }
  file_ = f;
  size_ = *size;
  return 1;
}

int VxfStream::OpenMemory(std::string_view bytes) {
  Close();
  memory_ = true;
  mode_ = kBinary;
  fileName_ = "<memory>";
  input_.assign(bytes.data(), bytes.size());
  size_ = input_.size();
  return 1;
}

int VxfStream::CreateFile(const char* name, int mode) {
  Close();
  if (name == nullptr || name[0] == '\0' || (mode != kBinary && mode != kText)) return 0;
  mode_ = mode;
  fileName_ = name;
  file_ = platform::OpenForWriting(name);
  if (file_ == nullptr) return 0;
  writing_ = true;
  return 1;
}

int VxfStream::CreateMemory(int mode) {
  Close();
  if (mode != kBinary && mode != kText) return 0;
  memory_ = true;
  writing_ = true;
  mode_ = mode;
  fileName_ = "<memory>";
  return 1;
}

// Safe to repeat, and the destructor relies on it. output_, fileName_, mode_ and header_ are left
// alone, so the bytes of a memory stream can still be taken after closing.
void VxfStream::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  memory_ = false;
  writing_ = false;
  eof_ = false;
  input_.clear();
  position_ = 0;
  size_ = 0;
  limits_.clear();
  depth = 0;
  indentLevel_ = 0;
  boxesShown_ = 0;
}

// False means a wrong direction, no stream or a device error. Reaching the end is not an error:
// the result is true and got is smaller than bytes, so a caller that needs every byte must compare
// the two.
bool VxfStream::ReadRaw(void* buffer, size_t bytes, size_t& got) {
  got = 0;
  if (writing_) return false;
  if (memory_) {
    const uint64_t left = position_ < size_ ? size_ - position_ : 0;
    got = static_cast<size_t>(std::min<uint64_t>(left, bytes));
    if (got > 0) std::memcpy(buffer, input_.data() + position_, got);
    position_ += got;
    // Set only when a read comes up short, not when it stops exactly at the end. This matches
    // feof, so AtEnd behaves alike for both backings: after reading 4 of 4 bytes it is still
    // false.
    if (got < bytes) eof_ = true;
    return true;
  }
  if (file_ == nullptr) return false;
  if (mode_ == kText) {
    // Text mode reads a line end as one LF, as the text streams of the
    // system the files come from do.
    auto* out = static_cast<unsigned char*>(buffer);
    while (got < bytes) {
      int c = std::fgetc(file_);
      if (c == EOF) break;
      // The position counts bytes of the file, not bytes delivered. CR LF advances it by 2 while
      // got grows by 1, which keeps it comparable with size_.
      ++position_;
      if (c == '\r') {
        int next = std::fgetc(file_);
        if (next == '\n') {
          ++position_;
          c = '\n';
        } else if (next != EOF) {
          // A CR without a LF is kept as it is. The byte after it is pushed back and not counted,
          // so the next round reads it normally.
          std::ungetc(next, file_);
        }
      }
      out[got++] = static_cast<unsigned char>(c);
    }
  } else {
    got = std::fread(buffer, 1, bytes, file_);
    position_ += got;
  }
  if (std::ferror(file_)) return false;
  if (got < bytes) eof_ = true;
  return true;
}

int VxfStream::Read(void* buffer, size_t size, size_t count) {
  if (!IsOpen() || writing_) return 0;
  if (size == 0 || count == 0) return 1;
  // Rejects a product that would wrap around to a small number. The zero test above must come
  // first because this line divides by size.
  if (count > SIZE_MAX / size) return 0;
  size_t got = 0;
  if (!ReadRaw(buffer, size * count, got)) {
    ReportBox("Error Reading Data from " + fileName_, "Error");
    return 0;
  }
  return 1;
}

bool VxfStream::AtEnd() const {
  // eof_ serves memory streams here; files ask stdio directly.
  if (memory_) return !writing_ && eof_;
  if (file_ == nullptr) return false;
  return std::feof(file_) != 0;
}

int VxfStream::Seek(long long offset, int origin) {
  if (!IsOpen()) return 0;
  long long base = 0;
  if (origin == SEEK_CUR) base = static_cast<long long>(position_);
  else if (origin == SEEK_END) base = static_cast<long long>(writing_ && memory_ ? output_.size() : size_);
  else if (origin != SEEK_SET) base = -1;
  const long long target = base + offset;
  bool ok = base >= 0 && target >= 0;
  if (ok && file_ != nullptr) {
    ok = std::fseek(file_, target, SEEK_SET) == 0;
  } else if (ok && memory_) {
    // A memory stream may stand at its end but not beyond it, so WriteRaw never has a gap to fill.
    ok = writing_ ? static_cast<uint64_t>(target) <= output_.size() : static_cast<uint64_t>(target) <= size_;
  }
  if (!ok) {
    ReportBox("Error Seeking to Position", "Error");
    return 0;
  }
  position_ = static_cast<uint64_t>(target);
  eof_ = false;
  return 1;
}

// Overwrites at the current position and grows the output only as needed, which lets a caller seek
// back and patch bytes already written. With 10 bytes of output, 8 bytes written at position 4
// resize it to 12.
bool VxfStream::WriteRaw(const void* buffer, size_t bytes) {
  if (!writing_) return false;
  if (memory_) {
    const auto* p = static_cast<const char*>(buffer);
    if (position_ == output_.size()) {
      output_.append(p, bytes);
    } else {
      if (position_ + bytes > output_.size()) output_.resize(position_ + bytes);
      std::memcpy(output_.data() + position_, p, bytes);
    }
    position_ += bytes;
    return true;
  }
  const size_t put = std::fwrite(buffer, 1, bytes, file_);
  // Counts what was really written, so the position stays right after a partial write.
  position_ += put;
  return put == bytes;
}

int VxfStream::Write(const void* buffer, size_t size, size_t count) {
  if (!IsOpen()) return 0;
  // An empty write succeeds without touching the stream. WriteBinaryHeader depends on this for an
  // empty blob.
  if (size == 0 || count == 0) return 1;
  if (count > SIZE_MAX / size || !WriteRaw(buffer, size * count)) {
    ReportBox("Error Writing Data", "Error");
    return 0;
  }
  return 1;
}

int VxfStream::Printf(const char* format, ...) {
  if (!IsOpen() || format == nullptr) return 0;
  char text[kPrintfBuffer];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return 0;
  // vsnprintf returns the length the full text would have had, not what it stored. For a result of
  // 600 only 511 characters are in the buffer, and using 600 would read past it.
  const size_t length = std::min(static_cast<size_t>(n), sizeof text - 1);
  return Write(text, 1, length);
}

// The result points into a member buffer that the next call overwrites.
const char* VxfStream::IndentText() {
  std::memset(indentText_, '\t', static_cast<size_t>(indentLevel_));
  indentText_[indentLevel_] = '\0';
  return indentText_;
}

// The cap of 255 leaves the last of the 256 bytes of indentText_ for the terminating zero.
void VxfStream::IndentMore() { indentLevel_ = std::min(indentLevel_ + 1, 255); }
void VxfStream::IndentLess() { indentLevel_ = std::max(indentLevel_ - 1, 0); }

int VxfStream::ReadBinaryHeader() {
  if (!IsOpen() || writing_) return 0;
  auto fail = [] {
    vxf::DebugLine("Error Reading Binary Header");
    return 0;
  };
  char magic[3];
  if (!ReadBytes(magic, 3) || magic[0] != 'V' || magic[1] != 'X' || magic[2] != 'I') return fail();
  uint32_t version = 0;
  if (!ReadUInt(version) || version > 3) return fail();
  // Filled locally and moved into header_ only once every field has been read, so a rejected
  // header leaves the previous one in place. The stream position is not restored on failure.
  VxfHeader header;
  header.version = version;
  // Versions 0 and 1 have no option word, so optionWord keeps its default of 1.
  if (version >= 2 && !ReadInt(header.optionWord)) return fail();
  uint32_t blobLength = 0;
  // A blob longer than the rest of the file is refused before anything is
  // allocated for it.
  if (!ReadUInt(blobLength) || blobLength > Remaining()) return fail();
  header.blob.resize(blobLength);
  if (blobLength > 0 && !ReadBytes(header.blob.data(), blobLength)) return fail();
  if (!ReadInt(header.tailWord)) return fail();
  header_ = std::move(header);
  return 1;
}

int VxfStream::WriteBinaryHeader(const VxfHeader& header) {
  bool ok = Write("VXI", 1, 3) && WriteInt(static_cast<int32_t>(header.version));
  if (ok && (header.version == 2 || header.version == 3)) ok = WriteInt(header.optionWord);
  ok = ok && WriteInt(static_cast<int32_t>(header.blob.size())) && Write(header.blob.data(), 1, header.blob.size()) &&
       WriteInt(header.tailWord);
  return ok ? 1 : 0;
}

uint64_t VxfStream::Limit() const {
  return limits_.empty() ? size_ : std::min(limits_.back(), size_);
}

// Gives 0 instead of wrapping around when the position is already past the limit, which can happen
// because Read and Seek do not look at limits.
uint64_t VxfStream::Remaining() const {
  const uint64_t limit = Limit();
  return position_ < limit ? limit - position_ : 0;
}

bool VxfStream::ReadBytes(void* buffer, size_t bytes) {
  if (!IsOpen() || writing_) return false;
  // Refused before anything is consumed, so the position is unchanged and no box is shown.
  if (bytes > Remaining()) return false;
  size_t got = 0;
  if (!ReadRaw(buffer, bytes, got)) {
    ReportBox("Error Reading Data from " + fileName_, "Error");
    return false;
  }
  return got == bytes;
}

// value is written only when all four bytes were read.
bool VxfStream::ReadUInt(uint32_t& value) {
  unsigned char b[4];
  if (!ReadBytes(b, 4)) return false;
  value = platform::ReadLe32(b);
  return true;
}

bool VxfStream::ReadInt(int32_t& value) {
  uint32_t u = 0;
  if (!ReadUInt(u)) return false;
  value = static_cast<int32_t>(u);
  return true;
}

bool VxfStream::ReadFloat(float& value) {
  uint32_t u = 0;
  if (!ReadUInt(u)) return false;
  std::memcpy(&value, &u, 4);
  return true;
}

bool VxfStream::ReadFloats(float* values, size_t count) {
  // Dividing avoids the overflow that count * 4 could have. With 10 bytes remaining, 2 floats are
  // accepted and 3 are refused before the first is read.
  if (count > Remaining() / 4) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!ReadFloat(values[i])) return false;
  }
  return true;
}

bool VxfStream::ReadString(std::string& text) {
  int32_t n = 0;
  // The sign is tested before the cast, which would turn -1 into a huge count. The comparison with
  // Remaining keeps a damaged count from causing a large allocation.
  if (!ReadInt(n) || n < 0 || static_cast<uint64_t>(n) > Remaining()) return false;
  std::string bytes(static_cast<size_t>(n), '\0');
  if (n > 0 && !ReadBytes(bytes.data(), bytes.size())) return false;
  // All n bytes have been consumed by now, so the next field starts in the right place even when
  // the text is shorter. The bytes "ab", zero, "cd" with n = 5 give "ab".
  bytes.resize(std::strlen(bytes.c_str()));
  text = std::move(bytes);
  return true;
}

bool VxfStream::SeekTo(uint64_t position) {
  if (position > Limit()) return false;
  // No seek is made when already there, so the end flag also stays as it was.
  if (position == position_) return true;
  return Seek(static_cast<long long>(position), SEEK_SET) != 0;
}

// Clipping to the enclosing limit means the top entry is always the tightest, so Limit needs to
// look only at that one. Pushing 150 inside 100 stores 100. Each push needs its own PopLimit.
void VxfStream::PushLimit(uint64_t end) { limits_.push_back(limits_.empty() ? end : std::min(end, limits_.back())); }

void VxfStream::PopLimit() {
  if (!limits_.empty()) limits_.pop_back();
}

bool VxfStream::WriteInt(int32_t value) {
  unsigned char b[4];
  platform::StoreLe32(b, static_cast<uint32_t>(value));
  return Write(b, 1, 4) != 0;
}

bool VxfStream::WriteFloat(float value) {
  uint32_t u = 0;
  std::memcpy(&u, &value, 4);
  return WriteInt(static_cast<int32_t>(u));
}

bool VxfStream::WriteFloats(const float* values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (!WriteFloat(values[i])) return false;
  }
  return true;
}

bool VxfStream::WriteString(std::string_view text) {
  // The text ends at its first zero byte, as the reader keeps it.
  text = text.substr(0, text.find('\0'));
  // Leaves room for the terminating zero in the int32 count. "abc" is written with count 4 and
  // takes 8 bytes in all.
  if (text.size() >= INT32_MAX) return false;
  return WriteInt(static_cast<int32_t>(text.size() + 1)) && Write(text.data(), 1, text.size()) && Write("", 1, 1);
}

bool VxfStream::FieldInt(const char* tag, int32_t value) {
  return mode_ == kText ? Printf("%s%s %d\n", IndentText(), tag, value) != 0 : WriteInt(value);
}

bool VxfStream::FieldColor(const char* tag, int32_t value) {
  if (mode_ != kText) return WriteInt(value);
  // %x takes an unsigned value, so -1 is written as 0xffffffff.
  return Printf("%s%s 0x%x\n", IndentText(), tag, static_cast<unsigned>(value)) != 0;
}

bool VxfStream::FieldFloat(const char* tag, float value) { return FieldFloats(tag, &value, 1); }

bool VxfStream::FieldFloats(const char* tag, const float* values, size_t count) {
  if (mode_ != kText) return WriteFloats(values, count);
  bool ok = Printf("%s%s", IndentText(), tag) != 0;
  // Each value is a separate Printf call, so the buffer size bounds one number and not the whole
  // line.
  for (size_t i = 0; ok && i < count; ++i) ok = Printf(" %f", static_cast<double>(values[i])) != 0;
  return ok && Write("\n", 1, 1) != 0;
}

bool VxfStream::FieldWord(const char* tag, int32_t value, const char* word) {
  if (mode_ != kText || word == nullptr) return FieldInt(tag, value);
  return Printf("%s%s %s\n", IndentText(), tag, word) != 0;
}

bool VxfStream::FieldString(const char* tag, std::string_view text) {
  if (mode_ != kText) return WriteString(text);
  // Cut at the first zero byte as WriteString does, so both modes hold the same text.
  return FieldBytes(tag, text.substr(0, text.find('\0')));
}

bool VxfStream::FieldBytes(const char* tag, std::string_view bytes) {
  if (mode_ != kText) {
    return bytes.size() <= INT32_MAX && WriteInt(static_cast<int32_t>(bytes.size())) &&
           Write(bytes.data(), 1, bytes.size()) != 0;
  }
  // Written whole, never cut as a formatted line is.
  const std::string quoted = platform::QuotedText(bytes);
  return Printf("%s%s ", IndentText(), tag) != 0 && Write(quoted.data(), 1, quoted.size()) != 0 &&
         Write("\n", 1, 1) != 0;
}

bool VxfStream::FieldRow(const char* tag, size_t index, const float* values, size_t count) {
  if (mode_ != kText) return WriteFloats(values, count);
  bool ok = Printf("%s%s %zu", IndentText(), tag, index) != 0;
  for (size_t i = 0; ok && i < count; ++i) ok = Printf(" %f", static_cast<double>(values[i])) != 0;
  return ok && Write("\n", 1, 1) != 0;
}

// The index appears only in text; in binary the order of the rows alone identifies them.
bool VxfStream::FieldRow(const char* tag, size_t index, const int32_t* values, size_t count) {
  bool ok = mode_ != kText || Printf("%s%s %zu", IndentText(), tag, index) != 0;
  for (size_t i = 0; ok && i < count; ++i) ok = mode_ == kText ? Printf(" %d", values[i]) != 0 : WriteInt(values[i]);
  return ok && (mode_ != kText || Write("\n", 1, 1) != 0);
}

bool VxfStream::BeginBlock(const char* tag) {
  if (mode_ != kText) return true;
  const bool ok = Printf("%s%s {\n", IndentText(), tag) != 0;
  // Raised after the opening line, so the tag stays at the outer level, and raised even when the
  // write failed, so that EndBlock still balances it.
  IndentMore();
  return ok;
}

bool VxfStream::EndBlock() {
  if (mode_ != kText) return true;
  // Lowered before printing so that the closing brace lines up with its tag.
  IndentLess();
  return Printf("%s}\n", IndentText()) != 0;
}

void VxfStream::ReportBox(std::string_view text, std::string_view caption) {
  if (boxesShown_ < kMaxBoxesPerStream) {
    ++boxesShown_;
    vxf::ErrorBox(text, caption);
  } else {
    vxf::DebugLine(text);
  }
}
