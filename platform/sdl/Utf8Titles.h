// Inside the platform layer only: window titles reach an X11 window manager
// as UTF-8 only while the C library's character type is a UTF-8 one. In the
// "C" locale (which a program has unless it sets another) a title with a
// character such as a dash is not passed on, and the window keeps showing
// its previous title. Windows are made and titled under this guard.
#pragma once
#include <clocale>
#include <cstring>
#include <string>

namespace platform::sdl {

class Utf8Titles {
 public:
  Utf8Titles() {
    const char* now = std::setlocale(LC_CTYPE, nullptr);
    saved_ = now ? now : "C";
    if (!std::strstr(saved_.c_str(), "UTF-8") && !std::strstr(saved_.c_str(), "utf8"))
      changed_ = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  }
  ~Utf8Titles() {
    if (changed_) std::setlocale(LC_CTYPE, saved_.c_str());
  }
  Utf8Titles(const Utf8Titles&) = delete;
  Utf8Titles& operator=(const Utf8Titles&) = delete;

 private:
  std::string saved_;
  bool changed_ = false;
};

}  // namespace platform::sdl
