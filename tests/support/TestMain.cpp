// The tests' main: every test runs headless, whatever the caller's environment.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("BRAWLWORKS_HEADLESS", "1", 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  // Sanitizer builds: llvmpipe's JIT deadlocks the deep unwinder; softpipe has no JIT.
  setenv("GALLIUM_DRIVER", "softpipe", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
