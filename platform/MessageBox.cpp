/*
 * Decides who answers a modal box, falling back step by step until there is an answer. An
 * installed responder comes before all else; then a headless run reports the text and answers by
 * itself; then the presenter is asked, and SDL's own box comes last. Responder and presenter are
 * shared by the whole process, so each must be set before the first box it is to handle.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <string>

#include "platform/Platform.h"
#include "platform/Report.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace platform {
namespace {
MessageBoxResponder& Responder() {
  static MessageBoxResponder r;
  return r;
}
MessageBoxPresenter g_presenter = nullptr;
}  // namespace

void SetMessageBoxResponder(MessageBoxResponder responder) { Responder() = std::move(responder); }

void SetMessageBoxPresenter(MessageBoxPresenter presenter) { g_presenter = presenter; }

int MessageBox(Window* parent, std::string_view textCp1251, std::string_view captionCp1251, unsigned type) {
  if (Responder()) return Responder()(textCp1251, captionCp1251, type);
  // The low four bits pick the buttons and the next four the icon: 0x34 is MB_YESNO with
  // MB_ICONWARNING. A button kind not tested for here gets a single OK.
  const unsigned kind = type & 0x0F;
  const bool yesNo = kind == MB_YESNO;
  const bool twoButtons = kind == MB_OKCANCEL || yesNo;
  const int safeAnswer = yesNo ? IDNO : kind == MB_OKCANCEL ? IDCANCEL : IDOK;
  std::string text = Cp1251ToUtf8(textCp1251);
  std::string caption = Cp1251ToUtf8(captionCp1251);
  if (IsHeadless()) {
    Report("", "[" + caption + "] " + text);
    return safeAnswer;
  }
  if (g_presenter) {
    // No button has the value 0, so it is free to mean that the box was not shown.
    if (const int chosen = g_presenter(parent, textCp1251, captionCp1251, type)) return chosen;
  }
  SDL_MessageBoxButtonData buttons[2] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, yesNo ? IDYES : IDOK, yesNo ? "Yes" : "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, yesNo ? IDNO : IDCANCEL, yesNo ? "No" : "Cancel"},
  };
  // Only the first entry is passed on for a one-button box, so OK has to answer Escape as well as
  // Return.
  if (!twoButtons) buttons[0].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  SDL_MessageBoxData data{};
  data.flags = (type & 0xF0) == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR
               : (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                 : SDL_MESSAGEBOX_INFORMATION;
  data.window = parent ? static_cast<SDL_Window*>(parent->Native()) : nullptr;
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = twoButtons ? 2 : 1;
  data.buttons = buttons;
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) {
    // No way to show it: say it on standard error and take the safe answer.
    Report("", "[" + caption + "] " + text);
    return safeAnswer;
  }
  if (chosen < 0) return safeAnswer;  // closed without a button
  return chosen;
}

}  // namespace platform
