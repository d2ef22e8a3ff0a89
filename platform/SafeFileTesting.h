// Test hooks of platform/SafeFile.h; only tests include this header.
#pragma once

namespace safefile {

// The next ReplaceFile stops after the scratch file is written and synced,
// just before the rename, as if the program were interrupted there.
void FailNextReplaceBeforeRenameForTest();

}  // namespace safefile
