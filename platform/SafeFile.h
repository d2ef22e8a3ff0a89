// Writing files so that a crash or a full disk at any point leaves the old
// file as it was: the new bytes go to a fresh file beside it, which is synced
// and then renamed over the old one.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace safefile {

// Buffered writes to a new file with every error remembered, then fsync and
// close, all checked.
class Writer {
 public:
  Writer() = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // A fresh file: a leftover of the same name (say from an interrupted
  // rewrite) is removed first, and neither it nor a link there is written
  // through.
  // keepMode: give it exactly this mode (the file it replaces had it),
  // otherwise mode less the umask.
  [[nodiscard]] bool Create(const std::string& path, mode_t mode, bool keepMode);
  // The errno of the first failure.
  int Error() const { return error_; }
  void Put(std::string_view s);
  void Put(char c) { Put(std::string_view(&c, 1)); }
  // Writes straight to the file at an offset, past Put's buffer (for a file
  // whose pieces arrive in any order); false once anything has failed.
  [[nodiscard]] bool PutAt(uint64_t offset, std::string_view bytes);
  // Whether what was written so far ends a line (true when nothing was).
  bool AtLineStart() const { return last_ == '\n'; }
  [[nodiscard]] bool Finish();

 private:
  void Drain();
  void Fail(int error);

  int fd_ = -1;
  bool ok_ = true;
  int error_ = 0;
  char last_ = '\n';
  std::string buffer_;
};

// The folder part of a path, with its '/'; empty for a bare name.
std::string FolderOf(const std::string& path);
// Makes a rename in the folder durable; failures are not reported (they do
// not undo the rename).
void SyncFolder(const std::string& folder);

// Replaces path's contents with bytes through path + ".tmp", keeping the old
// file's mode; true on success. On failure the old file is untouched and the
// scratch file removed.
[[nodiscard]] bool ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace safefile
