/*
 * Gives tests temporary folders, a switched current folder, whole-file reads, bounded waiting and
 * the paths of the source and program trees. The two scoped classes undo their change on
 * destruction, so a TempDir that is also the current folder should be declared before its
 * ScopedChdir, which then steps out first.
 */
#include "tests/support/TestSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace bwtest {

TempDir::TempDir(const std::string& base) {
  std::string tmpl = ((base.empty() ? fs::temp_directory_path() : fs::path(base)) / "bwtest-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer ending in
  // a zero byte.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  fs::path p = fs::path(path_) / name;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

ScopedChdir::ScopedChdir(const std::string& dir) {
  previous_ = fs::current_path().string();
  fs::current_path(dir);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The condition is tested before the clock, so one that already holds succeeds even with 0
  // milliseconds.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string SourceDir() {
  // A variable set to nothing counts as unset, and the path compiled in is used.
  const char* v = std::getenv("BW_SOURCE_DIR");
  return v && *v ? v : BW_SOURCE_DIR;
}

std::string ProgramDir() {
  const char* v = std::getenv("BW_PROGRAM_DIR");
  return v && *v ? v : BW_PROGRAM_DIR;
}

}  // namespace bwtest
