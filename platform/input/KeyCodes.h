// The keyboard codes the game works with: the 0..255 scan-code numbering of
// the classic PC keyboard, extended keys at 128 + their base code (arrows
// 200/203/205/208, number-pad Enter 156, right Ctrl 157 and so on). Robot and
// player files store these numbers, so they never change.
#pragma once
#include <cstdint>

namespace platform::input {

// Number of SDL scancodes (physical key positions).
constexpr int kScancodeCount = 512;

// The keyboard code of a physical key, 0 for keys the game has no code for
// (and for scancodes outside 0..kScancodeCount-1).
uint8_t KeyCodeFromScancode(int scancode);

}  // namespace platform::input
