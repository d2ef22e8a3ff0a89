// INI files read by the rules of the Windows profile functions, which the
// scene files were written for:
// - lines end in CR LF or LF; blanks around names and values are dropped;
// - "[name]" opens a section; lines before the first section belong to none;
// - a line beginning with ';' is a comment, seen by no lookup;
// - section and key names are matched without regard to case (code page 1251
//   letters included); the first section and the first key of a name win;
// - a string value enclosed in a pair of the same quotes (" or ') loses them;
// - a key that is absent gives the caller's default, and so does a line
//   without '=' (a name without a value);
// - integers: an empty or absent value gives the default; otherwise an
//   optional sign and the decimal digits up to the first other character,
//   taken modulo 2^32 and read as a signed 32-bit number ("4294967295" is
//   -1, "12abc" is 12, "abc" is 0).
// No lengths are cut: a long value, a long section list and a long section
// come back whole. Files are refused above kMaxFileBytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace launcher {

class Profile {
 public:
  static constexpr size_t kMaxFileBytes = 1 << 20;

  Profile() = default;
  static Profile Parse(std::string_view bytes);
  // The whole file; empty with a reason when it is missing, unreadable or too big.
  [[nodiscard]] static std::optional<std::string> ReadFile(const std::string& nativePath, std::string* error);

  std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
  int32_t GetInt(std::string_view section, std::string_view key, int32_t def) const;
  bool HasSection(std::string_view section) const;
  // Every section header in file order, repeated names included.
  std::vector<std::string> SectionNames() const;
  // The lines of the first section of that name, as "name=value" (or "name"
  // for a line without '='), comments left out.
  std::vector<std::string> SectionLines(std::string_view section) const;

  static int32_t ParseInt(std::string_view text, int32_t def);

 private:
  struct Entry {
    std::string name;
    std::string value;
    bool hasValue = false;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> first;  // folded name -> first entry
  };
  const Section* FindSection(std::string_view name) const;
  const Entry* FindEntry(std::string_view section, std::string_view key) const;
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> firstSection_;  // folded name -> first section
};

}  // namespace launcher
