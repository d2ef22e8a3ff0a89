// Test hooks of launcher/iddraw/DDraw.h; only tests include this header.
#pragma once
#include <functional>
#include <string>

#include "launcher/iddraw/DDraw.h"

namespace launcher::iddraw {

// A display of the test's own in place of the real one; null restores it.
void SetDisplay(Display* display);
// Where diagnostic lines go (standard error unless set; empty restores).
void SetReportSink(std::function<void(const std::string&)> sink);

}  // namespace launcher::iddraw
