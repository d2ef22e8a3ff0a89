/*
 * Passes screen changes through one replaceable function pointer; without a handler a switch still
 * returns 1.
 */
#include "core/ScreenSwitch.h"

namespace {
ScreenSwitchHandler g_handler = nullptr;
}

ScreenSwitchHandler SetScreenSwitchHandler(ScreenSwitchHandler handler) {
  ScreenSwitchHandler previous = g_handler;
  g_handler = handler;
  return previous;
}

int SwitchScreen(const char* name, int transition) { return g_handler ? g_handler(name, transition) : 1; }
