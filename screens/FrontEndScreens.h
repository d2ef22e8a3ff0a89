// The front end's screens by id: the main menu, the game setup, the robot,
// arena and wager choices.
#pragma once

class UiWindow;

// A new screen for a front-end id, null for any other id.
UiWindow* CreateFrontEndScreen(int id);
