// Modal system message boxes with code page 1251 texts.
#pragma once
#include <functional>
#include <string_view>

namespace platform {

class Window;

enum : unsigned {
  MB_OK = 0,
  MB_OKCANCEL = 1,
  MB_YESNO = 4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Shows a box and returns the button chosen (IDOK, IDCANCEL, IDYES or IDNO).
// Headless, the responder answers; without one the box is written to standard
// error and answered with OK for an OK box, Cancel for an OK/Cancel box and
// No for a Yes/No box, so that no loop waits forever for a user. On a display
// the presenter shows it; where it cannot, the system's message box is tried,
// and where that fails too, standard error and the safe answer serve again.
int MessageBox(Window* parent, std::string_view textCp1251, std::string_view captionCp1251, unsigned type);

// Shows a box on the display and returns the button chosen; 0 when it cannot.
using MessageBoxPresenter = int (*)(const Window* parent, std::string_view textCp1251,
                                    std::string_view captionCp1251, unsigned type);
// The programs install the platform's own box (platform/gui/MessageWindow.h).
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

using MessageBoxResponder = std::function<int(std::string_view textCp1251, std::string_view captionCp1251, unsigned type)>;
// Installs a responder that answers every box, shown or not (tests); an empty
// function removes it.
void SetMessageBoxResponder(MessageBoxResponder responder);

}  // namespace platform
