// Test hooks of core/ConfigFile.h; only tests include this header.
#pragma once

namespace config {

// The next rewrite stops after "temp.cfg" is written and synced, just before
// the rename, as if the program were interrupted there.
void FailNextRewriteBeforeRenameForTest();

}  // namespace config
