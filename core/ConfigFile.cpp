#include "core/ConfigFile.h"
#include "core/ConfigFileTesting.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/SafeFile.h"

namespace config {
namespace {

bool g_failBeforeRename = false;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

using FileWriter = safefile::Writer;

// Lines with their exact bytes. At most a little more than the longest
// acceptable line is held; the rest of a longer line is passed on or dropped
// by FinishLine, so no line, however long, is kept in memory.
class LineReader {
 public:
  explicit LineReader(FILE* f) : f_(f) {}

  bool Next() {
    raw_.clear();
    ended_ = false;
    int c;
    while (raw_.size() < kHold && (c = std::getc(f_)) != EOF) {
      raw_.push_back(static_cast<char>(c));
      if (c == '\n') break;
    }
    if (raw_.empty()) return false;
    ended_ = raw_.back() == '\n' || raw_.size() < kHold;
    text_.assign(raw_, 0, raw_.size() - (raw_.back() == '\n' ? 1 : 0));
    if (!text_.empty() && text_.back() == '\r') text_.pop_back();
    return true;
  }

  // The line's bytes as read (line end included), as far as they are held.
  const std::string& Raw() const { return raw_; }
  // Without its LF and a CR before it.
  const std::string& Text() const { return text_; }
  bool Overlong() const { return !ended_ || text_.size() > kMaxLineLength; }

  // The bytes of an over-long line that were not held, written to out (or
  // dropped when out is null).
  void FinishLine(FileWriter* out) {
    if (ended_) return;
    int c;
    char chunk[512];
    size_t n = 0;
    while ((c = std::getc(f_)) != EOF) {
      chunk[n++] = static_cast<char>(c);
      if (n == sizeof(chunk) || c == '\n') {
        if (out) out->Put(std::string_view(chunk, n));
        n = 0;
      }
      if (c == '\n') break;
    }
    if (out && n) out->Put(std::string_view(chunk, n));
    ended_ = true;
  }

