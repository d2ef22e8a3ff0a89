// Changing the current screen by name. Every floor that chooses screens (the
// screens themselves, the network layer on a session event) calls
// SwitchScreen; the screen manager, which stands higher up, installs the
// handler that does the work.
#pragma once

using ScreenSwitchHandler = int (*)(const char* name, int transition);

// The handler in place before; null removes the handler.
ScreenSwitchHandler SetScreenSwitchHandler(ScreenSwitchHandler handler);

// Switches to the screen of that name (an unknown name gives the main menu)
// and activates it with the transition value; 1. Without a handler (no
// interface yet) nothing happens.
int SwitchScreen(const char* name, int transition);
