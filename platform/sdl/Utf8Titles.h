// Inside the platform layer only: window titles reach an X11 window manager
// as UTF-8 only while the C library's character type is a UTF-8 one. In the
// "C" locale (which a program has unless it sets another) a title with a
// character such as a dash is not passed on, and the window keeps showing
// its previous title. Windows are made and titled under this guard. A title
// of plain ASCII is left to the "C" locale, where its WM_NAME is an ordinary
// string that every X client reads; in a UTF-8 locale it would be typed
// "UTF-8", which tools matching windows by name do not understand.
#pragma once
#include <clocale>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::sdl {

class Utf8Titles {
 public:
  explicit Utf8Titles(std::string_view titleUtf8) {
    bool ascii = true;
    for (char c : titleUtf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return;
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
