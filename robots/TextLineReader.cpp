#include "robots/TextLineReader.h"

bool TextLineReader::Next(std::string& line) {
  line.clear();
  if (!file_) return false;
  bool any = false, cut = false;
  size_t length = 0;  // characters before the LF
  int c, last = 0;
  while ((c = std::getc(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    ++length;
    last = c;
    if (c == '\0') cut = true;
    if (!cut && line.size() <= kMaxKept) line.push_back(static_cast<char>(c));
  }
  if (!any) return false;
  // The CR of a CR LF (or of a last line without LF) is line end, not text;
  // when the line was cut short, that CR was never kept.
  if (last == '\r' && !cut && length <= kMaxKept + 1) line.pop_back();
  if (line.size() > kMaxKept) line.resize(kMaxKept);
  return true;
}

std::optional<std::string_view> LineTokens::Next(std::string_view delimiters) {
  const size_t start = line_.find_first_not_of(delimiters, pos_);
  if (start == std::string_view::npos) {
    pos_ = line_.size();
    return std::nullopt;
  }
  const size_t end = line_.find_first_of(delimiters, start);
  if (end == std::string_view::npos) {
    pos_ = line_.size();
    return line_.substr(start);
  }
  pos_ = end + 1;
  return line_.substr(start, end - start);
}
