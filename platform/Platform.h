// Start-up of the platform layer and the headless mode shared by both programs.
#pragma once
#include <string>

namespace platform {

// Starts the window, event and timer services. In headless mode SDL's offscreen
// video driver is used, so that everything runs without a display. Otherwise
// a display is required: without one Init fails rather than drawing into an
// invisible window (unless SDL_VIDEODRIVER names such a driver on purpose).
// From Init to Shutdown, a hangup (SIGHUP, the terminal closing) is a quit
// message, as SIGINT and SIGTERM are.
[[nodiscard]] bool Init();
// Why the last Init failed, for the user; empty after a success.
const std::string& InitError();
void Shutdown();
bool IsInitialised();

// Headless: no display, no sound card, message boxes answered by the test.
// Set by BRAWLWORKS_HEADLESS=1 in the environment or by SetHeadless.
bool IsHeadless();
void SetHeadless(bool headless);

// The folder that holds the running executable, ending in '/'.
std::string ExecutableFolder();

// Makes the executable's folder the current folder, as a shortcut's start
// folder would, so that names relative to the current folder mean the program
// folder wherever the program was started from. A relative VT_REGISTRY_FILE is
// made absolute first, so it still names the file it named. False, with the
// reason, when the folder cannot be entered.
[[nodiscard]] bool EnterProgramFolder(std::string* error);

}  // namespace platform