 private:
  // Text of kMaxLineLength characters, a CR and a LF.
  static constexpr size_t kHold = kMaxLineLength + 2;
  FILE* f_;
  std::string raw_;
  std::string text_;
  bool ended_ = false;
};

bool IsAnyOpeningLine(std::string_view text) {
  constexpr std::string_view head = "[Begin ", tail = " Config]";
  return text.size() >= head.size() + tail.size() && text.starts_with(head) && text.ends_with(tail);
}

// Advances in to the line that ends the section just opened: its closing line
// or another section's opening line (whose text is returned in *nextOpening),
// or the end of the file. Section lines go to onLine; over-long ones are
// dropped.
void ReadSectionBody(LineReader& in, const std::string& closing, std::string* nextOpening,
                     const std::function<void(const std::string&)>& onLine) {
  while (in.Next()) {
    if (in.Overlong()) {
      in.FinishLine(nullptr);
      continue;
    }
    if (in.Text() == closing) return;
    if (IsAnyOpeningLine(in.Text())) {
      if (nextOpening) *nextOpening = in.Raw();
      return;
    }
    if (onLine) onLine(in.Text());
  }
}

// Moves in past the opening line; false when the file ends first.
bool FindOpening(LineReader& in, const std::string& opening, FileWriter* copyTo) {
  while (in.Next()) {
    if (!in.Overlong() && in.Text() == opening) return true;
    if (copyTo) copyTo->Put(in.Raw());
    in.FinishLine(copyTo);
  }
  return false;
}

// A rewrite that fails leaves the old file as it was, so the settings of this
// session are what is lost; the player is told on standard error, the only
// channel left while the program shuts down.
int ReportFailure(const std::string& path, std::string_view section, const std::string& why) {
  platform::Report(platform::AbsolutePath(path), "the " + std::string(section) + " settings could not be saved: " + why);
  return 0;
}

// The key token and the position after the delimiter that ended it, as
// strtok leaves them. The line counts up to a NUL byte, as a C string would.
constexpr std::string_view kKeyDelimiters = " ,=\n";
constexpr std::string_view kTextDelimiters = ",=\n";

std::string_view NextToken(std::string_view s, size_t& pos, std::string_view delimiters) {
  size_t start = s.find_first_not_of(delimiters, pos);
  if (start == std::string_view::npos) {
    pos = s.size();
    return {};
  }
  size_t end = s.find_first_of(delimiters, start);
  if (end == std::string_view::npos) {
    pos = s.size();
    return s.substr(start);
  }
  pos = end + 1;
  return s.substr(start, end - start);
}

std::string_view ValueToken(const std::string& line, std::string_view delimiters) {
  std::string_view s(line.c_str());
  size_t pos = 0;
  NextToken(s, pos, kKeyDelimiters);
  return NextToken(s, pos, delimiters);
}

// atoi, except that values beyond int saturate instead of being undefined.
int ParseInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) return static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

std::string OpeningLine(std::string_view section) { return "[Begin " + std::string(section) + " Config]"; }
std::string ClosingLine(std::string_view section) { return "[End " + std::string(section) + " Config]"; }

int ReadSection(const std::string& path, std::string_view section,
                const std::function<void(const std::string& line)>& parseLine) {
  if (path.empty()) return 0;
  File f(OpenFile(path));
  if (!f) return 0;
  LineReader in(f.get());
  if (!FindOpening(in, OpeningLine(section), nullptr)) return 0;
  ReadSectionBody(in, ClosingLine(section), nullptr, parseLine);
  return 1;
}

int RewriteSection(const std::string& path, std::string_view section, const std::vector<std::string>& keyLines) {
  const std::string temp = safefile::FolderOf(path) + "temp.cfg";
  if (path.empty() || path == temp) return 0;
  std::string why;
  File old(OpenFile(path, &why));
  // Only a missing file may be treated as empty: one that exists but cannot
  // be read (or is no file at all) would otherwise be replaced by this
  // section alone.
  if (!old && errno != ENOENT) return ReportFailure(path, section, "the file cannot be read (" + why + ")");
  const std::optional<uint32_t> oldMode = old ? platform::PermissionsOf(old.get()) : std::nullopt;

  FileWriter out;
  if (!out.Create(temp, static_cast<mode_t>(oldMode.value_or(0666)), oldMode.has_value()))
    return ReportFailure(path, section, temp + " cannot be created (" + std::strerror(out.Error()) + ")");

  std::unique_ptr<LineReader> in;
  bool replacing = false;
  if (old) {
    in = std::make_unique<LineReader>(old.get());
    replacing = FindOpening(*in, OpeningLine(section), &out);
  }
  // A last line without its line end would otherwise swallow the opening line.
  if (!out.AtLineStart()) out.Put('\n');
  out.Put(OpeningLine(section) + "\n");
  for (const std::string& line : keyLines) {
    out.Put(std::string_view(line).substr(0, line.find_first_of("\r\n")));
    out.Put('\n');
  }
  out.Put(ClosingLine(section) + "\n");
  if (replacing) {
    std::string nextOpening;
    ReadSectionBody(*in, ClosingLine(section), &nextOpening, nullptr);
    out.Put(nextOpening);
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), old.get())) > 0) out.Put(std::string_view(chunk, n));
  }
  const bool readOk = !old || !std::ferror(old.get());
  old.reset();
  const bool written = out.Finish();
  if (!written || !readOk) {
    platform::RemoveFile(temp);
    return ReportFailure(path, section,
                         written ? "the file could not be read to the end"
                                 : temp + " could not be written (" + std::strerror(out.Error()) + ")");
  }
  if (g_failBeforeRename) {
    g_failBeforeRename = false;
    return 0;
  }
  if (std::string error; !platform::RenameFile(temp, path, &error)) {
    platform::RemoveFile(temp);
    return ReportFailure(path, section, temp + " could not replace it (" + error + ")");
  }
  safefile::SyncFolder(safefile::FolderOf(path));
  return 1;
}

std::FILE* OpenFile(const std::string& path, std::string* error) {
  return platform::OpenRegularFile(path, error, kMaxFileBytes);
}

std::string Key(const std::string& line) {
  std::string_view s(line.c_str());
  size_t pos = 0;
  return std::string(NextToken(s, pos, kKeyDelimiters));
}

int IntValue(const std::string& line) { return ParseInt(ValueToken(line, kKeyDelimiters)); }

std::string TextValue(const std::string& line) { return std::string(ValueToken(line, kTextDelimiters)); }

void FailNextRewriteBeforeRenameForTest() { g_failBeforeRename = true; }

}  // namespace config
