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

// Sound names as robots bring them (code page 1251 bytes) and whether the
// sound rule takes them: names players use, with punctuation, blanks and
// Cyrillic letters, and names that would reach outside the "sounds" folder
// or break a line of output.
struct SoundNameCase {
  std::string name;
  bool plain;
};
inline std::vector<SoundNameCase> SoundNameCases() {
  return {{"Ура!.wav", true},
          {"a+b (1).wav", true},
          {"taunt.WAV", true},
          {"Рёв, №2 [x]&'.wav", true},
          {"a..wav", true},
          {std::string(60, 'a') + ".wav", true},
          {"..\\x.wav", false},
          {"../x.wav", false},
          {"a/b.wav", false},
          {"a\\b.wav", false},
          {"C:x.wav", false},
          {"x\x01.wav", false},
          {"x\n.wav", false},
          {"x\x7F.wav", false},
          {std::string("x\0.wav", 6), false},
          {"..", false},
          {".hidden.wav", false},
          {".wav", false},
          {"", false},
          {"x.cfg", false},
          {"x.wav.part", false},
          {std::string(61, 'a') + ".wav", false}};
}


// Polls until done() holds or the time runs out; true when done. What a
// thread or another program does is waited for this way, with a bound far
// above the usual time, so that a busy machine does not fail the test.
bool WaitFor(const std::function<bool()>& done, int milliseconds);
// The source tree and the generated program folder (set by CTest).
std::string SourceDir();
std::string ProgramDir();

}  // namespace bwtest
