/*
 * Replaces a file by writing a scratch file beside it and renaming that over the old one. A Writer
 * must be created successfully, then written to, then finished. The first write error sticks:
 * later writes do nothing and Finish returns false.
 */
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/SafeFileTesting.h"

namespace safefile {
namespace {

bool g_failBeforeRename = false;

}  // namespace

Writer::~Writer() {
  // The descriptor is still open here when Finish was not called; bytes left in the buffer are
  // then dropped.
  if (fd_ >= 0) ::close(fd_);
}

bool Writer::Create(const std::string& path, mode_t mode, bool keepMode) {
  ::unlink(path.c_str());
  // O_EXCL makes open fail if something has taken the name since the unlink.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd_ < 0) error_ = errno;
  // open takes the umask off mode, so the exact mode has to be set afterwards.
  if (fd_ >= 0 && keepMode) ::fchmod(fd_, mode);
  return fd_ >= 0;
}

void Writer::Put(std::string_view s) {
  if (s.empty()) return;
  buffer_.append(s);
  last_ = s.back();
  if (buffer_.size() >= 1 << 16) Drain();
}

bool Writer::PutAt(uint64_t offset, std::string_view bytes) {
  for (size_t done = 0; ok_ && done < bytes.size();) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(n < 0 ? errno : ENOSPC);
      break;
    }
    done += static_cast<size_t>(n);
  }
  return ok_;
}

bool Writer::Finish() {
  Drain();
  if (ok_ && ::fsync(fd_) != 0) Fail(errno);
  // close runs even after an error, so the descriptor is not leaked, and the earlier error is
  // kept.
  if (::close(fd_) != 0 && ok_) Fail(errno);
  fd_ = -1;
  return ok_;
}

void Writer::Fail(int error) {
  if (ok_) error_ = error;
  ok_ = false;
}

void Writer::Drain() {
  size_t done = 0;
  while (ok_ && done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(n < 0 ? errno : ENOSPC);
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Cleared after a failure too, so that unwritten bytes do not pile up.
  buffer_.clear();
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  const std::string temp = path + ".tmp";
  mode_t mode = 0666;
  struct stat st;
  const bool keepMode = ::stat(path.c_str(), &st) == 0;
  // Only the permission bits are carried over, not set-user-ID and the like.
  if (keepMode) mode = st.st_mode & 0777;
  Writer out;
  if (!out.Create(temp, mode, keepMode)) return false;
  out.Put(bytes);
  // The bytes must be synced before the rename, or a crash could leave the final name on
  // incomplete data.
  if (!out.Finish()) {
    ::unlink(temp.c_str());
    return false;
  }
  if (g_failBeforeRename) {
    g_failBeforeRename = false;
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

void FailNextReplaceBeforeRenameForTest() { g_failBeforeRename = true; }

}  // namespace safefile
