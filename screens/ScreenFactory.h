// Builds the game's screens for the screen manager, one per ScreenId.
#pragma once

class UiWindow;

// A new screen for the id (the manager owns it), null for an id without a
// screen ("SPLASH", 18, out of range).
UiWindow* CreateScreen(int id);
