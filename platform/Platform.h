// Start-up of the platform layer and the headless mode shared by both programs.
#pragma once
#include <string>

namespace platform {

// Starts the window, event and timer services. In headless mode SDL's offscreen
// video driver is used, so that everything runs without a display.
bool Init();
void Shutdown();
bool IsInitialised();

// Headless: no display, no sound card, message boxes answered by the test.
// Set by BRAWLWORKS_HEADLESS=1 in the environment or by SetHeadless.
bool IsHeadless();
void SetHeadless(bool headless);

// The folder that holds the running executable, ending in '/'.
std::string ExecutableFolder();

}  // namespace platform
