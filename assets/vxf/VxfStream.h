// The stream every VXF model file is read through (and written through by the
// project's own tools), plus the reports of the model readers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vxf {

// The readers report in two ways: lines for the debugger output and error
// boxes. The format knows no windows: both go to the handler its caller
// installs, which shows the boxes (the game), prints them (tools) or keeps
// them (tests, the fuzzer). Without a handler both are written to standard
// error.
enum class ReportKind { DebugLine, ErrorBox };
using ReportHandler = std::function<void(ReportKind kind, std::string_view text, std::string_view caption)>;
// Installs a handler; an empty function restores the default.
void SetReportHandler(ReportHandler handler);
// The handler in force; empty for the default.
const ReportHandler& CurrentReportHandler();
void DebugLine(std::string_view text);
void ErrorBox(std::string_view text, std::string_view caption);

inline constexpr const char* kExportCaption = "BwExport Error";

}  // namespace vxf

// The binary header that opens every model file.
struct VxfHeader {
  uint32_t version = 3;   // 0..3; 2 and 3 carry the option word
  int32_t optionWord = 1;
  std::string blob;
  int32_t tailWord = 0;
};

class VxfStream {
 public:
  enum : int { kBinary = 0, kText = 1 };

  VxfStream();
  virtual ~VxfStream();
  VxfStream(const VxfStream&) = delete;
  VxfStream& operator=(const VxfStream&) = delete;

  // Opens a file for reading, binary (0) or text (1; CR LF reads as LF).
  // 0 for a null or empty name, another mode, or a file that cannot be opened
  // or is not a regular file.
  int Open(const char* name, int mode);
  // Reads from a copy of the bytes, in binary mode.
  int OpenMemory(std::string_view bytes);
  // Writes a new file, or into memory (Output()): binary (0) chunks, or
  // their text form (1).
  int CreateFile(const char* name, int mode = kBinary);
  int CreateMemory(int mode = kBinary);
  void Close();
  bool IsOpen() const { return file_ != nullptr || memory_; }
  int Mode() const { return mode_; }
  const std::string& FileName() const { return fileName_; }

  // Reads and checks the binary header; 1 when accepted, the stream then
  // stands at the first chunk.
  int ReadBinaryHeader();
  const VxfHeader& Header() const { return header_; }
  int WriteBinaryHeader(const VxfHeader& header);

  // count items of size bytes. 0 without a stream or on a read error (after a
  // box); 1 otherwise, also when the end came first (see AtEnd).
  int Read(void* buffer, size_t size, size_t count);
  bool AtEnd() const;
  // origin as fseek's: SEEK_SET, SEEK_CUR, SEEK_END.
  int Seek(long long offset, int origin);
  int Write(const void* buffer, size_t size, size_t count);
  // Formatted text into 512 bytes (longer output is cut).
  int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // level tab characters.
  const char* IndentText();
  void IndentMore();
  void IndentLess();
  int IndentLevel() const { return indentLevel_; }

  // The bytes written to a memory stream.
  const std::string& Output() const { return output_; }
  std::string TakeOutput() { return std::move(output_); }

  // Checked reading for the chunk readers: every read must fit both the file
  // and the innermost limit, or it fails without reading.
  uint64_t Position() const { return position_; }
  uint64_t Size() const { return size_; }
  // Bytes left before the innermost limit or the end of the file, whichever
  // comes first; what a count may ask for.
  uint64_t Remaining() const;
  uint64_t Limit() const;
  bool ReadBytes(void* buffer, size_t bytes);
  bool ReadInt(int32_t& value);
  bool ReadUInt(uint32_t& value);
  bool ReadFloat(float& value);
  bool ReadFloats(float* values, size_t count);
  // An int32 byte count n and n bytes; kept up to the first zero byte.
  bool ReadString(std::string& text);
  // Moves to an absolute position at or before the innermost limit.
  bool SeekTo(uint64_t position);
  // Holds the reads inside a region (the object reader reads by fields and
  // pushes none). Limits nest: an end is never beyond the enclosing one.
  void PushLimit(uint64_t end);
  void PopLimit();

  bool WriteInt(int32_t value);
  bool WriteFloat(float value);
  bool WriteFloats(const float* values, size_t count);
  // The byte count (text + terminating zero), the text and the zero.
  bool WriteString(std::string_view text);

  // The fields of the object writers: in a binary stream the value as the
  // chunk holds it; in a text stream one line of the indentation, the
  // field's tag and the value (integers "%d", colours "0x%x", reals "%f",
  // texts quoted). A word field writes its value, or in text the word.
  bool FieldInt(const char* tag, int32_t value);
  bool FieldColor(const char* tag, int32_t value);
  bool FieldFloat(const char* tag, float value);
  bool FieldFloats(const char* tag, const float* values, size_t count);
  bool FieldWord(const char* tag, int32_t value, const char* word);
  // A string as WriteString writes it.
  bool FieldString(const char* tag, std::string_view text);
  // A byte count and the bytes, no terminator.
  bool FieldBytes(const char* tag, std::string_view bytes);
  // One entry of an array: in text, its index before the values.
  bool FieldRow(const char* tag, size_t index, const float* values, size_t count);
  bool FieldRow(const char* tag, size_t index, const int32_t* values, size_t count);
  // A block of nested lines: "tag {" and "}" around them in text, nothing
  // in binary.
  bool BeginBlock(const char* tag);
  bool EndBlock();

  // Error boxes of one stream: after a few, the rest go to the debugger output
  // only, so that a badly damaged file cannot raise an endless row of boxes.
  void ReportBox(std::string_view text, std::string_view caption);
  // Nesting of material and texture lists inside each other.
  int depth = 0;

 private:
  bool ReadRaw(void* buffer, size_t bytes, size_t& got);
  bool WriteRaw(const void* buffer, size_t bytes);

  FILE* file_ = nullptr;
  bool memory_ = false;
  bool writing_ = false;
  bool eof_ = false;
  int mode_ = kText;
  std::string fileName_;
  std::string input_;
  std::string output_;
  uint64_t position_ = 0;
  uint64_t size_ = 0;
  std::vector<uint64_t> limits_;
  VxfHeader header_;
  char indentText_[256] = {};
  int indentLevel_ = 0;
  int boxesShown_ = 0;
};
