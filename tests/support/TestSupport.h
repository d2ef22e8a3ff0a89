// Shared test helpers.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace bwtest {

// A fresh folder under the system's temporary folder (or under base),
// removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& base = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  // Path of a file inside the folder.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file (folders made as needed) and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// Changes the current folder for the life of the object.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();

 private:
  std::string previous_;
};

std::string ReadFileBytes(const std::string& path);

// Polls until done() holds or the time runs out; true when done. What a
// thread or another program does is waited for this way, with a bound far
// above the usual time, so that a busy machine does not fail the test.
bool WaitFor(const std::function<bool()>& done, int milliseconds);
// The source tree and the generated program folder (set by CTest).
std::string SourceDir();
std::string ProgramDir();

}  // namespace bwtest
